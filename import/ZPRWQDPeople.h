#pragma once
// Names and taxpayer identification numbers of 1099 payers and recipients.
#include <QString>

namespace wqd {

// The first name, then " " and the middle and the last name that are not empty; "" without a
// first name.
QString fullName(const QString& first, const QString& middle, const QString& last);
// The last non-empty one of a company name, a person's full name and a plain name, in that
// order: the name a payer or recipient goes by; "" when all three are empty.
QString nameOf(const QString& company, const QString& fullName, const QString& name);
// An EIN is written with its hyphen as third character ("12-3456789").
bool tinHasEINHyphen(const QString& tin);
// Individual taxpayer numbers begin with 9: the first digit of the text is a 9.
bool tinIsITIN(const QString& tin);

} // namespace wqd
