#include "certificates/certificate_search.h"

#include "base/trust.h"
#include "certificates/extension_views.h"
#include "certificates/fields.h"
#include "keys/oid.h"
#include "keys/oid_info.h"

namespace Dedidav::PKI::CAdES {
namespace {

using Found = std::vector<ATL2::CCertContext>;

template <class T>
const T& As(const FindCriteria& criteria) {
  Require(std::holds_alternative<T>(criteria), E_INVALIDARG);
  return std::get<T>(criteria);
}

// A page names an OID by its number, by its name in `group` or in dotted form. Empty for none.
std::string OidFromCriteria(const FindCriteria& criteria, DWORD group) {
  std::string oid;
  if (const int* const number = std::get_if<int>(&criteria)) {
    Attempt([&] { oid = GetOidByNameValue(*number); });
  } else if (const WString* const text = std::get_if<WString>(&criteria)) {
    const PCCRYPT_OID_INFO known = FindOIDInfo(CRYPT_OID_INFO_NAME_KEY, text->c_str(), group);
    oid = known ? known->pszOID : ToNarrow(*text, CP_THREAD_ACP);
  }
  return oid;
}

// A page's numbers are CryptoAPI's, with two exceptions.
DWORD MapPropertyId(int number) {
  constexpr int kUnknown = 0, kProviderHandle = 1;
  constexpr int kFirstReserved = 66, kFirstReservedId = 128;
  constexpr int kOthers[] = {64, 65, 0x7FFF, 0x8000, 0xFFFF};
  constexpr int kLastInSequence = 30;
  if (number == kUnknown) return kProviderHandle;
  if (number == kFirstReserved) return kFirstReservedId;
  Require((number > 0 && number <= kLastInSequence) || std::ranges::count(kOthers, number) != 0,
          E_INVALIDARG);
  return number;
}

WString GetRootSimpleName(const ATL2::CCertContext& certificate) {
  const ATL2::CCertChainContext chain = certificate.GetChain(nullptr, 0);
  Require(chain->cChain != 0, CERT_E_CHAINING);
  return NameText(ElementsOf(chain.get()).back()->pCertContext->pCertInfo->Subject,
                  CERT_SIMPLE_NAME_STR);
}

bool MatchRootName(const ATL2::CCertContext& certificate, const FindCriteria& criteria) {
  const WString* const text = std::get_if<WString>(&criteria);
  return GetRootSimpleName(certificate).find(text ? *text : WString()) != WString::npos;
}

bool MatchTemplateName(const CERT_INFO& info, const FindCriteria& criteria) {
  const auto name = DecodeExtension<CERT_NAME_VALUE>(info, szOID_ENROLL_CERTTYPE_EXTENSION,
                                                     X509_UNICODE_ANY_STRING);
  return criteria == FindCriteria(WString(reinterpret_cast<LPCWSTR>(name->Value.pbData),
                                          name->Value.cbData / sizeof(WCHAR)));
}

bool MatchPolicy(const CERT_INFO& info, const std::string& oid) {
  const auto policies =
      DecodeExtension<CERT_POLICIES_INFO>(info, szOID_CERT_POLICIES, X509_CERT_POLICIES);
  return std::ranges::any_of(
      std::span(policies->rgPolicyInfo, policies->cPolicyInfo),
      [&](const CERT_POLICY_INFO& policy) { return policy.pszPolicyIdentifier == oid; });
}

bool MatchKeyUsage(const ATL2::CCertContext& certificate, int number) {
  Require(IsKeyUsageBit(number), E_INVALIDARG);
  return CPPCadesNVKeyUsageObject(certificate).Allows(KeyUsageBit(number));
}

bool MatchCertificate(const ATL2::CCertContext& certificate, FindType type,
                      const FindCriteria& criteria) {
  const CERT_INFO& info = *certificate->pCertInfo;
  const CDateTime notBefore(info.NotBefore);
  const CDateTime notAfter(info.NotAfter);
  switch (type) {
    case FindType::kRootName:
      return MatchRootName(certificate, criteria);
    case FindType::kTemplateName:
      return MatchTemplateName(info, criteria);
    case FindType::kExtension:
      return FindExtension(info, OidFromCriteria(criteria, CRYPT_EXT_OR_ATTR_OID_GROUP_ID).c_str());
    case FindType::kProperty:
      return HasPropertyValue(certificate, MapPropertyId(As<int>(criteria)));
    case FindType::kPolicy:
      return MatchPolicy(info, OidFromCriteria(criteria, CRYPT_POLICY_OID_GROUP_ID));
    case FindType::kTimeValid:
      return As<CDateTime>(criteria) > notBefore && As<CDateTime>(criteria) < notAfter;
    case FindType::kTimeNotYetValid:
      return As<CDateTime>(criteria) < notBefore;
    case FindType::kTimeExpired:
      return As<CDateTime>(criteria) > notAfter;
    case FindType::kKeyUsage:
      return MatchKeyUsage(certificate, As<int>(criteria));
    default:
      return false;
  }
}

Found MatchEach(const ATL2::CCertStore& store, FindType type, const FindCriteria& criteria) {
  Found found;
  for (ATL2::CCertContext certificate; store.NextCertificate(certificate);) {
    bool matches = false;
    const HRESULT result =
        Attempt([&] { matches = MatchCertificate(certificate, type, criteria); }).result();
    Require(result != E_INVALIDARG, result);
    if (matches) found.push_back(certificate);
  }
  return found;
}

Found AskStore(const ATL2::CCertStore& store, DWORD type, const void* criterion, DWORD flags = 0) {
  Found found;
  for (ATL2::CCertContext next; store.FindCertificate(next, type, criterion, flags);) {
    found.push_back(next);
  }
  return found;
}

Found FindByHash(const ATL2::CCertStore& store, const WString& hex) {
  CBlob hash;
  hash.readFromHexString(ToNarrow(hex));
  const CRYPT_HASH_BLOB criterion = AsBlob(hash);
  return AskStore(store, CERT_FIND_SHA1_HASH, &criterion);
}

// A certificate that names no extended key usage is good for every one.
Found FindByUsage(const ATL2::CCertStore& store, const WString& name) {
  std::string oid = OidFromCriteria(name, CRYPT_ENHKEY_USAGE_OID_GROUP_ID);
  if (oid.empty()) return {};
  LPSTR identifier = oid.data();
  const CERT_ENHKEY_USAGE usage{1, &identifier};
  return AskStore(store, CERT_FIND_ENHKEY_USAGE, &usage, CERT_FIND_OPTIONAL_ENHKEY_USAGE_FLAG);
}

}  // namespace

Found SearchCertificates(const ATL2::CCertStore& store, FindType type,
                         const FindCriteria& criteria) {
  switch (type) {
    case FindType::kSha1Hash:
      return FindByHash(store, As<WString>(criteria));
    case FindType::kSubjectName:
      return AskStore(store, CERT_FIND_SUBJECT_STR_W, As<WString>(criteria).c_str());
    case FindType::kIssuerName:
      return AskStore(store, CERT_FIND_ISSUER_STR_W, As<WString>(criteria).c_str());
    case FindType::kExtendedKeyUsage:
      return FindByUsage(store, As<WString>(criteria));
    default:
      return MatchEach(store, type, criteria);
  }
}

}  // namespace Dedidav::PKI::CAdES
