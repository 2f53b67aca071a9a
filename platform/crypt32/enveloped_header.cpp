#include "crypt32/enveloped_header.h"

#include <iterator>

namespace Dedidav::Platform {
namespace {

enum class Form {
  kEnclosing,  // a structure that holds the steps after it: only its tag and length are read
  kRequired,   // refused once the header has come, where another element stood in its place
  kOptional,
};

struct Step {
  HeaderField field;
  Der::Tag tag;
  Form form;
  void (*check)(ByteView element) = nullptr;  // sees the element before it is taken
};

void RequireEnvelopedData(ByteView contentType) {
  Require(!contentType.empty() && Der::Reader(contentType).ReadOid() == szOID_RSA_envelopedData,
          CRYPT_E_INVALID_MSG_TYPE);
}

void RequirePresent(ByteView element) { Require(!element.empty(), CRYPT_E_ASN1_BADTAG); }

// ContentInfo ::= SEQUENCE { contentType ContentType, content [0] EXPLICIT EnvelopedData }
// EnvelopedData ::= SEQUENCE { version CMSVersion,
//   originatorInfo [0] IMPLICIT OriginatorInfo OPTIONAL, recipientInfos SET OF RecipientInfo,
//   encryptedContentInfo EncryptedContentInfo,
//   unprotectedAttrs [1] IMPLICIT UnprotectedAttributes OPTIONAL }
// EncryptedContentInfo ::= SEQUENCE { contentType ContentType,
//   contentEncryptionAlgorithm ContentEncryptionAlgorithmIdentifier,
//   encryptedContent [0] IMPLICIT EncryptedContent OPTIONAL }
// The header ends before the encryptedContent: that and the unprotectedAttrs are read by whoever
// streams the content.
constexpr Step kSteps[] = {
    {HeaderField::kContentInfo, Der::kSequence, Form::kEnclosing},
    {HeaderField::kContentType, Der::kOid, Form::kRequired, RequireEnvelopedData},
    {HeaderField::kContent, Der::Context(0), Form::kEnclosing},
    {HeaderField::kEnvelopedData, Der::kSequence, Form::kEnclosing},
    {HeaderField::kVersion, Der::kInteger, Form::kRequired},
    {HeaderField::kOriginatorInfo, Der::Context(0), Form::kOptional},
    {HeaderField::kRecipientInfos, Der::kSet, Form::kRequired, RequirePresent},
    {HeaderField::kEncryptedContentInfo, Der::kSequence, Form::kEnclosing},
    {HeaderField::kEncryptedContentType, Der::kOid, Form::kRequired},
    {HeaderField::kContentEncryptionAlgorithm, Der::kSequence, Form::kRequired},
};

constexpr bool InFieldOrder() {
  for (std::size_t i = 0; i < std::size(kSteps); ++i) {
    if (kSteps[i].field != HeaderField(i)) return false;
  }
  return std::size(kSteps) == kHeaderFields;
}
static_assert(InFieldOrder(), "the fields of the header are its steps");

}  // namespace

bool EnvelopedHeader::Read(ByteView message) {
  while (step_ < std::size(kSteps)) {
    if (!Take(message)) return false;
  }
  for (const Step& step : kSteps) {
    if (step.form == Form::kRequired) RequirePresent(Taken(message, step.field));
  }
  return true;
}

ByteView EnvelopedHeader::Taken(ByteView message, HeaderField field) const {
  const Span& span = taken_[std::size_t(field)];
  return message.subspan(span.at, span.size);
}

// Takes the next step once all of its element has come.
bool EnvelopedHeader::Take(ByteView message) {
  const Step& step = kSteps[step_];
  const ByteView rest = message.subspan(at_);
  std::size_t size = 0;
  if (step.form == Form::kEnclosing) {
    const std::optional<Der::Header> header = walk_.HeaderIn(rest);
    if (!header) return false;
    Require(header->tag == step.tag, CRYPT_E_ASN1_BADTAG);
    size = header->size;
    enclosing_.push_back(header->length ? std::optional(at_ + size + *header->length)
                                        : std::nullopt);
  } else {
    if (rest.empty()) return false;
    if (rest.front() == step.tag) {
      const std::optional<std::size_t> found = walk_.SizeIn(rest);
      if (!found) return false;
      size = *found;
    }
    if (step.check != nullptr) step.check(rest.first(size));
  }
  taken_[step_] = {at_, size};
  at_ += size;
  walk_ = {};
  ++step_;
  return true;
}

}  // namespace Dedidav::Platform
