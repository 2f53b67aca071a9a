#pragma once

#include <windows.h>

namespace Dedidav::PKI::CAdES {

// The content cipher that a page chooses: any numbers are kept, and only encryption checks them.
class CPPCadesNVAlgorithmObject {
 public:
  HRESULT get_Name(int* name) const;
  HRESULT put_Name(int name);
  HRESULT get_KeyLength(int* keyLength) const;
  HRESULT put_KeyLength(int keyLength);

  int name() const { return name_; }
  int keyLength() const { return keyLength_; }

 private:
  int name_ = 25;
  int keyLength_ = 5;
};

// The OID of the content cipher. Throws E_INVALIDARG for a name outside 25, 35, 36, 45 and 46, or
// a key length other than 5.
const char* EncryptionAlgorithmToOid(const CPPCadesNVAlgorithmObject& algorithm);

}  // namespace Dedidav::PKI::CAdES
