/*
 * Decides whether a time falls within the period in which a certificate's private key may be used.
 * The extension is looked up and decoded by hand from DER, and when it is absent the certificate's
 * own validity takes its place. Decoding errors travel as exceptions up to Guard, which turns them
 * into the HRESULT of the public methods.
 */
#include "certificates/private_key_usage.h"

#include "base/der.h"
#include "certificates/fields.h"
#include "support/trace.h"

namespace Dedidav::PKI::CAdES {
namespace {

// The tag [0] or [1] stands in place of the GeneralizedTime tag, so the content is wrapped under
// the universal tag again before the time is read.
std::optional<CDateTime> ReadBound(Der::Reader& fields, int number) {
  const std::optional<Der::Element> bound = fields.ReadIf(Der::ContextPrimitive(number));
  if (!bound) return std::nullopt;
  const Bytes time = Der::Encode(Der::kGeneralizedTime, bound->content);
  return CDateTime(Der::Reader(time).ReadTime());
}

// Windows has no decoder for this extension unless a provider has installed one.
//
// RFC 5280, A.2:
//   PrivateKeyUsagePeriod ::= SEQUENCE {
//     notBefore [0] GeneralizedTime OPTIONAL, notAfter [1] GeneralizedTime OPTIONAL }
UsagePeriod DecodeUsagePeriod(ByteView encoded) {
  Der::Reader fields = Der::Reader(encoded).Enter();
  // Braces evaluate from left to right, so [0] is read before [1].
  const UsagePeriod period{ReadBound(fields, 0), ReadBound(fields, 1)};
  // Bounds in the wrong order leave [0] unread and fail here.
  fields.ExpectEnd();
  return period;
}

bool IsCertContextValidOnTime(const ATL2::CCertContext& certificate, const CDateTime& time) {
  Require(bool(certificate), E_INVALIDARG);
  const CERT_INFO& info = *certificate->pCertInfo;
  const UsagePeriod validity{CDateTime(info.NotBefore), CDateTime(info.NotAfter)};
  // The validity replaces a missing extension only, never one missing bound.
  const UsagePeriod period = GetPrivateKeyUsagePeriod(certificate).value_or(validity);
  // A missing bound becomes the time itself, so its comparison holds.
  if (time >= period.notBefore.value_or(time) && time <= period.notAfter.value_or(time))
    return true;
  TRACE(kTraceError, "Certificate has not been valid on time (%02d.%02d.%04d %02d:%02d:%02d)...\n",
        time.day(), time.month(), time.year(), time.hour(), time.minute(), time.second());
  return false;
}

}  // namespace

std::optional<UsagePeriod> GetPrivateKeyUsagePeriod(const ATL2::CCertContext& certificate) {
  const CERT_EXTENSION* const extension =
      FindExtension(*certificate->pCertInfo, szOID_PRIVATEKEY_USAGE_PERIOD);
  if (extension == nullptr) return std::nullopt;
  try {
    return DecodeUsagePeriod(AsBytes(extension->Value));
  } catch (const CAtlException&) {
    TRACE(kTraceError, "Extension PRIVATEKEY_USAGE_PERIOD could not be decoded: hr = 0x%08x.\n",
          static_cast<unsigned>(CRYPT_E_ASN1_ERROR));
    Throw(E_FAIL);
  }
}

HRESULT CPPPrivateKeyUsageValidatorObject::IsCertValidNow(const Certificate& certificate,
                                                          bool* valid) const {
  return IsCertValidOnTime(certificate, CDateTime::Now(), valid);
}

HRESULT CPPPrivateKeyUsageValidatorObject::IsCertValidOnTime(const Certificate& certificate,
                                                             const CDateTime& time,
                                                             bool* valid) const {
  // On failure *valid keeps its old value.
  return Guard([&] { *valid = IsCertContextValidOnTime(certificate->GetContext(), time); });
}

}  // namespace Dedidav::PKI::CAdES
