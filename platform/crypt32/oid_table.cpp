/*
 * Builds, once and on first use, the one table behind the lookups and enumerations of object
 * identifiers. The constant lists here supply part of it; digests, ciphers, keys and name
 * attributes come from the lists that other components use. Every row passes through Table's Add,
 * which stores the name and then an entry pointing to it, so the two containers must live and die
 * together. Rows are added in order of preference, because a search takes the first match. After
 * construction nothing changes, which is what lets callers hold pointers to entries.
 */
#include "crypt32/oid_table.h"

#include <deque>

#include "base/bytes.h"
#include "crypt32/name/attribute_types.h"
#include "provider/software/algorithms.h"

namespace Dedidav::Platform {
namespace {

// Where Windows knows an identifier too, the name is the one that pages know from there.
struct Name {
  const char* oid;
  const char* name;
  // Zero means that no algorithm number belongs to the identifier; a search by algorithm skips
  // such entries.
  ALG_ID algorithm = 0;
};

// A signature algorithm is a pair. The hash becomes the entry's Algid, and the key algorithm goes
// into its ExtraInfo.
struct Signature {
  const char* oid;
  const char* name;
  ALG_ID hash;
  ALG_ID key;
};

// The modes carry the number of their cipher. They are added after the ciphers themselves, so a
// search by that number meets a plain cipher's entry before any of these.
constexpr Name kCipherModes[] = {
    {szOID_GOST_2015_64_CTR_ACPKM, "Magma CTR-ACPKM", CALG_GOST_2015_64},
    {szOID_GOST_2015_64_CTR_ACPKM_OMAC, "Magma CTR-ACPKM-OMAC", CALG_GOST_2015_64},
    {szOID_GOST_2015_128_CTR_ACPKM, "Kuznyechik CTR-ACPKM", CALG_GOST_2015_128},
    {szOID_GOST_2015_128_CTR_ACPKM_OMAC, "Kuznyechik CTR-ACPKM-OMAC", CALG_GOST_2015_128},
};

constexpr Signature kSignatures[] = {
    {"1.2.840.113549.1.1.5", "sha1RSA", CALG_SHA1, CALG_RSA_SIGN},
    {"1.2.840.113549.1.1.4", "md5RSA", CALG_MD5, CALG_RSA_SIGN},
    {"1.2.840.113549.1.1.11", "sha256RSA", CALG_SHA_256, CALG_RSA_SIGN},
    {"1.2.840.113549.1.1.12", "sha384RSA", CALG_SHA_384, CALG_RSA_SIGN},
    {"1.2.840.113549.1.1.13", "sha512RSA", CALG_SHA_512, CALG_RSA_SIGN},
    {szOID_GOST_SIGNATURE_2001, "GOST R 34.11-94/34.10-2001", CALG_GOST_HASH_94,
     CALG_GOST_SIGN_2001},
    {szOID_GOST_SIGNATURE_2012_256, "GOST R 34.11-2012/34.10-2012 256-bit", CALG_GOST_HASH_2012_256,
     CALG_GOST_SIGN_2012_256},
    {szOID_GOST_SIGNATURE_2012_512, "GOST R 34.11-2012/34.10-2012 512-bit", CALG_GOST_HASH_2012_512,
     CALG_GOST_SIGN_2012_512},
};

constexpr Name kExtensionsAndAttributes[] = {
    // RFC 5280, and after it the forms of the drafts before it
    {"2.5.29.9", "Subject Directory Attributes"},
    {"2.5.29.14", "Subject Key Identifier"},
    {"2.5.29.15", "Key Usage"},
    {"2.5.29.16", "Private Key Usage Period"},
    {"2.5.29.17", "Subject Alternative Name"},
    {"2.5.29.18", "Issuer Alternative Name"},
    {"2.5.29.19", "Basic Constraints"},
    {"2.5.29.20", "CRL Number"},
    {"2.5.29.21", "CRL Reason Code"},
    {"2.5.29.27", "Delta CRL Indicator"},
    {"2.5.29.28", "Issuing Distribution Point"},
    {"2.5.29.30", "Name Constraints"},
    {"2.5.29.31", "CRL Distribution Points"},
    {"2.5.29.32", "Certificate Policies"},
    {"2.5.29.33", "Policy Mappings"},
    {"2.5.29.35", "Authority Key Identifier"},
    {"2.5.29.36", "Policy Constraints"},
    {"2.5.29.37", "Enhanced Key Usage"},
    {"2.5.29.46", "Freshest CRL"},
    {"2.5.29.54", "Inhibit Any Policy"},
    {"1.3.6.1.5.5.7.1.1", "Authority Information Access"},
    {"1.3.6.1.5.5.7.1.11", "Subject Information Access"},
    {"1.3.6.1.5.5.7.2.1", "CPS"},
    {"1.3.6.1.5.5.7.2.2", "User Notice"},
    {"1.3.6.1.5.5.7.48.1", "On-line Certificate Status Protocol"},
    {"1.3.6.1.5.5.7.48.1.5", "OCSP No Revocation Checking"},
    {"1.3.6.1.5.5.7.48.2", "Certification Authority Issuer"},
    {"2.5.29.1", "Authority Key Identifier"},
    {"2.5.29.2", "Key Attributes"},
    {"2.5.29.3", "Certificate Policies"},
    {"2.5.29.4", "Key Usage Restriction"},
    {"2.5.29.5", "Policy Mappings"},
    {"2.5.29.7", "Subject Alternative Name"},
    {"2.5.29.8", "Issuer Alternative Name"},
    {"2.5.29.10", "Basic Constraints"},

    // PKCS #9
    {"1.2.840.113549.1.9.3", "Content Type"},
    {"1.2.840.113549.1.9.4", "Message Digest"},
    {"1.2.840.113549.1.9.5", "Signing Time"},
    {"1.2.840.113549.1.9.6", "Counter Sign"},
    {"1.2.840.113549.1.9.7", "Challenge Password"},
    {"1.2.840.113549.1.9.14", "Certificate Extensions"},
    {"1.2.840.113549.1.9.15", "SMIME Capabilities"},

    // Windows' certificate services
    {"1.3.6.1.4.1.311.13.2.1", "Enrollment Name Value Pair"},
    {"1.3.6.1.4.1.311.13.2.2", "Enrollment CSP"},
    {"1.3.6.1.4.1.311.13.2.3", "OS Version"},
    {"1.3.6.1.4.1.311.20.2", "Certificate Template Name"},
    {"1.3.6.1.4.1.311.20.2.3", "Principal Name"},
    {"1.3.6.1.4.1.311.21.1", "CA Version"},
    {"1.3.6.1.4.1.311.21.7", "Certificate Template Information"},
    {"1.3.6.1.4.1.311.21.10", "Application Policies"},
    {"1.3.6.1.4.1.311.21.11", "Application Policy Mappings"},
    {"1.3.6.1.4.1.311.21.12", "Application Policy Constraints"},
    {"1.3.6.1.4.1.311.21.20", "Client Information"},

    // RFC 9215
    {"1.2.643.100.111", "Subject Sign Tool"},
    {"1.2.643.100.112", "Issuer Sign Tool"},
    {"1.2.643.100.114", "Identification Kind"},
};

constexpr Name kKeyUsages[] = {
    {"2.5.29.37.0", "Any Purpose"},
    {"1.3.6.1.5.5.7.3.1", "Server Authentication"},
    {"1.3.6.1.5.5.7.3.2", "Client Authentication"},
    {"1.3.6.1.5.5.7.3.3", "Code Signing"},
    {"1.3.6.1.5.5.7.3.4", "Secure Email"},
    {"1.3.6.1.5.5.7.3.5", "IP security end system"},
    {"1.3.6.1.5.5.7.3.6", "IP security tunnel termination"},
    {"1.3.6.1.5.5.7.3.7", "IP security user"},
    {"1.3.6.1.5.5.7.3.8", "Time Stamping"},
    {"1.3.6.1.5.5.7.3.9", "OCSP Signing"},
    {"1.3.6.1.4.1.311.10.3.4", "Encrypting File System"},
    {"1.3.6.1.4.1.311.10.3.4.1", "File Recovery"},
    {"1.3.6.1.4.1.311.10.3.10", "Qualified Subordination"},
    {"1.3.6.1.4.1.311.10.3.11", "Key Recovery"},
    {"1.3.6.1.4.1.311.10.3.12", "Document Signing"},
    {"1.3.6.1.4.1.311.10.5.1", "Digital Rights"},
    {"1.3.6.1.4.1.311.20.2.1", "Certificate Request Agent"},
    {"1.3.6.1.4.1.311.20.2.2", "Smart Card Logon"},
};

constexpr Name kPolicies[] = {
    {"2.5.29.32.0", "All issuance policies"},

    // RFC 9215
    {"1.2.643.100.113.1", "Sign Tool Class KC1"},
    {"1.2.643.100.113.2", "Sign Tool Class KC2"},
    {"1.2.643.100.113.3", "Sign Tool Class KC3"},
    {"1.2.643.100.113.4", "Sign Tool Class KB1"},
    {"1.2.643.100.113.5", "Sign Tool Class KB2"},
    {"1.2.643.100.113.6", "Sign Tool Class KA1"},
};

// The entries hold bare pointers: to names in this object, and to identifiers and key numbers in
// static data. A copy would still point into the names of the original.
class Table {
 public:
  // The order of these steps is the order of the table, and so the precedence in a search over all
  // groups.
  Table() {
    AddAlgorithms();
    for (const NameAttributeType& type : NameAttributeTypes()) {
      // Each of those views is of a whole literal, and so ends with a zero.
      Add(CRYPT_RDN_ATTR_OID_GROUP_ID, type.oid.data(), WString(type.key));
      // An alias gets an entry of its own with the same identifier. A search by name finds either
      // one, while a search by identifier gives the key, which was added first.
      if (!type.alias.empty())
        Add(CRYPT_RDN_ATTR_OID_GROUP_ID, type.oid.data(), WString(type.alias));
    }
    AddNames(CRYPT_EXT_OR_ATTR_OID_GROUP_ID, kExtensionsAndAttributes);
    AddNames(CRYPT_ENHKEY_USAGE_OID_GROUP_ID, kKeyUsages);
    AddNames(CRYPT_POLICY_OID_GROUP_ID, kPolicies);
  }

  // The span stays valid because nothing is added once the constructor is done; a later Add could
  // move the entries.
  std::span<const CRYPT_OID_INFO> entries() const { return entries_; }

 private:
  void AddAlgorithms() {
    for (const DigestAlgorithm& digest : DigestAlgorithms()) {
      Add(CRYPT_HASH_ALG_OID_GROUP_ID, digest.oid, ToWide(digest.name), digest.id);
    }
    for (const CipherAlgorithm& cipher : CipherAlgorithms()) {
      Add(CRYPT_ENCRYPT_ALG_OID_GROUP_ID, cipher.oid, ToWide(cipher.name), cipher.id);
    }
    AddNames(CRYPT_ENCRYPT_ALG_OID_GROUP_ID, kCipherModes);
    for (const KeyAlgorithm& key : KeyAlgorithms()) {
      // One key algorithm gives two entries with the same identifier and name, which the key-kind
      // flags of a search tell apart. Without flags, a search by identifier gives the signature
      // one.
      for (const ALG_ID id : {key.signatureId, key.exchangeId}) {
        Add(CRYPT_PUBKEY_ALG_OID_GROUP_ID, key.oid, ToWide(key.name), id);
      }
    }
    // The loop must go by reference: the blob in ExtraInfo points at the key number in the static
    // array, and a loop copy would be gone after its pass.
    for (const Signature& signature : kSignatures) {
      Add(CRYPT_SIGN_ALG_OID_GROUP_ID, signature.oid, ToWide(signature.name), signature.hash)
          .ExtraInfo = AsBlob(BytesOf(signature.key));
    }
  }

  void AddNames(DWORD group, std::span<const Name> names) {
    for (const auto& [oid, name, algorithm] : names) Add(group, oid, ToWide(name), algorithm);
  }

  // The returned reference holds only until the next Add, which may reallocate the vector. The
  // identifier is kept as a pointer, so it must outlive the table.
  CRYPT_OID_INFO& Add(DWORD group, const char* oid, WString name, ALG_ID algorithm = 0) {
    // The pointer is taken from the string in its final place. A short string keeps its characters
    // inside the object, so a pointer taken before the move would not follow them.
    const LPCWSTR keptName = names_.emplace_back(std::move(name)).c_str();
    // The number in inner braces sets Algid, the first member of the union. ExtraInfo starts out
    // empty, and only signatures fill it.
    entries_.push_back({sizeof(CRYPT_OID_INFO), oid, keptName, group, {algorithm}, {}});
    return entries_.back();
  }

  std::deque<WString> names_;  // which, unlike a vector, leaves its elements where they are
  // This one may move its elements while it grows, since no pointer to an entry is handed out
  // before the table is complete.
  std::vector<CRYPT_OID_INFO> entries_;
};

}  // namespace

std::span<const CRYPT_OID_INFO> OidTable() {
  // The language runs this initialization once, even if several threads arrive together. The table
  // then lasts until the program exits, so entries given to callers need no freeing.
  static const Table table;
  return table.entries();
}

}  // namespace Dedidav::Platform
