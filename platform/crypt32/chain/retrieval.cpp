#include "crypt32/chain/retrieval.h"

#include <map>
#include <mutex>
#include <variant>

#include "base/call_budget.h"
#include "base/text.h"
#include "base/trust.h"
#include "crypt32/chain/ocsp.h"
#include "crypt32/parsed_context.h"
#include "system/http.h"

namespace Dedidav::Platform {
namespace {

using AccessList = Ossl::Owned<AUTHORITY_INFO_ACCESS, AUTHORITY_INFO_ACCESS_free>;

constexpr std::size_t kMaxOcspReplySize = 1 << 20;
// A CRL of kMaxCrlSize takes some fourteen times that, decoded.
constexpr std::size_t kDecodedCrlFactor = 14;
// The bound on decoded CRLs at once: those that one chain downloaded, plus the recent fetches kept
// beside them. It is one CRL at kMaxCrlSize, so that a process holds within 256 MiB.
constexpr std::size_t kMaxCrlMemory = kMaxCrlSize * kDecodedCrlFactor;
// A Certificate or a BasicOCSPResponse, decoded, takes a few times its DER.
constexpr std::size_t kDecodedFactor = 4;
// caIssuers: an authority publishes a handful of certificates; a reply that is larger or holds more
// is no such thing.
constexpr std::size_t kMaxIssuersSize = 1 << 20;
constexpr std::size_t kMaxIssuersInReply = 32;

// A fetched CRL (unless its nextUpdate is sooner), a caIssuers reply, and an OCSP response without
// nextUpdate are reused for so long.
constexpr std::chrono::minutes kRecentLifetime{1};
// An OCSP answer is reused until its nextUpdate, but not for longer than this.
constexpr std::chrono::hours kMaxOcspLifetime{24};
// The memory that the recent fetches may take in the whole process. They are evicted to fit beside
// a chain's CRL downloads within kMaxCrlMemory, down to nothing beside one at the limit: keeping
// less would fetch small CRLs again and again, and a lower limit would refuse CRLs that real
// authorities publish. A larger CRL is not kept at all.
constexpr std::size_t kMaxRecentCost = 32 << 20;
// caIssuers: each fetched issuer may name another address, without end.
constexpr std::size_t kMaxFetchedIssuers = 8;
// An authority publishes its certificate at one address or two; a certificate that names more
// would make each chain a flood of requests. With the limit above, a chain asks for issuers 32
// times at most.
constexpr std::size_t kMaxIssuerAddresses = 4;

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

using Fetched = std::variant<CrlHandle, std::vector<CertHandle>>;

// The recent fetches of the process, keyed by the request (the address, and for OCSP the DER of the
// CertID), so that a page that checks many certificates of one authority, or a message with many
// signers, does not download the same thing again and again. Their cost in memory has one cap,
// kMaxRecentCost, and the oldest is evicted first.
class Recent {
 public:
  template <class Item>
  std::optional<Item> Find(const std::string& key) {
    const std::lock_guard lock(mutex_);
    const TimePoint now = CurrentTime();
    std::erase_if(entries_, [&](const auto& entry) {
      if (entry.second.expiry >= now) return false;
      Forget(entry.second);
      return true;
    });
    const auto found = entries_.find(key);
    if (found == entries_.end()) return std::nullopt;
    const Item* const item = std::get_if<Item>(&found->second.item);
    if (item == nullptr) return std::nullopt;
    return Duplicate(*item);
  }

  void Keep(const std::string& key, Fetched item, std::size_t cost, TimePoint expiry) {
    const std::lock_guard lock(mutex_);
    if (const auto known = entries_.find(key); known != entries_.end()) {
      Forget(known->second);
      entries_.erase(known);
    }
    if (cost > kMaxRecentCost) return;
    while (cost_ + cost > kMaxRecentCost) DropOldest();
    byAge_.emplace(++lastAge_, key);
    cost_ += cost;
    entries_.insert_or_assign(key, Entry{std::move(item), expiry, cost, lastAge_});
  }

  // Evicts the oldest until the cost kept, plus `cost` of the chain's decoded CRLs, is within
  // kMaxCrlMemory.
  void MakeRoomForCrls(std::size_t cost) {
    const std::lock_guard lock(mutex_);
    while (!byAge_.empty() && cost_ + cost > kMaxCrlMemory) DropOldest();
  }

 private:
  struct Entry {
    Fetched item;
    TimePoint expiry;
    std::size_t cost;
    std::uint64_t age;
  };

  void Forget(const Entry& entry) {
    cost_ -= entry.cost;
    byAge_.erase(entry.age);
  }

  void DropOldest() {
    const auto oldest = entries_.find(byAge_.begin()->second);
    Forget(oldest->second);
    entries_.erase(oldest);
  }

  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  std::map<std::uint64_t, std::string> byAge_;
  std::uint64_t lastAge_ = 0;
  std::size_t cost_ = 0;
};

Recent& Fetches() {
  static Recent recent;
  return recent;
}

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
  ChargeWork(Work::kDerByte, encoded.size());
  if (const Ossl::Certificate single{d2i_X509(nullptr, &next, Size(encoded))}) {
    add(single.get());
    return certificates;
  }
  ERR_clear_error();
  const auto bundle = Ossl::Parse<Bundle>(d2i_PKCS7, encoded, CRYPT_E_ASN1_CORRUPT);
  Require(PKCS7_type_is_signed(bundle.get()), CRYPT_E_ASN1_CORRUPT);
  STACK_OF(X509)* const carried = bundle->d.sign->cert;
  Require(sk_X509_num(carried) <= static_cast<int>(kMaxIssuersInReply),
          HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE));
  for (int i = 0; i < sk_X509_num(carried); ++i) add(sk_X509_value(carried, i));
  return certificates;
}

// The first kMaxIssuerAddresses http URIs of caIssuers in the authority information access.
std::vector<std::string> IssuerAddresses(X509* certificate) {
  std::vector<std::string> addresses;
  for (std::string& address : AccessAddresses(certificate, NID_ad_ca_issuers)) {
    if (addresses.size() == kMaxIssuerAddresses) break;
    if (ToLowerAscii(address).starts_with("http://")) addresses.push_back(std::move(address));
  }
  return addresses;
}

// As the path search decides it: by names and key identifiers, before any signature is checked.
bool MayHaveIssued(X509* issuer, X509* certificate) {
  return IssuerFits(X509_check_issued(issuer, certificate));
}

bool HasIssuerIn(const ChainSources& sources, X509* certificate) {
  return std::ranges::any_of(sources.Named(X509_get_issuer_name(certificate)), [&](auto issuer) {
    if (ChainSources::KeyIdentifiersDiffer(issuer, certificate)) return false;
    X509* const parsed = ChainSources::Parsed(issuer);
    return parsed != nullptr && MayHaveIssued(parsed, certificate);
  });
}

// A caIssuers bundle may hold the issuer's own issuers too, and anything else besides: only a
// certificate that may have issued the certificate, or another one taken, joins the sources.
// Gives the certificate and what was taken, in the order taken.
std::vector<X509*> TakeIssuers(X509* certificate, std::vector<CertHandle> candidates,
                               ChainSources& sources) {
  std::vector<X509*> taken{certificate};
  for (bool grew = true; grew;) {
    grew = false;
    for (CertHandle& candidate : candidates) {
      if (!candidate) continue;
      X509* const parsed = ParsedCertificate(candidate.get());
      if (std::ranges::none_of(taken, [&](X509* one) { return MayHaveIssued(parsed, one); })) {
        continue;
      }
      taken.push_back(parsed);
      sources.AddFetched(std::move(candidate));
      grew = true;
    }
  }
  return taken;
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
  if (!failed_.contains(address) && !Attempt([&] { fetched = fetch(); })) {
    failed_.insert(address);
  }
  return fetched;
}

CrlHandle Retrieval::AskResponder(const std::string& address, X509* certificate, X509* issuer) {
  return Try(address, [&] {
    const OcspRequest request(certificate, issuer);
    const std::string question = "OCSP " + address + '\n' + ToHex(request.EncodedId());
    if (std::optional<CrlHandle> known = Fetches().Find<CrlHandle>(question)) {
      return std::move(*known);
    }
    const Bytes response = request.TakeResponse(HttpPost(
        address, "application/ocsp-request", request.Encode(), {kMaxOcspReplySize, timeLimit_}));
    const TimePoint now = CurrentTime();
    const std::optional<TimePoint> nextUpdate = OcspNextUpdate(response);
    CrlHandle wrapped = WrapOcspResponse(response);
    Fetches().Keep(
        question, Duplicate(wrapped), response.size() * kDecodedFactor,
        nextUpdate ? std::min(*nextUpdate, now + kMaxOcspLifetime) : now + kRecentLifetime);
    return wrapped;
  });
}

CrlHandle Retrieval::FetchCrl(const std::string& address) {
  const std::string question = "CRL " + address;
  if (std::optional<CrlHandle> known = Fetches().Find<CrlHandle>(question)) {
    return std::move(*known);
  }
  return Try(address, [&] {
    // The chain's CRL share is spent. To libcurl a maximum file size of 0 is no limit at all, and
    // no body could be taken.
    Require(crlBytesFetched_ < kMaxCrlSize, HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE));
    const Bytes encoded = HttpGet(address, {kMaxCrlSize - crlBytesFetched_, timeLimit_});
    crlBytesFetched_ += encoded.size();
    // Room is made by the size actually downloaded, so that an ordinary CRL evicts no recent fetch.
    Fetches().MakeRoomForCrls(crlBytesFetched_ * kDecodedCrlFactor);
    CrlHandle crl(Check(CertCreateCRLContext(kAsnEncoding, encoded.data(), Size(encoded))));
    ParsedCrl(crl.get());
    Fetches().Keep(
        question, Duplicate(crl), encoded.size() * kDecodedCrlFactor,
        std::min(CurrentTime() + kRecentLifetime, FromFileTime(crl->pCrlInfo->NextUpdate)));
    return crl;
  });
}

std::vector<CertHandle> Retrieval::FetchIssuers(const std::string& address) {
  const std::string question = "issuers " + address;
  if (std::optional<std::vector<CertHandle>> known =
          Fetches().Find<std::vector<CertHandle>>(question)) {
    return std::move(*known);
  }
  return Try(address, [&] {
    const Bytes encoded = HttpGet(address, {kMaxIssuersSize, timeLimit_, true});
    std::vector<CertHandle> issuers = CertificatesIn(encoded);
    Fetches().Keep(question, Duplicate(issuers), encoded.size() * kDecodedFactor,
                   CurrentTime() + kRecentLifetime);
    return issuers;
  });
}

void Retrieval::FetchMissingIssuers(PCCERT_CONTEXT certificate, ChainSources& sources) {
  X509* last = ParsedCertificate(certificate);
  for (std::size_t fetched = 0; fetched < kMaxFetchedIssuers; ++fetched) {
    if (IsSelfSigned(last) || HasIssuerIn(sources, last)) return;
    X509* issuer = nullptr;
    for (const std::string& address : IssuerAddresses(last)) {
      const std::vector<X509*> taken = TakeIssuers(last, FetchIssuers(address), sources);
      if (taken.size() > 1) {
        issuer = taken[1];
        break;
      }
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
