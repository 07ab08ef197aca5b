// fontconfig 2.14 loses a few bytes while it parses its configuration files
// (reached here when PDF pages with text are drawn); that is not ours to
// free, so the leak checker of the sanitizer build is told to pass it over.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
