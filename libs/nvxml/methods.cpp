/*
 * Translates between the URIs that documents use for algorithms and the object identifiers of
 * digests and certificate keys, by scanning two constant tables in order. Reading goes from URI to
 * object identifier; writing starts from the certificate's key, takes a signature method that fits
 * it and then looks up the URI of that method's digest. A lookup that finds nothing throws
 * NTE_BAD_ALGID, so no caller gets a null or a fallback.
 */
#include "nvxml/methods.h"

#include <gost_provider.h>

#include "base/error.h"
#include "cms/certificate_id.h"
#include "signing/certificate_key.h"

namespace Dedidav::Xml {
namespace {

constexpr const char* kSha1 = szOID_OIWSEC_sha1;
constexpr const char* kSha256 = Cms::kSha256Oid;
constexpr char kSha384[] = "2.16.840.1.101.3.4.2.2";
constexpr char kSha512[] = "2.16.840.1.101.3.4.2.3";

constexpr char kRsaSha256Uri[] = "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
constexpr char kGost2001Uri[] = "http://www.w3.org/2001/04/xmldsig-more#gostr34102001-gostr3411";
constexpr char kGost2012With256Uri[] =
    "urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-256";
constexpr char kGost2012With512Uri[] =
    "urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102012-gostr34112012-512";

// The first identifier of a digest is the one that we write.
constexpr struct {
  const char* uri;
  const char* oid;
} kDigestMethods[] = {
    {"http://www.w3.org/2000/09/xmldsig#sha1", kSha1},
    {"http://www.w3.org/2001/04/xmlenc#sha256", kSha256},
    {"http://www.w3.org/2001/04/xmldsig-more#sha384", kSha384},
    {"http://www.w3.org/2001/04/xmlenc#sha512", kSha512},
    {"http://www.w3.org/2001/04/xmldsig-more#gostr3411", szOID_GOST_HASH_94},
    {"urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr3411", szOID_GOST_HASH_94},
    {"urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-256", szOID_GOST_HASH_2012_256},
    {"urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34112012-512", szOID_GOST_HASH_2012_512},
};

// Each URI stands here once, so the order of the rows decides nothing: DefaultMethodsFor picks its
// rows by URI, not by position.
constexpr SignatureMethod kSignatureMethods[] = {
    {"http://www.w3.org/2000/09/xmldsig#rsa-sha1", Signing::kRsaKeyOid, kSha1},
    {kRsaSha256Uri, Signing::kRsaKeyOid, kSha256},
    {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha384", Signing::kRsaKeyOid, kSha384},
    {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha512", Signing::kRsaKeyOid, kSha512},
    {kGost2001Uri, szOID_GOST_KEY_2001, szOID_GOST_HASH_94},
    {"urn:ietf:params:xml:ns:cpxmlsec:algorithms:gostr34102001-gostr3411", szOID_GOST_KEY_2001,
     szOID_GOST_HASH_94},
    {kGost2012With256Uri, szOID_GOST_KEY_2012_256, szOID_GOST_HASH_2012_256},
    {kGost2012With512Uri, szOID_GOST_KEY_2012_512, szOID_GOST_HASH_2012_512},
};

}  // namespace

std::string DigestOidOf(std::string_view uri) {
  for (const auto& [known, oid] : kDigestMethods) {
    if (uri == known) return oid;
  }
  Throw(NTE_BAD_ALGID);
}

const SignatureMethod& SignatureMethodOf(std::string_view uri) {
  for (const SignatureMethod& method : kSignatureMethods) {
    if (uri == method.uri) return method;
  }
  Throw(NTE_BAD_ALGID);
}

const char* DigestUriOf(const std::string& oid) {
  // Two rows share szOID_GOST_HASH_94, and the scan stops at the first, so that digest is written
  // as xmldsig-more#gostr3411 while DigestOidOf reads both. Swapping the rows would change what
  // new documents say.
  for (const auto& [uri, known] : kDigestMethods) {
    if (oid == known) return uri;
  }
  Throw(NTE_BAD_ALGID);
}

DefaultMethods DefaultMethodsFor(PCCERT_CONTEXT certificate) {
  const std::string key = Signing::KeyAlgorithmOf(certificate);
  // Each URI here must also be in kSignatureMethods, or the lookup throws before the later ones
  // are tried. An RSA key matches at once and gives rsa-sha256 with xmlenc#sha256.
  for (const char* uri : {kRsaSha256Uri, kGost2001Uri, kGost2012With256Uri, kGost2012With512Uri}) {
    const SignatureMethod& method = SignatureMethodOf(uri);
    if (key == method.keyOid) return {method.uri, DigestUriOf(method.digestOid)};
  }
  Throw(NTE_BAD_ALGID);
}

void RequireSuits(const SignatureMethod& method, PCCERT_CONTEXT certificate) {
  // The digest plays no part: an RSA certificate suits all four RSA rows, from SHA-1 to SHA-512.
  Require(Signing::KeyAlgorithmOf(certificate) == method.keyOid, NTE_BAD_ALGID);
}

}  // namespace Dedidav::Xml
