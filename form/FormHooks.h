#pragma once
// Calls from page records out to the application's windows, which the model layer cannot see.
// The application installs them at start-up; without them the calls do nothing (tests, tools).
#include <functional>

namespace FormHooks {

// The DCN record tells the company set-up wizard whether the form just read is a 1099 form.
void setIs1099Handler(std::function<void(bool)> handler);
void setIs1099(bool is1099);

// A text could not find its font: the shell offers to install the program's fonts (it asks
// once per run).
void setInstallFontsHandler(std::function<void()> handler);
void installFonts();

// Set by the form window while it reads form-definition files and until the first calculation
// over a newly read set has ended; optional-form triggers do nothing meanwhile. One flag for the
// whole program.
bool formSetIsLoading();
void setFormSetIsLoading(bool loading);

} // namespace FormHooks
