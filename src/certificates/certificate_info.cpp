#include "certificates/certificate_info.h"

#include "certificates/fields.h"

namespace Dedidav::PKI::CAdES {
namespace {

constexpr int kRoleInfo = 100;

constexpr DWORD kNameTypes[] = {CERT_NAME_SIMPLE_DISPLAY_TYPE, CERT_NAME_EMAIL_TYPE,
                                CERT_NAME_UPN_TYPE, CERT_NAME_DNS_TYPE};

// The text is not cut at a zero character, behind which a name could hide its true ending.
WString GetName(PCCERT_CONTEXT certificate, DWORD type, DWORD flags) {
  WString name(Check(CertGetNameStringW(certificate, type, flags, nullptr, nullptr, 0)), 0);
  name.resize(
      Check(CertGetNameStringW(certificate, type, flags, nullptr, name.data(), Size(name))) - 1);
  return name;
}

// A basicConstraints extension, of either OID, that is missing or damaged makes no authority.
bool IsCACertificate(const CERT_INFO& info) {
  bool isAuthority = false;
  Attempt([&] {
    const auto old = DecodeExtension<CERT_BASIC_CONSTRAINTS_INFO>(info, szOID_BASIC_CONSTRAINTS,
                                                                  X509_BASIC_CONSTRAINTS);
    isAuthority = old->SubjectType.cbData == 1 && *old->SubjectType.pbData & CERT_CA_SUBJECT_FLAG;
  });
  Attempt([&] {
    const auto current = DecodeExtension<CERT_BASIC_CONSTRAINTS2_INFO>(
        info, szOID_BASIC_CONSTRAINTS2, X509_BASIC_CONSTRAINTS2);
    isAuthority = isAuthority || current->fCA;
  });
  return isAuthority;
}

bool SameBits(const CRYPT_BIT_BLOB& a, const CRYPT_BIT_BLOB& b) {
  return a.cUnusedBits == b.cUnusedBits && Equal({a.pbData, a.cbData}, {b.pbData, b.cbData});
}

// By the names alone: the signature is not looked at.
bool IsIssuedBy(const CERT_INFO& subject, const CERT_INFO& issuer) {
  return Equal(AsBytes(subject.Issuer), AsBytes(issuer.Subject)) &&
         SameBits(subject.IssuerUniqueId, issuer.SubjectUniqueId);
}

WString GetRole(const CERT_INFO& info) {
  if (!IsCACertificate(info)) return WIDE("LEAF");
  return IsIssuedBy(info, info) ? WIDE("ROOT") : WIDE("CA");
}

}  // namespace

WString GetCertificateInfo(const ATL2::CCertContext& certificate, int type) {
  if (type == kRoleInfo) return GetRole(*certificate->pCertInfo);
  Require(type >= 0 && type / 2 < std::ssize(kNameTypes), E_INVALIDARG);
  return GetName(certificate.get(), kNameTypes[type / 2],
                 type % 2 == 0 ? 0 : CERT_NAME_ISSUER_FLAG);
}

}  // namespace Dedidav::PKI::CAdES
