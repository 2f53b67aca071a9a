#include "providers/container.h"

#include "base/crypt_calls.h"
#include "gost_provider.h"

namespace Dedidav::PKI::Enroll {
namespace {

constexpr WCHAR kBackslash = '\\';

std::size_t RequireBackslash(const WString& name) {
  const std::size_t position = name.find(kBackslash);
  Require(position != name.npos, NTE_FAIL);
  return position;
}

}  // namespace

HRESULT CPPEnrollContainer::Initialize(DWORD providerType, const WString& name) {
  return Guard([&] {
    Require(!provider_, kInvalidState);
    name_ = name;
    providerType_ = providerType;
  });
}

HRESULT CPPEnrollContainer::get_UniqueName(WString* name) {
  return Guard([&] { *name = ReadText(PP_UNIQUE_CONTAINER); });
}

HRESULT CPPEnrollContainer::get_Media(WString* media) {
  return Guard([&] {
    const WString name = ReadText(PP_UNIQUE_CONTAINER);
    *media = name.substr(0, RequireBackslash(name));
  });
}

HRESULT CPPEnrollContainer::get_FQCN(WString* name) {
  return Guard([&] {
    *name = ReadText(PP_FULL_CONTAINER);
    RequireBackslash(*name);
  });
}

HRESULT CPPEnrollContainer::get_Reader(WString* reader) {
  return Guard([&] {
    const WString path = ReadNameAfterDevicePrefix();
    const std::size_t end = path.find(kBackslash);
    *reader = path.substr(0, end == path.npos ? 0 : end);
  });
}

HRESULT CPPEnrollContainer::get_Name(WString* name) {
  return Guard([&] {
    const WString path = ReadNameAfterDevicePrefix();
    const std::size_t last = path.rfind(kBackslash);
    *name = last == path.npos ? path : path.substr(last + 1);
  });
}

HRESULT CPPEnrollContainer::get_Keys(std::shared_ptr<CPPEnrollContainerKeys>* keys) {
  return Guard([&] {
    const HCRYPTPROV provider = EnsureAcquired();
    *keys = std::make_shared<CPPEnrollContainerKeys>();
    for (const DWORD keySpec : {AT_KEYEXCHANGE, AT_SIGNATURE}) {
      CCryptKey key;
      if (!CryptGetUserKey(provider, keySpec, key.put())) {
        // A key that the provider could not ask the user about must not pass for a missing one.
        Require(!LastErrorIs(NTE_SILENT_CONTEXT), NTE_SILENT_CONTEXT);
        continue;
      }
      CheckHr(
          (*keys)->Add(std::make_shared<CPPEnrollContainerKey>(provider, std::move(key), keySpec)));
    }
  });
}

HRESULT CPPEnrollContainer::put_Silent(bool silent) {
  silent_ = silent;
  return S_OK;
}

HRESULT CPPEnrollContainer::Delete() {
  return Guard([&] {
    EnsureAcquired();
    Acquire(CRYPT_DELETEKEYSET).release();  // what a deletion hands back is no handle
  });
}

HCRYPTPROV CPPEnrollContainer::EnsureAcquired() {
  if (!provider_) provider_ = Acquire(0);
  return provider_.get();
}

// An empty name would open the user's default container.
CCryptProv CPPEnrollContainer::Acquire(DWORD flags) const {
  Require(!name_.empty() && providerType_ != 0, OLE_E_BLANK);
  return AcquireContext(name_, {}, providerType_, flags | (silent_ ? CRYPT_SILENT : 0));
}

WString CPPEnrollContainer::ReadText(DWORD parameter) {
  return GetProvText(EnsureAcquired(), parameter);
}

WString CPPEnrollContainer::ReadNameAfterDevicePrefix() {
  const WString prefix = ToWide(GOST_DEVICE_PREFIX);
  const WString name = ReadText(PP_FULL_CONTAINER);
  const std::size_t position = name.find(prefix);
  Require(position != name.npos, NTE_FAIL);
  return name.substr(position + prefix.size());
}

}  // namespace Dedidav::PKI::Enroll
