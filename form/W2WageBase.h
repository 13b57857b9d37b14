#pragma once
// The W-2 social security wage check against a given year's wage base; ZPRForm::checkW2FICA is
// the same check against the fixed base that stands for a year the reference data lacks.
#include <QStringList>

class ZPRForm;

namespace W2WageBase {
extern const double kFixed;
// Appends the person of each row whose social security wages and tips exceed `wageBase`; true
// when neither row does.
bool checkSocialSecurityWages(const ZPRForm& page, QStringList& names, double wageBase);
} // namespace W2WageBase
