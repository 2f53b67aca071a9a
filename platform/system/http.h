// Requests over http and https, or http alone. No other scheme is ever followed, not even by a
// redirect.
//
// Failures are thrown: ERROR_INVALID_NETNAME for a bad address, ERROR_CONNECTION_UNAVAIL,
// ERROR_TIMEOUT, ERROR_FILE_TOO_LARGE, and ERROR_BAD_NET_RESP for any status but 200.
//
// Within a call of a page, the time of each exchange comes out of the call's budget, and once that
// is spent ERROR_TIMEOUT is thrown without connecting. An address at which no server answered
// (none could be reached, or it let the whole time pass), or that answered a GET with 404, throws
// the same failure again, at once, for a minute, in the whole process, to requests of the same
// method.
#pragma once

#include <chrono>
#include <string>

#include "base/bytes.h"

namespace Dedidav::Platform {

constexpr std::chrono::seconds kDefaultHttpTime{15};

struct HttpLimits {
  std::size_t size;                                   // of the reply's body
  std::chrono::milliseconds time = kDefaultHttpTime;  // for the whole exchange
  bool httpOnly = false;                              // for the address and its redirects
};

Bytes HttpGet(const std::string& address, const HttpLimits& limits);
Bytes HttpPost(const std::string& address, std::string_view contentType, ByteView body,
               const HttpLimits& limits);

}  // namespace Dedidav::Platform
