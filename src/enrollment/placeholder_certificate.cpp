#include "enrollment/placeholder_certificate.h"

#include "base/crypt_calls.h"
#include "nvcore/nvcore.h"

namespace Dedidav::PKI::Enroll {
namespace {

constexpr DWORD kSerialNumberSize = 16;

// The serialNumber, least significant byte first as CryptoAPI keeps it. The top bits 01 make the
// INTEGER positive and need no leading zero octet, so its DER content is exactly 16 octets.
Bytes GenerateSerialNumber() {
  Bytes number = SystemRandom(kSerialNumberSize);
  number.back() = BYTE((number.back() & 0x3F) | 0x40);
  return number;
}

}  // namespace

ATL2::CCertContext CPPEnrollX509CertificateRequestCertificate::CreateCertContext() const {
  auto certificate = ATL2::CCertContext::CreateFromEncoded(BuildCertificate());
  certificate.SetKeyProvInfo(privateKey_->keyInfo());
  return certificate;
}

Bytes CPPEnrollX509CertificateRequestCertificate::BuildCertificate() const {
  const Bytes serialNumber = GenerateSerialNumber();
  const CDateTime now = CDateTime::Now();
  std::vector<CERT_EXTENSION> extensions = x509Extensions_->GetCertExtensions();

  CERT_INFO info{};
  info.dwVersion = CERT_V3;
  info.SerialNumber = AsBlob(serialNumber);
  info.SignatureAlgorithm = SignatureAlgorithm();
  info.Issuer = info.Subject = subject_->GetEncoded();
  info.NotBefore = now.getFileTime();
  info.NotAfter = (now + CDateTimeSpan::OneYear).getFileTime();
  info.SubjectPublicKeyInfo = publicKey_->info();
  info.cExtension = Size(extensions);
  info.rgExtension = extensions.data();
  return privateKey_->SignAndEncode(X509_CERT_TO_BE_SIGNED, &info, info.SignatureAlgorithm);
}

}  // namespace Dedidav::PKI::Enroll
