#include "base/damage.h"

#include <mutex>
#include <set>

#include "base/error.h"

namespace Dedidav {
namespace {

struct Reports {
  std::mutex mutex;
  DamageListener listener = nullptr;
  std::set<std::string> made;
};

// Made on first use and never destroyed: other static objects use it as the module comes and goes.
Reports& TheReports() {
  static Reports& reports = *new Reports;
  return reports;
}

}  // namespace

void SetDamageListener(DamageListener listener) {
  Reports& reports = TheReports();
  const std::lock_guard lock(reports.mutex);
  reports.listener = listener;
  reports.made.clear();
}

void ReportDamage(const std::string& description) {
  Reports& reports = TheReports();
  const std::lock_guard lock(reports.mutex);
  if (!reports.made.insert(description).second) return;
  const LastErrorKeeper keeper;
  const std::string line = "Skipping a damaged item: " + description + "\n";
  if (reports.listener != nullptr) {
    reports.listener(line);
  } else {
    OutputDebugStringA(("Zavuzed: " + line).c_str());
  }
}

}  // namespace Dedidav
