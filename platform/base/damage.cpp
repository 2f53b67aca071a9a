#include "base/damage.h"

#include <atomic>
#include <mutex>
#include <set>

#include "base/error.h"

namespace Dedidav {
namespace {

std::atomic<DamageListener> g_listener = nullptr;

bool IsNews(const std::string& description) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  const std::lock_guard lock(mutex);
  return reported.insert(description).second;
}

}  // namespace

void SetDamageListener(DamageListener listener) { g_listener = listener; }

void ReportDamage(const std::string& description) {
  if (!IsNews(description)) return;
  const LastErrorKeeper keeper;
  const std::string line = "Zavuzed skips a damaged item: " + description + "\n";
  if (const DamageListener listener = g_listener) {
    listener(line);
  } else {
    OutputDebugStringA(line.c_str());
  }
}

}  // namespace Dedidav
