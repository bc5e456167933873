// LeakSanitizer asks the test programs what it should not report: the
// toolkit's font library keeps its caches to the end of the process, which
// is no leak of ours.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
