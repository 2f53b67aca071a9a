// A certificate of a provider's key, signed by the key itself.
#pragma once

#include <gost_provider.h>

#include <string>

#include "base/crypt_calls.h"
#include "base/sized_call.h"

namespace Dedidav {

// The provider must already hold a key of this keySpec, since its public half is exported and its
// private half signs.
inline Bytes SelfSigned(const CCryptProv& provider, DWORD keySpec) {
  static constexpr BYTE kName[] = {0x30, 0x0F, 0x31, 0x0D, 0x30, 0x0B, 0x06, 0x03, 0x55,
                                   0x04, 0x03, 0x0C, 0x04, 'C',  'a',  'r',  'd'};
  static constexpr BYTE kDigitalSignature[] = {0x03, 0x02, 0x07, 0x80};
  std::string keyUsage = szOID_KEY_USAGE;
  CERT_EXTENSION extension = {
      keyUsage.data(), TRUE, {sizeof kDigitalSignature, const_cast<BYTE*>(kDigitalSignature)}};
  // AT_KEYEXCHANGE gives serial 1 and AT_SIGNATURE 2, so certificates for both keys of a provider
  // differ although they share an issuer.
  BYTE serial = BYTE(keySpec);
  std::string signature = szOID_GOST_SIGNATURE_2012_256;
  CERT_INFO info{};
  info.dwVersion = CERT_V3;
  info.SerialNumber = {1, &serial};
  info.SignatureAlgorithm.pszObjId = signature.data();
  info.Issuer = info.Subject = {sizeof kName, const_cast<BYTE*>(kName)};
  info.NotBefore = {0x69050000, 0x01D5C036};  // 2020
  info.NotAfter = {0xAC9CC000, 0x01EC2C81};   // 2040
  const auto key = ExportPublicKeyInfo(provider.get(), keySpec);
  // Copies only the structure, whose pointers still lead into key. Like the local strings and the
  // serial, key must outlive the Query call below.
  info.SubjectPublicKeyInfo = *key;
  info.cExtension = 1;
  info.rgExtension = &extension;
  return Query([&](BYTE* encoded, DWORD* size) {
    return CryptSignAndEncodeCertificate(provider.get(), keySpec, kAsnEncoding,
                                         X509_CERT_TO_BE_SIGNED, &info, &info.SignatureAlgorithm,
                                         nullptr, encoded, size);
  });
}

}  // namespace Dedidav
