// The font and text libraries keep caches for the life of the process (the labs start
// them); the leak checker leaves those caches alone.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n"
         "leak:libpango\n"
         "leak:libglib\n"
         "leak:libgobject\n"
         "leak:libharfbuzz\n";
}
