#include "cms/signed_data.h"

namespace Dedidav::Cms {
namespace {

constexpr Der::Tag kContentTag = Der::Context(0);
constexpr Der::Tag kCertificatesTag = Der::Context(0);
constexpr Der::Tag kCrlsTag = Der::Context(1);

// What a message needs that has content other than data, or a signer named by key identifier.
constexpr DWORD kExtendedVersion = 3;

void ReadContentPiece(Der::Reader& reader, int depth, Content& content) {
  if (reader.NextIs(Der::kOctetString)) return content.push_back(reader.Read().content);
  Require(depth < Der::kMaxNesting, CRYPT_E_ASN1_CORRUPT);
  for (Der::Reader pieces = reader.Enter(Der::kOctetString | Der::kConstructed); !pieces.AtEnd();) {
    ReadContentPiece(pieces, depth + 1, content);
  }
}

// EncapsulatedContentInfo ::= SEQUENCE {
//   eContentType OBJECT IDENTIFIER,
//   eContent [0] EXPLICIT OCTET STRING OPTIONAL }
void ReadEncapsulatedContent(Der::Reader fields, SignedData& message) {
  message.contentType = fields.ReadOid();
  if (!fields.AtEnd()) {
    Der::Reader octets = fields.Enter(kContentTag);
    ReadContentPiece(octets, 0, message.content.emplace());
    octets.ExpectEnd();
  }
  fields.ExpectEnd();
}

std::size_t SizeOf(const Content& content) {
  std::size_t size = 0;
  for (const ByteView piece : content) size += piece.size();
  return size;
}

// An encoding with a gap for the content. It grows from the inside out, and the content is copied
// only once, at the very end.
struct Frame {
  Bytes head;
  std::size_t gap = 0;
  Bytes tail;

  std::size_t size() const { return head.size() + gap + tail.size(); }
  void Prepend(const Bytes& field) { head.insert(head.begin(), field.begin(), field.end()); }
  void Wrap(Der::Tag tag) { Prepend(Der::EncodeHeader(tag, size())); }
};

Frame FrameOf(const SignedData& message) {
  Frame frame;
  if (message.content) {
    frame.gap = SizeOf(*message.content);
    frame.Wrap(Der::kOctetString);
    frame.Wrap(kContentTag);
  }
  frame.Prepend(Der::Oid(message.contentType));
  frame.Wrap(Der::kSequence);

  std::vector<Bytes> algorithms;
  for (const Algorithm& algorithm : message.digestAlgorithms) {
    algorithms.push_back(Encode(algorithm));
  }
  frame.Prepend(Der::SetOf(std::move(algorithms)));
  frame.Prepend(Der::Integer(message.version));
  if (!message.certificates.empty()) {
    Append(frame.tail, Der::EncodeList(kCertificatesTag, message.certificates));
  }
  if (!message.crls.empty()) Append(frame.tail, Der::EncodeList(kCrlsTag, message.crls));
  Append(frame.tail, Der::EncodeList(Der::kSet, message.signers));
  frame.Wrap(Der::kSequence);

  frame.Wrap(kContentTag);
  frame.Prepend(Der::Oid(kSignedDataOid));
  frame.Wrap(Der::kSequence);
  return frame;
}

}  // namespace

Bytes Join(const Content& content) {
  Bytes joined;
  joined.reserve(SizeOf(content));
  for (const ByteView piece : content) Append(joined, piece);
  return joined;
}

// ContentInfo ::= SEQUENCE { contentType OBJECT IDENTIFIER, content [0] EXPLICIT SignedData }
//
// SignedData ::= SEQUENCE {
//   version INTEGER,
//   digestAlgorithms SET OF AlgorithmIdentifier,
//   encapContentInfo EncapsulatedContentInfo,
//   certificates [0] IMPLICIT SET OF CertificateChoices OPTIONAL,
//   crls [1] IMPLICIT SET OF RevocationInfoChoice OPTIONAL,
//   signerInfos SET OF SignerInfo }
//
// Nothing may follow the ContentInfo, which ends, if its length is indefinite, with its
// end-of-contents octets.
SignedData ParseSignedData(ByteView message) {
  Der::Reader whole(message);
  Der::Reader contentInfo = whole.Enter();
  whole.ExpectEnd();
  Require(contentInfo.ReadOid() == kSignedDataOid, CRYPT_E_INVALID_MSG_TYPE);
  Der::Reader fields = contentInfo.Enter(kContentTag).Enter();
  contentInfo.ExpectEnd();

  SignedData data;
  data.version = static_cast<DWORD>(fields.ReadInteger());
  for (Der::Reader algorithms = fields.Enter(Der::kSet); !algorithms.AtEnd();) {
    data.digestAlgorithms.push_back(ReadAlgorithm(algorithms));
  }
  ReadEncapsulatedContent(fields.Enter(), data);
  if (fields.NextIs(kCertificatesTag)) data.certificates = ReadAll(fields.Enter(kCertificatesTag));
  if (fields.NextIs(kCrlsTag)) data.crls = ReadAll(fields.Enter(kCrlsTag));
  data.signers = ReadAll(fields.Enter(Der::kSet));
  fields.ExpectEnd();
  return data;
}

Bytes Encode(const SignedData& message) {
  const Frame frame = FrameOf(message);
  Content pieces = message.content.value_or(Content());
  pieces.insert(pieces.begin(), frame.head);
  pieces.push_back(frame.tail);
  return Join(pieces);
}

std::size_t EncodedSize(const SignedData& message) { return FrameOf(message).size(); }

void AddSigner(SignedData& message, const SignerInfo& signer) {
  message.signers.push_back(Encode(signer));
  if (std::ranges::count(message.digestAlgorithms, signer.digestAlgorithm.oid, &Algorithm::oid) ==
      0) {
    message.digestAlgorithms.push_back(signer.digestAlgorithm);
  }
  if (signer.id.keyId || message.contentType != kDataOid) {
    message.version = std::max(message.version, kExtendedVersion);
  }
}

SignerInfo SignerAt(const SignedData& message, DWORD index) {
  Require(index < message.signers.size(), CRYPT_E_INVALID_INDEX);
  return ParseSignerInfo(message.signers[index]);
}

std::vector<ByteView> X509Only(const std::vector<Bytes>& choices) {
  std::vector<ByteView> plain;
  for (const Bytes& choice : choices) {
    if (Der::Reader(choice).NextIs(Der::kSequence)) plain.push_back(choice);
  }
  return plain;
}

}  // namespace Dedidav::Cms
