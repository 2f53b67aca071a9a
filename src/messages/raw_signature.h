#pragma once

#include <memory>
#include <string>

#include "certificates/certificate.h"
#include "messages/hashed_data.h"

namespace Dedidav::PKI::CAdES {

// The bare signature of a hash, without any message around it, as hexadecimal text in the
// provider's little-endian byte order. Both operations end the hash, as reading its value does.
class CPPCadesRawSignatureObject {
 public:
  using HashedData = std::shared_ptr<CPPCadesNVHashedDataObject>;
  using Certificate = std::shared_ptr<CPPCadesNVCertificateObject>;

  static HRESULT SignHash(const HashedData& data, const Certificate& certificate, std::string* hex);

  // Says nothing about the certificate: only that its key made the signature.
  static HRESULT VerifyHash(const HashedData& data, const Certificate& certificate,
                            const WString& hex);
};

}  // namespace Dedidav::PKI::CAdES
