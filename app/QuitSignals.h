#pragma once
// The end of the session (SIGTERM, SIGHUP) and Ctrl+C in a terminal (SIGINT) quit the program
// the way its Quit command does, so the open forms are stored for the next launch.
#include <functional>

namespace QuitSignals {

// Calls `quit` on the main thread whenever one of the signals arrives. Once per process.
bool install(std::function<void()> quit);

} // namespace QuitSignals
