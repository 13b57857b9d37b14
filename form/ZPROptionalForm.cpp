#include "form/ZPROptionalForm.h"

namespace {
constexpr qsizetype kFormNameColumn = 5;
}

void ZPROptionalForm::load(const QStringList& columns, ZPRForm* formPage)
{
    keep(columns, 10);
    formName = record[kFormNameColumn];
    if (formName.compare(QLatin1String("None"), Qt::CaseInsensitive) == 0)
        formName.clear();
    formThisAppliesTo = formPage;
}

void ZPROptionalForm::save(ZPRFileObject& file) const
{
    QStringList columns = record;
    columns[kFormNameColumn] = formName;
    file.writeRecord(columns);
}
