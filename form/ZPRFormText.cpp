#include "form/ZPRFormText.h"

#include "field/ZPRRule.h"

void ZPRFormText::load(const QStringList& columns, float pageHeight)
{
    keep(columns, 28, Padding::Text);
    lastPageHeight = pageHeight;
}

void ZPRFormText::save(ZPRFileObject& file, const std::vector<std::unique_ptr<ZPRRule>>& rules) const
{
    KeptRecord::save(file);
    ZPRRule::saveRuleLine(file, QStringLiteral("RLO"), rules, this);
}
