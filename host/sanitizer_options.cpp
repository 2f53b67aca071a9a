// The leak checker of the sanitizer builds follows the thread-local storage of the libraries that
// are loaded after the start, as the module and its own libraries are, by watching every access to
// it. With the XML library among them it comes to read a range that is no memory, and fails. That
// storage is reached through the threads' own just as well, so the watching is left off.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
