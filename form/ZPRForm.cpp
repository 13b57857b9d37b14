#include "form/ZPRForm.h"

#include <array>

namespace {
// The DCN form-type texts, by ZPRFormType value.
const std::array<QLatin1String, 16> kFormTypeNames = {
    QLatin1String("Federal"), QLatin1String("State"), QLatin1String("Sales Tax"), QLatin1String("Local"),
    QLatin1String("FUTA"), QLatin1String("SUTA"), QLatin1String("New Hire"), QLatin1String("Direct Deposit"),
    QLatin1String("W2"), QLatin1String("State/SUTA"), QLatin1String("1099"), QLatin1String("W2/1099"),
    QLatin1String("Certified Payroll"), QLatin1String("ACA Affordable Care Act"), QLatin1String("State/Local"),
    QLatin1String("Paid Family Leave"),
};
} // namespace

ZPRForm::ZPRForm() = default;
ZPRForm::~ZPRForm() = default;

void ZPRForm::initFormVariables(ZPRFormHost* formWindow)
{
    ZPRFormHost* keptWindowController = windowController;
    const QString keptPath = pathToForm;
    const QString keptFileName = fileName;
    const bool keptIncludeInXMLHeader = includeInXMLHeader;
    const bool keptAddedAfterTheFact = addedAfterTheFact;

    *this = ZPRForm();
    windowController = keptWindowController;
    pathToForm = keptPath;
    fileName = keptFileName;
    includeInXMLHeader = keptIncludeInXMLHeader;
    addedAfterTheFact = keptAddedAfterTheFact;

    formSet = formWindow;
    loading = true;
    calculationsOn = true;
    rulesOn = true;
    decimalHandler = DecimalHandler{2};
}

qint32 ZPRForm::formTypeFromString(const QString& text)
{
    for (qsizetype type = 0; type < qsizetype(kFormTypeNames.size()); ++type)
        if (text.compare(kFormTypeNames[type], Qt::CaseInsensitive) == 0)
            return qint32(type);
    return c_FormType_Federal;
}

QString ZPRForm::stringFromFormType(qint32 formType)
{
    return formType >= 1 && formType < qint32(kFormTypeNames.size()) ? QString(kFormTypeNames[formType])
                                                                     : QString(kFormTypeNames[0]);
}
