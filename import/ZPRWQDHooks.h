#pragma once
// Calls from the payroll-data reader out to windows of the company subsystem, which the reader
// cannot see. The program installs them at start-up; without them the calls do nothing (tests,
// tools): no account ID is entered and no wizard opens.
#include <QString>

#include <functional>

class QWidget;

namespace WQDHooks {

// The modal account-ID prompt for a payroll item whose account number failed its check: shows
// the description, keeps the tax type (PIM ID) to check the entry against and starts with the
// current number. Answers the number that passed on OK, "" otherwise.
using AccountIDEditor = std::function<QString(const QString& description, const QString& pimID,
                                              const QString& accountID, QWidget* parentWindow)>;
void setAccountIDEditor(AccountIDEditor editor);
QString openAccountIDEditor(const QString& description, const QString& pimID, const QString& accountID,
                            QWidget* parentWindow);

// The company setup wizard on the current company, which a data file has just added, without
// its Cancel button. It is not modal: the read goes on while it is open.
void setNewCompanyWizard(std::function<void()> opener);
void openForNewCompany();

} // namespace WQDHooks
