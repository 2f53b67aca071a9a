#include "crypt32/chain/retrieval.h"

#include <map>
#include <mutex>

#include "base/text.h"
#include "base/trust.h"
#include "crypt32/chain/ocsp.h"
#include "crypt32/parsed_context.h"
#include "system/http.h"

namespace Dedidav::Platform {
namespace {

using AccessList = Ossl::Owned<AUTHORITY_INFO_ACCESS, AUTHORITY_INFO_ACCESS_free>;

constexpr std::size_t kMaxOcspReplySize = 1 << 20;
// OpenSSL holds each entry of a CRL as objects of its own, some fourteen times the entry's
// encoding, and a larger CRL would cost a 32-bit browser much of what it has.
constexpr std::size_t kMaxCrlSize = 16 << 20;
constexpr std::size_t kMaxIssuersSize = kMaxCrlSize;

// What was fetched is reused for so long.
constexpr std::chrono::minutes kRecentLifetime{1};
// An OCSP answer is reused until its nextUpdate, but not for longer than this.
constexpr std::chrono::hours kMaxOcspLifetime{24};
// Each fetched issuer may name another address, without end.
constexpr std::size_t kMaxFetchedIssuers = 8;

void AddAddress(const GENERAL_NAME* name, std::vector<std::string>& addresses) {
  if (name->type != GEN_URI) return;
  const ASN1_STRING* const uri = name->d.uniformResourceIdentifier;
  std::string address(AsText({uri->data, static_cast<std::size_t>(uri->length)}));
  const std::string lower = ToLowerAscii(address);
  if (lower.starts_with("http://") || lower.starts_with("https://")) {
    addresses.push_back(std::move(address));
  }
}

// AuthorityInfoAccessSyntax ::= SEQUENCE OF AccessDescription { accessMethod, accessLocation }
std::vector<std::string> AccessAddresses(X509* certificate, int method) {
  const AccessList list(static_cast<AUTHORITY_INFO_ACCESS*>(
      X509_get_ext_d2i(certificate, NID_info_access, nullptr, nullptr)));
  std::vector<std::string> addresses;
  for (int i = 0; i < sk_ACCESS_DESCRIPTION_num(list.get()); ++i) {
    const ACCESS_DESCRIPTION* const access = sk_ACCESS_DESCRIPTION_value(list.get(), i);
    if (OBJ_obj2nid(access->method) == method) AddAddress(access->location, addresses);
  }
  return addresses;
}

// DistributionPointName ::= CHOICE { fullName [0] GeneralNames, nameRelativeToCRLIssuer [1] ... }
std::vector<std::string> AddressesIn(void* decodedExtension) {
  constexpr int kFullName = 0;
  const PointList points(static_cast<CRL_DIST_POINTS*>(decodedExtension));
  std::vector<std::string> addresses;
  for (int i = 0; i < sk_DIST_POINT_num(points.get()); ++i) {
    const DIST_POINT_NAME* const point = sk_DIST_POINT_value(points.get(), i)->distpoint;
    if (point == nullptr || point->type != kFullName) continue;
    for (int j = 0; j < sk_GENERAL_NAME_num(point->name.fullname); ++j) {
      AddAddress(sk_GENERAL_NAME_value(point->name.fullname, j), addresses);
    }
  }
  return addresses;
}

// Contexts are counted references, so that each chain that takes one from a memory holds its own.
CrlHandle Duplicate(const CrlHandle& crl) { return CrlHandle(CertDuplicateCRLContext(crl.get())); }

std::vector<CertHandle> Duplicate(const std::vector<CertHandle>& certificates) {
  std::vector<CertHandle> copies;
  copies.reserve(certificates.size());
  for (const CertHandle& one : certificates) {
    copies.emplace_back(CertDuplicateCertificateContext(one.get()));
  }
  return copies;
}

// What the process fetched lately, by what was asked, so that a page that checks many certificates
// of one authority, or a message with many signers, does not download the same thing again and
// again.
template <class Item>
class Recent {
 public:
  std::optional<Item> Find(const std::string& key) {
    const std::lock_guard lock(mutex_);
    const TimePoint now = CurrentTime();
    std::erase_if(entries_, [&](const auto& entry) { return entry.second.expiry < now; });
    const auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    return Duplicate(found->second.item);
  }

  void Keep(const std::string& key, Item item, TimePoint expiry) {
    const std::lock_guard lock(mutex_);
    entries_.insert_or_assign(key, Entry{std::move(item), expiry});
  }

 private:
  struct Entry {
    Item item;
    TimePoint expiry;
  };

  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
};

// A caIssuers address gives one DER certificate or a PKCS#7 bundle of them (RFC 5280, 4.2.2.1).
std::vector<CertHandle> CertificatesIn(ByteView encoded) {
  using Bundle = Ossl::Owned<PKCS7, PKCS7_free>;
  std::vector<CertHandle> certificates;
  const auto add = [&](X509* certificate) {
    const Bytes der = Ossl::Serialize(i2d_X509, certificate);
    certificates.emplace_back(
        Check(CertCreateCertificateContext(kAsnEncoding, der.data(), Size(der))));
  };
  const BYTE* next = encoded.data();
  if (const Ossl::Certificate single{d2i_X509(nullptr, &next, Size(encoded))}) {
    add(single.get());
    return certificates;
  }
  ERR_clear_error();
  const auto bundle = Ossl::Parse<Bundle>(d2i_PKCS7, encoded, CRYPT_E_ASN1_CORRUPT);
  Require(PKCS7_type_is_signed(bundle.get()), CRYPT_E_ASN1_CORRUPT);
  STACK_OF(X509)* const carried = bundle->d.sign->cert;
  for (int i = 0; i < sk_X509_num(carried); ++i) add(sk_X509_value(carried, i));
  return certificates;
}

std::vector<std::string> IssuerAddresses(X509* certificate) {
  std::vector<std::string> addresses;
  for (std::string& address : AccessAddresses(certificate, NID_ad_ca_issuers)) {
    if (ToLowerAscii(address).starts_with("http://")) addresses.push_back(std::move(address));
  }
  return addresses;
}

// As the path search decides it: by names and key identifiers, before any signature is checked.
bool MayHaveIssued(X509* issuer, X509* certificate) {
  const int fit = X509_check_issued(issuer, certificate);
  return fit == X509_V_OK || fit == X509_V_ERR_KEYUSAGE_NO_CERTSIGN;
}

bool HasIssuerIn(const ChainSources& sources, X509* certificate) {
  return std::ranges::any_of(sources.Named(X509_get_issuer_name(certificate)), [&](auto issuer) {
    return MayHaveIssued(ParsedCertificate(issuer), certificate);
  });
}

}  // namespace

std::vector<std::string> OcspAddresses(X509* certificate) {
  return AccessAddresses(certificate, NID_ad_OCSP);
}

std::vector<std::string> CrlAddresses(X509* certificate) {
  return AddressesIn(X509_get_ext_d2i(certificate, NID_crl_distribution_points, nullptr, nullptr));
}

std::vector<std::string> DeltaCrlAddresses(X509* certificate, X509_CRL* base) {
  auto addresses = AddressesIn(X509_CRL_get_ext_d2i(base, NID_freshest_crl, nullptr, nullptr));
  if (!addresses.empty()) return addresses;
  return AddressesIn(X509_get_ext_d2i(certificate, NID_freshest_crl, nullptr, nullptr));
}

template <class Fetch>
auto Retrieval::Try(const std::string& address, Fetch fetch) -> decltype(fetch()) {
  decltype(fetch()) fetched;
  if (!failed_.contains(address) && Guard([&] { fetched = fetch(); }) != S_OK) {
    failed_.insert(address);
  }
  return fetched;
}

CrlHandle Retrieval::AskResponder(const std::string& address, X509* certificate, X509* issuer) {
  static Recent<CrlHandle> recent;
  return Try(address, [&] {
    const OcspRequest request(certificate, issuer);
    const std::string question = address + '\n' + ToHex(request.EncodedId());
    if (std::optional<CrlHandle> known = recent.Find(question)) return std::move(*known);
    const Bytes response = request.TakeResponse(HttpPost(
        address, "application/ocsp-request", request.Encode(), {kMaxOcspReplySize, timeLimit_}));
    const TimePoint now = CurrentTime();
    const std::optional<TimePoint> nextUpdate = OcspNextUpdate(response);
    CrlHandle wrapped = WrapOcspResponse(response);
    recent.Keep(question, Duplicate(wrapped),
                nextUpdate ? std::min(*nextUpdate, now + kMaxOcspLifetime) : now + kRecentLifetime);
    return wrapped;
  });
}

CrlHandle Retrieval::FetchCrl(const std::string& address) {
  static Recent<CrlHandle> recent;
  if (std::optional<CrlHandle> known = recent.Find(address)) return std::move(*known);
  return Try(address, [&] {
    const Bytes encoded = HttpGet(address, {kMaxCrlSize, timeLimit_});
    CrlHandle crl(Check(CertCreateCRLContext(kAsnEncoding, encoded.data(), Size(encoded))));
    ParsedCrl(crl.get());
    recent.Keep(address, Duplicate(crl),
                std::min(CurrentTime() + kRecentLifetime, FromFileTime(crl->pCrlInfo->NextUpdate)));
    return crl;
  });
}

std::vector<CertHandle> Retrieval::FetchIssuers(const std::string& address) {
  static Recent<std::vector<CertHandle>> recent;
  if (std::optional<std::vector<CertHandle>> known = recent.Find(address)) return std::move(*known);
  return Try(address, [&] {
    std::vector<CertHandle> issuers =
        CertificatesIn(HttpGet(address, {kMaxIssuersSize, timeLimit_}));
    recent.Keep(address, Duplicate(issuers), CurrentTime() + kRecentLifetime);
    return issuers;
  });
}

void Retrieval::FetchMissingIssuers(PCCERT_CONTEXT certificate, ChainSources& sources) {
  X509* last = ParsedCertificate(certificate);
  for (std::size_t fetched = 0; fetched < kMaxFetchedIssuers; ++fetched) {
    if (IsSelfSigned(last) || HasIssuerIn(sources, last)) return;
    X509* issuer = nullptr;
    for (const std::string& address : IssuerAddresses(last)) {
      for (CertHandle& candidate : FetchIssuers(address)) {
        X509* const parsed = ParsedCertificate(candidate.get());
        if (issuer == nullptr && MayHaveIssued(parsed, last)) issuer = parsed;
        sources.AddFetched(std::move(candidate));
      }
      if (issuer != nullptr) break;
    }
    if (issuer == nullptr) return;
    last = issuer;
  }
}

bool Retrieval::FailedFor(X509* certificate) const {
  const auto failed = [&](const std::string& address) { return failed_.contains(address); };
  return std::ranges::any_of(OcspAddresses(certificate), failed) ||
         std::ranges::any_of(CrlAddresses(certificate), failed);
}

}  // namespace Dedidav::Platform
