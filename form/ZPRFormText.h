#pragma once
// A static text of the page (TXT record); the rules of an RLO record that follows it belong to it.
#include "form/KeptRecord.h"

#include <memory>
#include <vector>

class ZPRRule;

class ZPRFormText : public KeptRecord {
public:
    // The record comes padded by the page (drawn-text padding to 28 columns).
    void load(const QStringList& columns, float pageHeight);
    // The TXT line, then one RLO line with the text's own rules out of the page's rule list.
    void save(ZPRFileObject& file, const std::vector<std::unique_ptr<ZPRRule>>& rules) const;

    float lastPageHeight = 0;
};
