#include "base/process.h"

#include <sddl.h>

#include "base/handle.h"
#include "base/sized_call.h"

namespace Dedidav {
namespace {

void CloseObject(HANDLE object) { CloseHandle(object); }
void FreeText(LPWSTR text) { LocalFree(text); }
void UnmapView(void* view) { UnmapViewOfFile(view); }

using KernelObject = Handle<HANDLE, CloseObject>;

// The thread's own token when it impersonates somebody, else that of the process.
KernelObject OpenEffectiveToken() {
  KernelObject token;
  if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, token.put())) return token;
  if (!LastErrorIs(ERROR_NO_TOKEN)) ThrowLastError();
  Check(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()));
  return token;
}

// What is made in its scope belongs to the process, not to a user whom the thread impersonates.
class ImpersonationPause {
 public:
  ImpersonationPause() {
    if (OpenThreadToken(GetCurrentThread(), TOKEN_IMPERSONATE | TOKEN_QUERY, TRUE, token_.put())) {
      Check(RevertToSelf());
    }
  }
  ~ImpersonationPause() {
    if (token_) SetThreadToken(nullptr, token_.get());
  }

 private:
  KernelObject token_;
};

class FileMapping : public SharedRegion {
 public:
  FileMapping(const std::string& name, std::size_t size) {
    const ImpersonationPause pause;
    mapping_.reset(
        Check(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_RESERVE, 0,
                                 static_cast<DWORD>(size), name.c_str())));
    isNew_ = GetLastError() != ERROR_ALREADY_EXISTS;
    view_.reset(Check(MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, size)));
  }

  bool IsNew() const override { return isNew_; }

  void* Commit(std::size_t offset, std::size_t size) override {
    BYTE* const part = static_cast<BYTE*>(view_.get()) + offset;
    Check(VirtualAlloc(part, size, MEM_COMMIT, PAGE_READWRITE));
    return part;
  }

  void Announce(const char* event) override {
    const KernelObject opened(OpenEventA(EVENT_MODIFY_STATE, FALSE, event));
    if (opened) SetEvent(opened.get());
  }

 private:
  KernelObject mapping_;
  Handle<void*, UnmapView> view_;
  bool isNew_ = false;
};

}  // namespace

std::optional<WString> CurrentUserSid() {
  KernelObject token;
  if (!GuardApi([&] { token = OpenEffectiveToken(); })) {
    if (LastErrorIs(ERROR_NO_TOKEN) || LastErrorIs(ERROR_CALL_NOT_IMPLEMENTED)) return std::nullopt;
    ThrowLastError();
  }
  Record<TOKEN_USER> user(Bytes(sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE));
  DWORD size = sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE;
  Check(GetTokenInformation(token.get(), TokenUser, user.get(), size, &size));
  Handle<LPWSTR, FreeText> text;
  Check(ConvertSidToStringSidW(user->User.Sid, text.put()));
  return text.get();
}

// The stack is one allocation, which grows downwards from the end of its committed part.
const void* CurrentStackBase() {
  MEMORY_BASIC_INFORMATION stack = {};
  VirtualQuery(&stack, &stack, sizeof stack);
  return static_cast<const BYTE*>(stack.BaseAddress) + stack.RegionSize;
}

std::unique_ptr<SharedRegion> SharedRegion::Open(const std::string& name, std::size_t size) {
  return std::make_unique<FileMapping>(name, size);
}

}  // namespace Dedidav
