#include "support/trace.h"

#include <cerrno>

#include "base/damage.h"
#include "support/module.h"
#include "support/tracing/log_file.h"
#include "support/tracing/settings.h"

namespace Dedidav {
namespace {

using namespace Tracing;

constexpr std::size_t kLongestLine = 1023;
constexpr std::size_t kLongestLabel = 259;

// The module's entry in the settings store, and the place where its lines go.
class ModuleTrace {
 public:
  ~ModuleTrace() {
    SetTraceListener(nullptr);
    SetDamageListener(nullptr);
    Guard([&] { store_.UnregisterModule(module_); });
  }

  DWORD RegisterCategory(LPCWSTR name) { return store_.RegisterCategory(module_, name); }

  // True when there is a log file.
  bool Configure() {
    const ModuleSettings settings = ReadModuleSettings(name_);
    ApplyModuleSettings(store_, module_, settings);
    return !settings.logFile.empty() && log_.Open(settings.logFile);
  }

  bool ShouldTrace(DWORD category, UINT level) const {
    return store_.ShouldTrace(module_, category, level);
  }

  std::string Heading(const TraceLocation& location, DWORD category) const {
    std::string heading;
    if (store_.Process().namesLocations) {
      heading += Format("%s(%d) : ", location.FormatLabel().c_str(), location.line());
    }
    if (store_.Process().namesCategories) {
      heading += ToNarrow(TextOf(store_.Category(category).name)) + ": ";
    }
    return heading;
  }

  void TraceWrite(const std::string& text) const {
    const std::string line = (ToNarrow(name_) + ": " + text).substr(0, kLongestLine);
    if (log_) {
      log_.Write(line);
    } else {
      OutputDebugStringA(line.c_str());
    }
  }

 private:
  WString name_ = FileNameOf(ModulePath(PluginModule()));
  TraceModuleManager store_;
  DWORD module_ = store_.RegisterModule(PluginModule());
  LogFile log_;
};

// Without a store the module works all the same, and traces nothing.
std::unique_ptr<ModuleTrace> MakeModuleTrace() noexcept {
  return GuardApi([] { return std::make_unique<ModuleTrace>(); });
}

const std::unique_ptr<ModuleTrace> g_moduleTrace = MakeModuleTrace();

void TraceOfLayerBelow(const TraceSource& source, UINT level, const std::string& text) {
  TraceMessage(TraceLocation(source.function, source.file, source.line), g_traceGeneral, level,
               "%s", text.c_str());
}

bool InitTrace() noexcept {
  return g_moduleTrace && GuardApi([] {
           SetTraceListener(TraceOfLayerBelow);
           if (!g_moduleTrace->Configure()) return;
           SetDamageListener([](const std::string& line) { g_moduleTrace->TraceWrite(line); });
         });
}

// "Space::Class::Function", out of the compiler's text with its types.
std::string QualifiedName(std::string_view signature) {
  signature = signature.substr(0, signature.find('('));
  return std::string(signature.substr(signature.rfind(' ') + 1));
}

}  // namespace

// When the module is loaded, in this order: a settings file can only set what is registered.
const TraceCategory g_traceGeneral(WIDE("NVTraceGeneral"));
static const TraceCategory g_traceSnapin(WIDE("NVTraceSnapin"));
static const TraceCategory g_traceError(WIDE("NVTraceError"));
[[maybe_unused]] static const bool g_traceIsConfigured = InitTrace();

TraceCategory::TraceCategory(LPCWSTR name) noexcept {
  if (g_moduleTrace) Guard([&] { value_ = g_moduleTrace->RegisterCategory(name); });
}

std::string TraceLocation::FormatLabel() const {
  return Format("{%d:%p} /%s/ %s", static_cast<int>(GetCurrentThreadId()), CurrentStackBase(),
                QualifiedName(function_).c_str(), ToNarrow(FileNameOf(ToWide(file_))).c_str())
      .substr(0, kLongestLabel);
}

void TraceMessage(const TraceLocation& location, const TraceCategory& category, UINT level,
                  const char* format, ...) noexcept {
  if (category.value() == 0) return;
  const LastErrorKeeper keeper;
  const int runtimeError = errno;
  std::va_list arguments;
  va_start(arguments, format);
  Guard([&] {
    if (!g_moduleTrace->ShouldTrace(category.value(), level)) return;
    g_moduleTrace->TraceWrite(g_moduleTrace->Heading(location, category.value()) +
                              FormatList(format, arguments));
  });
  va_end(arguments);
  errno = runtimeError;
}

}  // namespace Dedidav
