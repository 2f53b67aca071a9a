// The header of an enveloped CMS message (RFC 5652, 6.1): all of it that comes before the content,
// read as it comes.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "base/der.h"

namespace Dedidav::Platform {

// The elements of the header, in the order in which they come.
enum class HeaderField {
  kContentInfo,
  kContentType,
  kContent,
  kEnvelopedData,
  kVersion,
  kOriginatorInfo,
  kRecipientInfos,
  kEncryptedContentInfo,
  kEncryptedContentType,
  kContentEncryptionAlgorithm,
};

constexpr std::size_t kHeaderFields = std::size_t(HeaderField::kContentEncryptionAlgorithm) + 1;

// Each call is given what has come of the message, from its first byte, and goes on from the
// element at which the last one stopped: a header that comes in small pieces is read once.
class EnvelopedHeader {
 public:
  // True once the whole header has come. Throws CRYPT_E_INVALID_MSG_TYPE for another content type,
  // CRYPT_E_ASN1_BADTAG for an element missing or out of place.
  bool Read(ByteView message);

  // What has been read of one element: the whole of it, or the tag and length octets of one that
  // holds those after it; empty for one that is absent. The view points into `message`.
  ByteView Taken(ByteView message, HeaderField field) const;

  // Where the content starts, once the header has come.
  std::size_t size() const { return at_; }

  // Where each of the structures that enclose the content ends in the message, outermost first;
  // nothing for an indefinite length.
  const std::vector<std::optional<std::size_t>>& enclosing() const { return enclosing_; }

 private:
  struct Span {
    std::size_t at = 0;
    std::size_t size = 0;
  };

  bool Take(ByteView message);

  std::size_t step_ = 0;   // the next element to be read
  std::size_t at_ = 0;     // where it starts
  Der::ElementWalk walk_;  // through it, as far as it has come
  std::array<Span, kHeaderFields> taken_{};
  std::vector<std::optional<std::size_t>> enclosing_;
};

}  // namespace Dedidav::Platform
