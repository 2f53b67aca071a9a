#include "crypt32/content.h"

#include <tuple>

#include "base/file_time.h"
#include "crypt32/signed_records.h"

namespace Dedidav::Platform {
namespace {

constexpr char kSubjectKeyIdentifier[] = "2.5.29.14";
constexpr char kCrlNumber[] = "2.5.29.20";
constexpr char kDeltaCrlIndicator[] = "2.5.29.27";
constexpr char kIssuingDistributionPoint[] = "2.5.29.28";
constexpr char kAuthorityKeyIdentifier[] = "2.5.29.35";

template <class Info>
Record<Info> ReadRecord(ByteView encoded, Info (*read)(Der::Reader&, RecordWriter&)) {
  return BuildRecord<Info>([&](RecordWriter& out) {
    Info* const info = out.New<Info>();
    Der::Reader input(encoded);
    *info = read(input, out);
  });
}

// Empty when there is no such extension.
template <class Info>
ByteView ExtensionValue(const Info& info, const char* oid) {
  const CERT_EXTENSION* const extension = CertFindExtension(oid, info.cExtension, info.rgExtension);
  return extension ? AsBytes(extension->Value) : ByteView();
}

// An issuer may publish several CRLs side by side: under different keys, for different scopes
// (RFC 5280, 5.2.5), and as base and delta. None of these replaces another.
Bytes CrlIdentity(const CRL_INFO& crl) {
  return Der::Sequence({AsBytes(crl.Issuer),
                        Der::Octets(ExtensionValue(crl, kAuthorityKeyIdentifier)),
                        Der::Octets(ExtensionValue(crl, kIssuingDistributionPoint)),
                        Der::Boolean(!ExtensionValue(crl, kDeltaCrlIndicator).empty())});
}

// Dates count in seconds, so the number decides between two editions of one second. The encodings
// of positive integers sort as the integers do.
std::tuple<TimePoint, Bytes> EditionOf(const CRL_INFO& crl) {
  return {FromFileTime(crl.ThisUpdate), ToBytes(ExtensionValue(crl, kCrlNumber))};
}

// Nothing may follow the outer element: bytes after it would be neither kept nor checked, and the
// caller would not learn that part of what it gave was dropped.
Bytes WholeSequence(ByteView encoded) {
  Der::Reader reader(encoded);
  const ByteView sequence = reader.Read(Der::kSequence).encoded;
  reader.ExpectEnd();
  return ToBytes(sequence);
}

}  // namespace

Content::Content(ContentKind kind, ByteView encoded)
    : kind_(kind), encoded_(WholeSequence(encoded)) {
  thumbprint_ = Ossl::Digest(EVP_sha1(), encoded_);
  if (kind == ContentKind::kCertificate) {
    certificateInfo_ = ReadRecord(encoded_, DecodeCertificateInfo);
    identity_ = thumbprint_;
  } else {
    crlInfo_ = ReadRecord(encoded_, DecodeCrlInfo);
    identity_ = CrlIdentity(*crlInfo_);
  }
}

X509* Content::parsedCertificate() const {
  const std::lock_guard lock(parsing_);
  if (!parsedCertificate_) {
    parsedCertificate_ = Ossl::Parse<Ossl::Certificate>(d2i_X509, encoded_, CRYPT_E_ASN1_CORRUPT);
  }
  return parsedCertificate_.get();
}

// Without the extension, the first method of RFC 5280, 4.2.1.2.
Bytes Content::KeyIdentifier() const {
  const ByteView extension = ExtensionValue(*certificateInfo_, kSubjectKeyIdentifier);
  if (!extension.empty()) return Der::Reader(extension).ReadOctets();
  const CRYPT_BIT_BLOB& key = certificateInfo_->SubjectPublicKeyInfo.PublicKey;
  return Ossl::Digest(EVP_sha1(), {key.pbData, key.cbData});
}

X509_CRL* Content::parsedCrl() const {
  const std::lock_guard lock(parsing_);
  if (!parsedCrl_) {
    parsedCrl_ = Ossl::Parse<Ossl::Crl>(d2i_X509_CRL, encoded_, CRYPT_E_ASN1_CORRUPT);
  }
  return parsedCrl_.get();
}

std::strong_ordering Content::CompareEdition(const Content& other) const {
  return EditionOf(*crlInfo_) <=> EditionOf(*other.crlInfo_);
}

}  // namespace Dedidav::Platform
