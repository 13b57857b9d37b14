#pragma once
// How a data file's company (CMP) or 1099 payer (PYR) reaches the company store: found by its
// identification number or added, given the file's non-empty values, and then saved.
#include <QString>

struct CompanyRecord;

namespace wqd {

// The store's company of the number, made current; when the store has none, a new company of
// that number is added and made current. known tells which of the two happened.
CompanyRecord& storedCompany(const QString& ein, bool& known);
// A non-empty text goes into the record under the key. True when it differs from the stored
// value (exactly) or the key had none: the company then counts as changed.
bool storeValue(CompanyRecord& record, const QString& data, const QString& key);
// A changed known company is written to the store's file at once; a new one opens the company
// setup wizard without its Cancel button, whose Finish saves it.
void saveChangedCompany(bool known);

} // namespace wqd
