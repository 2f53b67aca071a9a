/*
 * Decodes single extensions of a certificate at construction, so that the getters only return
 * members. The ExtensionView base looks the extension up and notes whether it is present and
 * critical. The derived constructors stop there if it is absent, leaving their members at the
 * defaults, and decode it otherwise. An extension that cannot be decoded makes the constructor
 * throw, so no half-filled view comes into being.
 */
#include "certificates/extension_views.h"

#include <bit>

#include "certificates/fields.h"

namespace Dedidav::PKI::CAdES {
namespace {

// In the order of their numbers, from 1.
constexpr std::string_view kNamedUsages[] = {
    "1.3.6.1.5.5.7.3.1",       // TLS server authentication
    "1.3.6.1.5.5.7.3.2",       // TLS client authentication
    "1.3.6.1.5.5.7.3.3",       // code signing
    "1.3.6.1.5.5.7.3.4",       // e-mail protection
    "1.3.6.1.4.1.311.20.2.2",  // smart card logon
    "1.3.6.1.4.1.311.10.3.4",  // encrypting file system
};

}  // namespace

ExtensionView::ExtensionView(const ATL2::CCertContext& certificate, LPCSTR oid) {
  if (const CERT_EXTENSION* const extension = FindExtension(*certificate->pCertInfo, oid)) {
    present_ = true;
    critical_ = extension->fCritical;
  }
}

HRESULT ExtensionView::get_IsPresent(BOOL* present) const {
  *present = present_;
  return S_OK;
}

HRESULT ExtensionView::get_IsCritical(BOOL* critical) const {
  *critical = critical_;
  return S_OK;
}

bool IsKeyUsageBit(int number) {
  const auto bit = KeyUsageBit(number);
  // 0 has no bit set and 3 has two, so both are refused. The smallest int has exactly one bit once
  // it is unsigned, which is why the sign is tested as well.
  return std::has_single_bit(static_cast<unsigned>(number)) && number > 0 &&
         (bit <= KeyUsageBit::kDigitalSignature || bit == KeyUsageBit::kDecipherOnly);
}

CPPCadesNVKeyUsageObject::CPPCadesNVKeyUsageObject(const ATL2::CCertContext& certificate)
    : ExtensionView(certificate, szOID_KEY_USAGE) {
  if (!present()) return;
  const auto usage =
      DecodeExtension<CRYPT_BIT_BLOB>(*certificate->pCertInfo, szOID_KEY_USAGE, X509_BITS);
  // DER drops trailing zero bits, so the string may have no byte, one or two. The first byte fills
  // the low eight bits and the second the next eight: 0x80 followed by 0x80 gives 0x8080.
  if (usage->cbData > 0) bits_ = usage->pbData[0];
  if (usage->cbData > 1) bits_ |= usage->pbData[1] << 8;
}

HRESULT CPPCadesNVEKUObject::get_Name(int* name) const {
  // "1.3.6.1.5.5.7.3.2" is found at offset 1 and gives 2; an OID that is not in the table gives 0.
  // Pages see these numbers, so a new entry belongs at the end of the table.
  const auto* const named = std::ranges::find(kNamedUsages, oid_);
  *name = named == std::end(kNamedUsages) ? 0 : static_cast<int>(named - kNamedUsages) + 1;
  return S_OK;
}

HRESULT CPPCadesNVEKUObject::get_OID(std::string* oid) const {
  return Guard([&] { *oid = oid_; });
}

CPPCadesNVExtendedKeyUsageObject::CPPCadesNVExtendedKeyUsageObject(
    const ATL2::CCertContext& certificate)
    : ExtensionView(certificate, szOID_ENHANCED_KEY_USAGE) {
  if (!present()) return;
  const auto usage = QueryRecord<CERT_ENHKEY_USAGE>([&](CERT_ENHKEY_USAGE* out, DWORD* size) {
    // The flag leaves out usages that were set as a property of the certificate in its store, so
    // the list agrees with what get_IsPresent says of the extension.
    return CertGetEnhancedKeyUsage(certificate.get(), CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG, out,
                                   size);
  });
  for (const LPCSTR oid : std::span(usage->rgpszUsageIdentifier, usage->cUsageIdentifier)) {
    CheckHr(usages_->Add(std::make_shared<CPPCadesNVEKUObject>(oid)));
  }
}

HRESULT CPPCadesNVExtendedKeyUsageObject::get_EKUs(std::shared_ptr<EKUs>* usages) const {
  *usages = usages_;
  return S_OK;
}

CPPCadesNVBasicConstraintsObject::CPPCadesNVBasicConstraintsObject(
    const ATL2::CCertContext& certificate)
    : ExtensionView(certificate, szOID_BASIC_CONSTRAINTS2) {
  if (!present()) return;
  // The decoded record is freed at the end of this statement. Copying the structure is enough, as
  // it holds two flags and a number and no pointers.
  constraints_ = *DecodeExtension<CERT_BASIC_CONSTRAINTS2_INFO>(
      *certificate->pCertInfo, szOID_BASIC_CONSTRAINTS2, X509_BASIC_CONSTRAINTS2);
}

HRESULT CPPCadesNVBasicConstraintsObject::get_IsCertificateAuthority(BOOL* authority) const {
  *authority = constraints_.fCA != FALSE;
  return S_OK;
}

HRESULT CPPCadesNVBasicConstraintsObject::get_IsPathLenConstraintPresent(BOOL* limited) const {
  *limited = constraints_.fPathLenConstraint != FALSE;
  return S_OK;
}

// Has meaning only if get_IsPathLenConstraintPresent gives true. A limit of 0 then allows no
// intermediate authority below this one, while without the constraint the number limits nothing.
HRESULT CPPCadesNVBasicConstraintsObject::get_PathLenConstraint(DWORD* limit) const {
  *limit = constraints_.dwPathLenConstraint;
  return S_OK;
}

}  // namespace Dedidav::PKI::CAdES
