// PC/SC Lite as a script. Each listing of the readers takes the next hexadecimal number of
// $TEST_READER_LISTS, and the last one stays: it is the length of the list, or an error code.

#include <cstdlib>
#include <mutex>
#include <sstream>

namespace {

constexpr long kInvalidHandle = 0x80100003;
constexpr long kServiceStopped = 0x8010001E;
constexpr long kFirstError = 0x80000000;

std::mutex g_mutex;
std::istringstream g_script(getenv("TEST_READER_LISTS"));
long g_answer = 0;
long g_serviceRun = 1;  // a context is good for the run of the service that made it

}  // namespace

extern "C" {

long SCardEstablishContext(unsigned long, const void*, const void*, long* context) {
  const std::lock_guard lock(g_mutex);
  *context = g_serviceRun;
  return 0;
}

long SCardReleaseContext(long) { return 0; }

long SCardListReaders(long context, const char*, char*, unsigned long* length) {
  const std::lock_guard lock(g_mutex);
  if (context != g_serviceRun) return kInvalidHandle;
  if (long next = 0; g_script >> std::hex >> next) g_answer = next;
  if (g_answer == kServiceStopped) ++g_serviceRun;
  if (g_answer >= kFirstError) return g_answer;
  *length = g_answer;
  return 0;
}
}
