#pragma once
// The fonts the forms name (Helvetica, Arial, Times, Courier) stand as the metric-compatible
// free fonts shipped in the resources' "fonts" folder. The shell registers them at start; test
// programs that draw or measure text register them the same way.
#include <QString>

namespace BundledFonts {

// The shipped fonts folder of the bundle resources.
QString folder();
// Registers the shipped fonts with the program (once; later calls only answer) and maps the
// forms' font names onto them. Answers the number of font files registered.
int registerBundledFonts();

} // namespace BundledFonts
