#pragma once
// The company setup wizard as the rest of the program calls it, without its widgets: the menu
// command, the payroll-data reader and the form pages. Main thread only.

namespace CompanyWizard {

// The company information command: the wizard on the current company. The wizard is not
// modal; this returns once it is shown. False, after the "No company is currently open."
// alert, when no company is current.
bool open();
// For a company a data file has just made: the same with Cancel disabled, so that Finish,
// which saves the company, is the only way through.
bool openForNewCompany();
// Every form page tells it, while its document record is read, whether it is a 1099 form;
// the page read last decides whether the next opening shows the TIN-type choice.
void setIs1099(bool is1099);

} // namespace CompanyWizard
