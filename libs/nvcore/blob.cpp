/*
 * Reverses a blob in place and fills one from hexadecimal text, parsed completely before the old
 * bytes are replaced.
 */
#include "nvcore/nvcore.h"

namespace Dedidav {

void CBlob::reverse() { std::reverse(bytes_.begin(), bytes_.end()); }

void CBlob::readFromHexString(std::string_view text) {
  std::optional<Bytes> bytes = FromHex(text);
  Require(bytes.has_value(), E_INVALIDARG);
  bytes_ = std::move(*bytes);
}

}  // namespace Dedidav
