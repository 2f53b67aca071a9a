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
constexpr std::size_t kMaxCrlSize = 64 << 20;

void AddAddress(const GENERAL_NAME* name, std::vector<std::string>& addresses) {
  if (name->type != GEN_URI) return;
  const ASN1_STRING* const uri = name->d.uniformResourceIdentifier;
  std::string address(AsText({uri->data, static_cast<std::size_t>(uri->length)}));
  const std::string lower = ToLowerAscii(address);
  if (lower.starts_with("http://") || lower.starts_with("https://")) {
    addresses.push_back(std::move(address));
  }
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

// Spares a page that checks many certificates of one authority as many downloads of its CRL.
class RecentCrls {
 public:
  CrlHandle Find(const std::string& address) {
    const std::lock_guard lock(mutex_);
    const TimePoint now = CurrentTime();
    std::erase_if(entries_, [&](const auto& entry) { return entry.second.expiry < now; });
    const auto found = entries_.find(address);
    if (found == entries_.end()) return {};
    return CrlHandle(CertDuplicateCRLContext(found->second.crl.get()));
  }

  void Keep(const std::string& address, PCCRL_CONTEXT crl) {
    const TimePoint expiry =
        std::min(CurrentTime() + kLifetime, FromFileTime(crl->pCrlInfo->NextUpdate));
    const std::lock_guard lock(mutex_);
    entries_[address] = {CrlHandle(CertDuplicateCRLContext(crl)), expiry};
  }

 private:
  static constexpr std::chrono::minutes kLifetime{1};

  struct Entry {
    CrlHandle crl;
    TimePoint expiry;
  };

  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
};

}  // namespace

std::vector<std::string> OcspAddresses(X509* certificate) {
  const AccessList list(static_cast<AUTHORITY_INFO_ACCESS*>(
      X509_get_ext_d2i(certificate, NID_info_access, nullptr, nullptr)));
  std::vector<std::string> addresses;
  for (int i = 0; i < sk_ACCESS_DESCRIPTION_num(list.get()); ++i) {
    const ACCESS_DESCRIPTION* const access = sk_ACCESS_DESCRIPTION_value(list.get(), i);
    if (OBJ_obj2nid(access->method) == NID_ad_OCSP) AddAddress(access->location, addresses);
  }
  return addresses;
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
CrlHandle Retrieval::Try(const std::string& address, Fetch fetch) {
  CrlHandle evidence;
  if (!failed_.contains(address) && Guard([&] { evidence = fetch(); }) != S_OK) {
    failed_.insert(address);
  }
  return evidence;
}

CrlHandle Retrieval::AskResponder(const std::string& address, X509* certificate, X509* issuer) {
  return Try(address, [&] {
    const OcspRequest request(certificate, issuer);
    return WrapOcspResponse(request.TakeResponse(HttpPost(
        address, "application/ocsp-request", request.Encode(), {kMaxOcspReplySize, timeLimit_})));
  });
}

CrlHandle Retrieval::FetchCrl(const std::string& address) {
  static RecentCrls recent;
  if (CrlHandle crl = recent.Find(address)) return crl;
  return Try(address, [&] {
    const Bytes encoded = HttpGet(address, {kMaxCrlSize, timeLimit_});
    CrlHandle crl(Check(CertCreateCRLContext(kAsnEncoding, encoded.data(), Size(encoded))));
    ParsedCrl(crl.get());
    recent.Keep(address, crl.get());
    return crl;
  });
}

bool Retrieval::FailedFor(X509* certificate) const {
  const auto failed = [&](const std::string& address) { return failed_.contains(address); };
  return std::ranges::any_of(OcspAddresses(certificate), failed) ||
         std::ranges::any_of(CrlAddresses(certificate), failed);
}

}  // namespace Dedidav::Platform
