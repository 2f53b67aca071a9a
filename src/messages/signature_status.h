#pragma once

#include <windows.h>

namespace Dedidav::PKI::CAdES {

// Whether the signature of one signer was found valid. Only a verification makes it so.
class CPPCadesSignatureStatusObject {
 public:
  HRESULT get_IsValid(bool* valid) const {
    *valid = valid_;
    return S_OK;
  }

  void put_IsValid(bool valid) { valid_ = valid; }

 private:
  bool valid_ = false;
};

}  // namespace Dedidav::PKI::CAdES
