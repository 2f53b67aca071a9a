#include "system/dialog.h"

#include <assuan.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <sstream>

#include "base/handle.h"
#include "base/text.h"
#include "base/trace_listener.h"
#include "system/loaded_library.h"
#include "system/user.h"

namespace Dedidav::Platform {
namespace {

constexpr int kNewPinAttempts = 3;

// libassuan, with the error library that it brings, is opened at the first dialog: most pages
// never show one.
struct Assuan {
  const LoadedLibrary library_{"libassuan.so.0"};
  LIBRARY_SYMBOL(assuan_new);
  LIBRARY_SYMBOL(assuan_set_flag);
  LIBRARY_SYMBOL(assuan_set_pointer);
  LIBRARY_SYMBOL(assuan_get_pointer);
  LIBRARY_SYMBOL(assuan_ctx_set_system_hooks);
  LIBRARY_SYMBOL(assuan_pipe_connect);
  LIBRARY_SYMBOL(assuan_transact);
  LIBRARY_SYMBOL(assuan_release);

  // The library's own ways with the system, but for the wait for a process, which `waitpid` does.
  assuan_system_hooks SystemHooks(decltype(assuan_system_hooks::waitpid) waitpid) const {
    return {ASSUAN_SYSTEM_HOOKS_VERSION,
            library_.Bind<decltype(__assuan_usleep)>("__assuan_usleep"),
            library_.Bind<decltype(__assuan_pipe)>("__assuan_pipe"),
            library_.Bind<decltype(__assuan_close)>("__assuan_close"),
            library_.Bind<decltype(__assuan_read)>("__assuan_read"),
            library_.Bind<decltype(__assuan_write)>("__assuan_write"),
            library_.Bind<decltype(__assuan_recvmsg)>("__assuan_recvmsg"),
            library_.Bind<decltype(__assuan_sendmsg)>("__assuan_sendmsg"),
            library_.Bind<decltype(__assuan_spawn)>("__assuan_spawn"),
            waitpid,
            library_.Bind<decltype(__assuan_socketpair)>("__assuan_socketpair"),
            library_.Bind<decltype(__assuan_socket)>("__assuan_socket"),
            library_.Bind<decltype(__assuan_connect)>("__assuan_connect")};
  }
};

struct GpgError {
  const LoadedLibrary library_{"libgpg-error.so.0"};
  LIBRARY_SYMBOL(gpg_strerror);
};

void Release(assuan_context_t context) { Opened<Assuan>().assuan_release(context); }

// A browser shows nothing of a dialog that could not be shown, and the page only learns that the
// user said No: the trace tells the administrator why.
void TraceCannotAsk(const std::string& program, const std::string& why) {
  TRACE_FROM_BELOW(kTraceError, Format("Cannot ask the user through \"%s\": %s.\n", program.c_str(),
                                       why.c_str()));
}

// Only absolute entries of the search path count: the working directory is nobody's to trust.
std::string FindProgram() {
  std::string name = Environment("ZAVUZED_PINENTRY").value_or("pinentry");
  if (name.find('/') != std::string::npos) {
    if (access(name.c_str(), X_OK) == 0) return name;
  } else {
    std::istringstream folders(Environment("PATH").value_or("/usr/bin"));
    for (std::string folder; std::getline(folders, folder, ':');) {
      std::string path = folder + "/" + name;
      if (folder.starts_with('/') && access(path.c_str(), X_OK) == 0) return path;
    }
  }
  TraceCannotAsk(name, "no such program");
  Throw(ERROR_FILE_NOT_FOUND);
}

// The pinentry that runs for one conversation: what kept it from asking is traced once the
// library has closed the pipes to it and waited for it to end.
class PinentryProcess {
 public:
  explicit PinentryProcess(std::string path) : path_(std::move(path)) {}
  PinentryProcess(const PinentryProcess&) = delete;
  PinentryProcess& operator=(const PinentryProcess&) = delete;

  ~PinentryProcess() {
    if (failure_) Guard([&] { TraceCannotAsk(path_, Why(*failure_)); });
  }

  const std::string& path() const { return path_; }

  // The user's No or Cancel is an answer, any other error a failure to ask.
  void Failed(gpg_error_t error) {
    const gpg_err_code_t code = gpg_err_code(error);
    if (!failure_ && code != GPG_ERR_CANCELED && code != GPG_ERR_NOT_CONFIRMED) failure_ = error;
  }

  // The library's wait for the process, as its own does (which drops the status that the process
  // ended with), with an action of 0; any other action only lets the process go.
  static pid_t Wait(assuan_context_t context, pid_t pid, int action, int* status, int options) {
    if (action != 0) return 0;
    int ended = 0;
    const pid_t waited = waitpid(pid, &ended, options);
    if (status != nullptr) *status = ended;
    auto* const process =
        static_cast<PinentryProcess*>(Opened<Assuan>().assuan_get_pointer(context));
    if (process != nullptr && waited == pid) process->status_ = ended;
    return waited;
  }

 private:
  // pinentry-curses, which is all that some systems have, needs a terminal, which a browser lacks.
  std::string Why(gpg_error_t error) const {
    std::string why = Opened<GpgError>().gpg_strerror(error);
    if (WIFEXITED(status_) && WEXITSTATUS(status_) != 0) {
      why += Format("; it ended with the exit status %d", WEXITSTATUS(status_));
    } else if (WIFSIGNALED(status_)) {
      why += Format("; it was ended by the signal %d", WTERMSIG(status_));
    }
    if (!Environment("DISPLAY") && !Environment("WAYLAND_DISPLAY")) {
      why += "; there is no display, neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    return why;
  }

  const std::string path_;
  int status_ = 0;
  std::optional<gpg_error_t> failure_;
};

// One line of the protocol. Escaping keeps a page's text from becoming a command of its own; what
// the line has no room for is cut off between two characters.
std::string CommandLine(std::string_view command, std::string_view text) {
  constexpr std::string_view kEllipsis = "...";
  constexpr std::size_t kLongestCharacter = 4;
  constexpr std::size_t kLineEnd = 3;  // CR, LF and the library's terminator
  constexpr std::size_t kRoom = ASSUAN_LINELENGTH - kLineEnd - kEllipsis.size() - kLongestCharacter;
  std::string line(command);
  for (const char character : text) {
    const auto byte = static_cast<BYTE>(character);
    const bool continuesCharacter = (byte & 0xC0) == 0x80;
    if (line.size() > kRoom && !continuesCharacter) return line.append(kEllipsis);
    line += byte < ' ' || byte == '%' ? "%" + ToHex(BytesOf(byte)) : std::string(1, character);
  }
  return line;
}

// A conversation with pinentry. Its failures are thrown as ERROR_CANCELLED.
class Pinentry {
 public:
  Pinentry(std::string_view title, std::string_view description) {
    const char* arguments[] = {process_.path().c_str(), nullptr};
    Expect(assuan_.assuan_new(context_.put()));
    assuan_.assuan_set_flag(context_.get(), ASSUAN_CONFIDENTIAL, 1);
    assuan_.assuan_set_pointer(context_.get(), &process_);
    assuan_system_hooks hooks = assuan_.SystemHooks(PinentryProcess::Wait);
    assuan_.assuan_ctx_set_system_hooks(context_.get(), &hooks);
    Expect(assuan_.assuan_pipe_connect(context_.get(), process_.path().c_str(), arguments, nullptr,
                                       nullptr, nullptr, 0));
    OfferTerminal();
    Suggest("SETTITLE ", title);
    Expect(Send(CommandLine("SETDESC ", description)));
  }

  // For settings that a dialog can do without, and that not every pinentry knows.
  void Suggest(std::string_view command, std::string_view text) {
    if (!text.empty()) Send(CommandLine(command, text));
  }

  void Confirm(const std::string& command) { Expect(Send(command)); }

  SecretBytes GetPin(std::string_view label) {
    Suggest("SETPROMPT ", label);
    SecretBytes pin;
    Expect(Send("GETPIN", &pin));
    return pin;
  }

 private:
  void Expect(gpg_error_t error) {
    if (error == 0) return;
    process_.Failed(error);
    Throw(ERROR_CANCELLED);
  }

  static gpg_error_t Collect(void* answer, const void* data, std::size_t size) {
    const HRESULT result = Guard([&] {
      auto& bytes = *static_cast<SecretBytes*>(answer);
      std::copy_n(static_cast<const BYTE*>(data), size, std::back_inserter(bytes));
    });
    return result == S_OK ? GPG_ERR_NO_ERROR : GPG_ERR_ENOMEM;
  }

  gpg_error_t Send(const std::string& line, SecretBytes* answer = nullptr) {
    return assuan_.assuan_transact(context_.get(), line.c_str(),
                                   answer != nullptr ? Collect : nullptr, answer, nullptr, nullptr,
                                   nullptr, nullptr);
  }

  // Without a display pinentry draws on a terminal, which it cannot find through our pipes.
  void OfferTerminal() {
    char terminal[PATH_MAX];
    if (ttyname_r(STDIN_FILENO, terminal, sizeof terminal) != 0) return;
    Suggest("OPTION ttyname=", terminal);
    Suggest("OPTION ttytype=", Environment("TERM").value_or(""));
    Suggest("OPTION lc-ctype=", Environment("LC_ALL").value_or(Environment("LANG").value_or("")));
  }

  const Assuan& assuan_ = Opened<Assuan>();
  PinentryProcess process_{FindProgram()};  // outlives the context, which closes its pipes
  Handle<assuan_context_t, Release> context_;
};

// What the user says in `conversation`; nothing when that ends in any other way.
template <class Conversation>
std::optional<SecretBytes> Ask(const PinPrompt& prompt, Conversation&& conversation) {
  std::optional<SecretBytes> answer;
  Attempt([&] {
    Pinentry pinentry(prompt.title, prompt.description);
    pinentry.Suggest("SETERROR ", prompt.error);
    answer = conversation(pinentry);
  });
  return answer;
}

}  // namespace

std::optional<SecretBytes> AskPin(const PinPrompt& prompt) {
  return Ask(prompt, [](Pinentry& pinentry) { return pinentry.GetPin("PIN:"); });
}

std::optional<SecretBytes> AskNewPin(const PinPrompt& prompt) {
  return Ask(prompt, [](Pinentry& pinentry) -> std::optional<SecretBytes> {
    for (int attempt = 0; attempt < kNewPinAttempts; ++attempt) {
      SecretBytes pin = pinentry.GetPin("New PIN:");
      if (pin == pinentry.GetPin("New PIN again:")) return pin;
      pinentry.Suggest("SETERROR ", "The two PINs differ.");
    }
    return std::nullopt;
  });
}

}  // namespace Dedidav::Platform

using namespace Dedidav;
using namespace Dedidav::Platform;

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT style) {
  return GuardApi([&] {
    const UINT buttons = style & MB_TYPEMASK;
    Require(text != nullptr && caption != nullptr && (buttons == MB_OK || buttons == MB_YESNO),
            ERROR_INVALID_PARAMETER);
    const auto show = [&] { return Pinentry(ToNarrow(caption), ToNarrow(text)); };
    if (buttons == MB_OK) {
      show().Confirm("CONFIRM --one-button");
      return IDOK;
    }
    const auto confirm = [&] {
      Pinentry pinentry = show();
      pinentry.Suggest("SETOK ", "Yes");
      pinentry.Suggest("SETCANCEL ", "No");
      pinentry.Confirm("CONFIRM");
    };
    return Attempt(confirm) ? IDYES : IDNO;
  });
}
