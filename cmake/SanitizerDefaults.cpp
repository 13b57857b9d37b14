// The sanitizer build's programs carry the options of its test run themselves: a program they
// are started by passes on only a few variables of its environment.
extern "C" const char* __asan_default_options() { return TALLISK_ASAN_DEFAULTS; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }
