#pragma once
// The company windows: the wizard, the account-ID prompt, the state-form choice and the test
// window. install() puts them behind the company store's hooks (company/CompanyWindowHooks.h).
namespace CompanyWindows {

void install();

} // namespace CompanyWindows
