#pragma once
// Calls from page records out to the application's windows, which the model layer cannot see.
// The application installs them at start-up; without them the calls do nothing (tests, tools).
#include <functional>

namespace FormHooks {

// The DCN record tells the company set-up wizard whether the form just read is a 1099 form.
void setIs1099Handler(std::function<void(bool)> handler);
void setIs1099(bool is1099);

} // namespace FormHooks
