#pragma once
// An element whose record is carried as read (padded to its column count) and written back
// column for column. Elements start out this way and take over their columns one by one as their
// own readers and writers are built.
#include "form/ZPRFileObject.h"

#include <QStringList>

class KeptRecord {
public:
    enum class Padding { Plain, Text };   // Text: the drawn-text padding that moves the last column

    void keep(const QStringList& columns, qsizetype count, Padding padding = Padding::Plain);
    void save(ZPRFileObject& file) const { file.writeRecord(record); }

    QStringList record;
};
