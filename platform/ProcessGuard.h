#pragma once
// What a program holding secrets (the archive password, the database key, a decryption key) does
// to itself at its start, before it reads any of them.
#include <QString>

namespace platform {

// Turns core dumps off and makes the process non-dumpable, so that neither a crash nor another
// process of the user (a debugger attaching, /proc/<pid>/mem) reads its memory. False, with the
// reason logged, when the system refused a step; the program runs on.
bool makeProcessNonDumpable();

} // namespace platform
