#include "keys/protected_pin.h"

#include "base/crypt_calls.h"

namespace Dedidav {
namespace {

// What the data-protection functions hand out.
struct LocalBlob : DATA_BLOB {
  LocalBlob() : DATA_BLOB{} {}
  LocalBlob(const LocalBlob&) = delete;
  LocalBlob& operator=(const LocalBlob&) = delete;
  ~LocalBlob() {
    Wipe(pbData, cbData);
    LocalFree(pbData);
  }
};

}  // namespace

void CProtectedPin::Set(std::string& pin) {
  sealed_.clear();
  DATA_BLOB clear = AsBlob(AsBytes({pin.c_str(), pin.size() + 1}));
  LocalBlob sealed;
  const BOOL done =
      CryptProtectData(&clear, WIDE("PIN-code"), nullptr, nullptr, nullptr, 0, &sealed);
  Wipe(pin.data(), pin.size());
  Check(done);
  Require(sealed.cbData != 0, E_FAIL);
  sealed_ = ToBytes(AsBytes(sealed));
}

void CProtectedPin::SetFromUtf8(std::string_view pin) {
  const SecretWString wide = ToSecretWide(pin);
  std::string ansi = ToNarrow({wide.data(), wide.size() - 1}, CP_ACP);
  Set(ansi);
}

void CProtectedPin::Apply(HCRYPTPROV provider, DWORD parameter) const {
  Require(IsSet(), OLE_E_BLANK);
  DATA_BLOB sealed = AsBlob(sealed_);
  LocalBlob clear;
  Check(CryptUnprotectData(&sealed, nullptr, nullptr, nullptr, nullptr, 0, &clear));
  SetProvParam(provider, parameter, clear.pbData);
}

}  // namespace Dedidav
