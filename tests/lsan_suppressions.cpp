// Leaks inside system libraries that Qt loads once per process (font configuration caches) are
// not ours; LeakSanitizer reads this list when the tests run under it.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
