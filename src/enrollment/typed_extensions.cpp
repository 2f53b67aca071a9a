#include "enrollment/typed_extensions.h"

#include "base/crypt_calls.h"
#include "gost_provider.h"
#include "support/encoding.h"

namespace Dedidav::PKI::Enroll {
namespace {

constexpr DWORD kLastIdentificationKind = 3;
constexpr DWORD kHardwareModuleLevel = 4;
constexpr int kOldestSoftwareVersion = 4;

// A hardware module is numbered apart from the provider that runs inside it.
const char* HardwareModuleVersion(int major, int minor) {
  if (major == 3 && minor == 9) return "1.0";
  Require(major == 5, E_FAIL);
  return "2.0";
}

WString GetSubjectSignToolText() {
  const CCryptProv provider = AcquireVerifyContext(PROV_GOST_2012_256);
  const DWORD level = GetProvValue(provider.get(), PP_PROTECTION_LEVEL);
  return SignToolText(level, GetProvValue(provider.get(), PP_VERSION));
}

}  // namespace

WString SignToolText(DWORD level, DWORD version) {
  const int major = BYTE(version >> 8);
  const int minor = BYTE(version);
  if (level >= kHardwareModuleLevel) {
    return ToWide(Format("ПАКМ \"Dedidav HSM\" версия %s", HardwareModuleVersion(major, minor)));
  }
  Require(major >= kOldestSoftwareVersion, E_FAIL);
  return ToWide(Format("СКЗИ \"Dedidav CSP\" версия %d.%d", major, minor));
}

HRESULT CPPEnrollX509ExtensionKeyUsage::InitializeEncode(DWORD flags) {
  return Guard([&] {
    CheckNotEncoded();
    BYTE bits[] = {BYTE(flags), BYTE(flags >> 8)};
    const CRYPT_BIT_BLOB usage{Size(bits), bits, /*cUnusedBits=*/7};
    value_ = EncodeObject(X509_KEY_USAGE, &usage);
  });
}

HRESULT CPPEnrollX509ExtensionEnhancedKeyUsage::InitializeEncode(
    const std::shared_ptr<CPPEnrollObjectIds>& usages) {
  return Guard([&] {
    CheckNotEncoded();
    std::vector<LPSTR> oids;
    for (const ObjectIdPtr& usage : usages->items()) oids.push_back(usage->GetValue());
    const CERT_ENHKEY_USAGE record{Size(oids), oids.data()};
    value_ = EncodeObject(X509_ENHANCED_KEY_USAGE, &record);
  });
}

HRESULT CPPEnrollX509ExtensionTemplate::InitializeEncode(const ObjectIdPtr& templateId, DWORD major,
                                                         DWORD minor) {
  return Guard([&] {
    CheckNotEncoded();
    const CERT_TEMPLATE_EXT record{templateId->GetValue(), major, minor != 0, minor};
    value_ = EncodeObject(X509_CERTIFICATE_TEMPLATE, &record);
  });
}

HRESULT CPPEnrollX509ExtensionIdentificationKind::InitializeEncode(DWORD kind) {
  return Guard([&] {
    Require(kind <= kLastIdentificationKind, E_INVALIDARG);
    const int number = static_cast<int>(kind);
    value_ = EncodeObject(X509_INTEGER, &number);
  });
}

HRESULT CPPEnrollX509ExtensionSubjectSignTool::InitializeEncode() {
  return Guard([&] { value_ = EncodeString(CERT_RDN_UTF8_STRING, GetSubjectSignToolText()); });
}

HRESULT CPPEnrollX509ExtensionSubjectKeyIdentifier::InitializeEncode(ByteView keyIdentifier) {
  return Guard([&] {
    CheckNotEncoded();
    const CRYPT_DATA_BLOB record = AsBlob(keyIdentifier);
    value_ = EncodeObject(szOID_SUBJECT_KEY_IDENTIFIER, &record);
  });
}

HRESULT CPPEnrollX509ExtensionSmimeCapabilities::InitializeEncode(
    const CPPEnrollObjectIds& algorithms) {
  return Guard([&] {
    CheckNotEncoded();
    std::vector<CRYPT_SMIME_CAPABILITY> capabilities;
    for (const ObjectIdPtr& oid : algorithms.items()) capabilities.push_back({oid->GetValue(), {}});
    const CRYPT_SMIME_CAPABILITIES record{Size(capabilities), capabilities.data()};
    value_ = EncodeObject(PKCS_SMIME_CAPABILITIES, &record);
  });
}

}  // namespace Dedidav::PKI::Enroll
