// What every fuzz target shares: the entry point that libFuzzer, or the replay driver, calls, and
// the ways in which one input becomes the several arguments of a call.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.h"
#include "base/text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace Dedidav::Fuzz {

// Splits an input into `count` pieces: each but the last has a length of two bytes, high byte
// first, in front of it. What is missing is empty, so every input makes a call.
inline std::vector<ByteView> Pieces(ByteView input, std::size_t count) {
  std::vector<ByteView> pieces;
  while (pieces.size() + 1 < count) {
    const std::size_t length =
        input.size() < 2 ? 0 : std::min<std::size_t>((input[0] << 8 | input[1]), input.size() - 2);
    input = input.subspan(std::min<std::size_t>(2, input.size()));
    pieces.push_back(input.first(length));
    input = input.subspan(length);
  }
  pieces.push_back(input);
  return pieces;
}

// The first byte, as a choice among the module's options; it leaves the input.
inline BYTE TakeByte(ByteView& input) {
  if (input.empty()) return 0;
  const BYTE byte = input[0];
  input = input.subspan(1);
  return byte;
}

// As a page's text reaches the module: its UTF-8 bytes, bad sequences replaced.
inline WString WideText(ByteView input) {
  return ToWide({reinterpret_cast<const char*>(input.data()), input.size()});
}

inline std::string_view NarrowText(ByteView input) {
  return {reinterpret_cast<const char*>(input.data()), input.size()};
}

}  // namespace Dedidav::Fuzz
