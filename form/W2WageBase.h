#pragma once
// The W-2 wage checks against a given year's social security wage base; ZPRForm::checkW2FICA and
// ZPRForm::checkW2MedicareWages are the same checks against the fixed base that stands for a year
// the reference data lacks.
#include <QStringList>

class ZPRForm;

namespace W2WageBase {
extern const double kFixed;
// Appends the person of each row whose social security wages and tips exceed `wageBase`; true
// when neither row does.
bool checkSocialSecurityWages(const ZPRForm& page, QStringList& names, double wageBase);
// Appends the person of each row whose social security wages and tips are below `wageBase` and
// whose Medicare wages exceed them; true when neither row does.
bool checkMedicareWages(const ZPRForm& page, QStringList& names, double wageBase);
} // namespace W2WageBase
