#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/crypt_handles.h"
#include "certificates/certificate.h"

namespace Dedidav::PKI::CAdES {

// The numbers by which a page chooses a cipher.
enum class SymmetricCipher : int {
  kGost28147 = 25,
  kGost2015With64BitBlock = 35,
  kGost2015With128BitBlock = 45,
};

// A GOST session key in a provider, with the IV that its next message starts from. Plaintext
// travels as Base64, ciphertext as hexadecimal. The key can be diversified, and wrapped for the
// holder of a certificate, who imports it with the private key of that certificate.
class CPPCadesSymmetricAlgorithmObject {
 public:
  using Certificate = std::shared_ptr<CPPCadesNVCertificateObject>;

  CPPCadesSymmetricAlgorithmObject() : exportByDefault_(ReadLegacyPluginSymmetricExport()) {}

  HRESULT GenerateKey(SymmetricCipher cipher);
  HRESULT DiversifyKey(std::shared_ptr<CPPCadesSymmetricAlgorithmObject>* diversified);

  HRESULT Encrypt(std::string_view base64, bool final, std::string* hex);
  HRESULT Decrypt(std::string_view hex, bool final, std::string* base64);

  // Three fields of hexadecimal text joined by ':': the cipher parameters of the agreed key, the
  // ephemeral public key and the wrapped key.
  HRESULT ExportKey(const Certificate& recipient, std::string* text);
  HRESULT ImportKey(std::string_view text, const Certificate& own,
                    std::optional<std::string_view> pin);

  HRESULT SetMode(DWORD mode);
  HRESULT SetPadding(DWORD padding);

  HRESULT get_IV(std::string* hex) const;
  HRESULT put_IV(std::string_view hex);
  HRESULT get_DiversData(std::string* hex) const;
  HRESULT put_DiversData(std::string_view hex);
  HRESULT put_LegacyPluginSymmetricExport(bool on);

 private:
  // Whether keys of GOST R 34.10-2012 are wrapped by RFC 7836 rather than RFC 4357, when the page
  // has not chosen.
  static bool ReadLegacyPluginSymmetricExport();

  void Reset();
  void TakeKey(CCryptProv provider, CCryptKey key);
  void ApplyPendingIv();
  HCRYPTKEY RequireKey() const;
  ALG_ID WrappingFor(std::string_view keyOid) const;

  std::size_t blockSize_ = 8;
  bool ivPending_ = true;
  Bytes diversData_;
  Bytes iv_;
  std::optional<bool> legacyExport_;  // as the page set it
  bool exportByDefault_;
  ALG_ID algId_ = 0x661E;

  // In this order, so that the key goes before its provider.
  CCryptProv provider_;
  CCryptKey key_;
};

}  // namespace Dedidav::PKI::CAdES
