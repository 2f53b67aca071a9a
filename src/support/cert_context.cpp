/*
 * Wraps the CryptoAPI calls on a certificate context so that failures surface as exceptions and
 * results own their memory. Operations on an existing certificate reach the context through
 * Held(), which throws before the system is handed a null pointer. CopyCertificateContext builds
 * on them: it recreates the certificate from its encoded bytes, then carries the properties over
 * one at a time.
 */
#include "support/cert_context.h"

namespace Dedidav::ATL2 {
namespace {

// Handles, which have one owner, and values that the system computes or reserves for itself.
constexpr DWORD kUncopiedProperties[] = {1,  3,  4,  5,  6,  7,  8,  14, 15,  17,  18,
                                         20, 24, 25, 27, 66, 67, 68, 69, 72,  73,  74,
                                         75, 77, 78, 79, 84, 85, 86, 99, 100, 107, 124};

}  // namespace

CCertContext CCertContext::Duplicate(PCCERT_CONTEXT context) {
  return CCertContext(CertHandle(context ? CertDuplicateCertificateContext(context) : nullptr));
}

CCertContext CCertContext::CreateFromEncoded(ByteView encoded) {
  return CCertContext(
      CertHandle(Check(CertCreateCertificateContext(kAsnEncoding, encoded.data(), Size(encoded)))));
}

Bytes CCertContext::GetProperty(DWORD id) const {
  return Query([&](BYTE* data, DWORD* size) {
    return CertGetCertificateContextProperty(Held(), id, data, size);
  });
}

std::optional<Bytes> CCertContext::FindProperty(DWORD id) const {
  DWORD size = 0;
  // This call asks only for the size. Any failure here counts as an absent property, while a
  // failure of the read that follows throws.
  if (!CertGetCertificateContextProperty(Held(), id, nullptr, &size)) return std::nullopt;
  return GetProperty(id);
}

Record<CRYPT_KEY_PROV_INFO> CCertContext::GetKeyProvInfo() const {
  return Record<CRYPT_KEY_PROV_INFO>(GetProperty(CERT_KEY_PROV_INFO_PROP_ID));
}

void CCertContext::SetProperty(DWORD id, ByteView value) const {
  const CRYPT_DATA_BLOB blob = AsBlob(value);
  Check(CertSetCertificateContextProperty(Held(), id, 0, &blob));
}

void CCertContext::RemoveProperty(DWORD id) const {
  // A null data pointer deletes the property. SetProperty passes a blob even for an empty value,
  // so it cannot delete one.
  Check(CertSetCertificateContextProperty(Held(), id, 0, nullptr));
}

void CCertContext::SetKeyProvInfo(const CRYPT_KEY_PROV_INFO& link) const {
  // For this property the system expects the structure itself, not a blob around it, so
  // SetProperty would not do.
  Check(CertSetCertificateContextProperty(Held(), CERT_KEY_PROV_INFO_PROP_ID, 0, &link));
}

CCertChainContext CCertContext::GetChain(HCERTSTORE additionalStore, DWORD flags) const {
  CERT_CHAIN_PARA parameters{};
  parameters.cbSize = sizeof parameters;
  CCertChainContext chain;
  Check(CertGetCertificateChain(nullptr, Held(), nullptr, additionalStore, &parameters, flags,
                                nullptr, chain.put()));
  return chain;
}

PCCERT_CONTEXT CCertContext::Held() const {
  Require(get() != nullptr, E_FAIL);
  return get();
}

CCertContext CopyCertificateContext(const CCertContext& source) {
  CCertContext copy = CCertContext::CreateFromEncoded(source.GetEncoded());
  // The enumeration starts from 0, takes the previous id to find the next, and ends by returning
  // 0. An empty source has already thrown in GetEncoded.
  for (DWORD id = 0; (id = CertEnumCertificateContextProperties(source.get(), id)) != 0;) {
    if (id == CERT_KEY_PROV_INFO_PROP_ID) {
      copy.SetKeyProvInfo(*source.GetKeyProvInfo());
    } else if (std::ranges::count(kUncopiedProperties, id) == 0) {
      copy.SetProperty(id, source.GetProperty(id));
    }
  }
  return copy;
}

}  // namespace Dedidav::ATL2
