#include "system/http.h"

#include <curl/curl.h>

#include <map>
#include <mutex>

#include "base/handle.h"
#include "base/network_budget.h"
#include "system/loaded_library.h"

namespace Dedidav::Platform {
namespace {

constexpr long kMaxRedirects = 5;
constexpr long kStatusOk = 200;
constexpr long kStatusNotFound = 404;

// libcurl brings some thirty libraries with it and most processes never fetch anything, so it is
// loaded on first use.
struct Curl {
  Curl() { Require(global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK, E_FAIL); }

  const LoadedLibrary library_{"libcurl.so.4"};
#define CURL_FUNCTION(name) \
  decltype(curl_##name)* const name = library_.Bind<decltype(curl_##name)>("curl_" #name)
  CURL_FUNCTION(global_init);
  CURL_FUNCTION(easy_init);
  CURL_FUNCTION(easy_setopt);
  CURL_FUNCTION(easy_perform);
  CURL_FUNCTION(easy_getinfo);
  CURL_FUNCTION(easy_cleanup);
  CURL_FUNCTION(slist_append);
  CURL_FUNCTION(slist_free_all);
#undef CURL_FUNCTION
};

void CloseSession(CURL* session) { Opened<Curl>().easy_cleanup(session); }
void FreeHeaders(curl_slist* headers) { Opened<Curl>().slist_free_all(headers); }

HRESULT ErrorOf(CURLcode code) {
  switch (code) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return ERROR_INVALID_NETNAME;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_TIMEOUT;
    case CURLE_WRITE_ERROR:
    case CURLE_FILESIZE_EXCEEDED:
      return ERROR_FILE_TOO_LARGE;
    case CURLE_TOO_MANY_REDIRECTS:
      return ERROR_BAD_NET_RESP;
    default:
      return ERROR_CONNECTION_UNAVAIL;
  }
}

class Request {
 public:
  Request(const std::string& address, const HttpLimits& limits) : maxSize_(limits.size) {
    Require(bool(session_), E_OUTOFMEMORY);
    Require(address.find('\0') == address.npos, HRESULT_FROM_WIN32(ERROR_INVALID_NETNAME));
    Set(CURLOPT_URL, address.c_str());
    Set(CURLOPT_PROTOCOLS_STR, limits.httpOnly ? "http" : "http,https");  // redirects included
    Set(CURLOPT_FOLLOWLOCATION, 1L);
    Set(CURLOPT_MAXREDIRS, kMaxRedirects);
    Set(CURLOPT_TIMEOUT_MS, static_cast<long>(limits.time.count()));
    Set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.size));  // if it is announced
    Set(CURLOPT_NOSIGNAL, 1L);  // the signals are the browser's
    Set(CURLOPT_WRITEFUNCTION, &Receive);
    Set(CURLOPT_WRITEDATA, this);
  }
  Request(Request&&) = delete;

  void SetBody(std::string_view contentType, ByteView body) {
    const std::string header = std::string("Content-Type: ").append(contentType);
    headers_.reset(curl_.slist_append(nullptr, header.c_str()));
    Require(bool(headers_), E_OUTOFMEMORY);
    Set(CURLOPT_HTTPHEADER, headers_.get());
    Set(CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    Set(CURLOPT_COPYPOSTFIELDS, body.data());
    Set(CURLOPT_POSTREDIR, long{CURL_REDIR_POST_301 | CURL_REDIR_POST_302});
  }

  Bytes Perform() {
    result_ = curl_.easy_perform(session_.get());
    Require(result_ == CURLE_OK, HRESULT_FROM_WIN32(ErrorOf(result_)));
    curl_.easy_getinfo(session_.get(), CURLINFO_RESPONSE_CODE, &status_);
    Require(status_ == kStatusOk, HRESULT_FROM_WIN32(ERROR_BAD_NET_RESP));
    return std::move(reply_);
  }

  // A GET carries nothing but its address, so the server would say the same to anyone who asked
  // it: unlike a status for a POST, it cannot be the asker's doing.
  bool FoundNothingAt() const { return status_ == kStatusNotFound; }

  // Whether the server could not be reached at all, or left the whole time unanswered: what no
  // request can bring about at a healthy server. A status or a size refusal may be the asker's
  // doing, as when a page sends a time-stamp query to an authority's CRL address.
  bool FoundNoServer() const {
    switch (result_) {
      case CURLE_COULDNT_RESOLVE_PROXY:
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_CONNECT:
      case CURLE_OPERATION_TIMEDOUT:
        return true;
      default:
        return false;
    }
  }

 private:
  template <class Value>
  void Set(CURLoption option, Value value) {
    Require(curl_.easy_setopt(session_.get(), option, value) == CURLE_OK, E_FAIL);
  }

  // libcurl ends the transfer when the write callback takes less than was offered, so a body past
  // the size limit is refused whether or not its size was announced.
  static std::size_t Receive(char* data, std::size_t, std::size_t size, void* context) {
    auto& self = *static_cast<Request*>(context);
    if (size > self.maxSize_ - self.reply_.size()) return 0;
    return Guard([&] { Append(self.reply_, AsBytes(std::string_view(data, size))); }) == S_OK ? size
                                                                                              : 0;
  }

  const Curl& curl_ = Opened<Curl>();
  Handle<curl_slist*, FreeHeaders> headers_;
  Handle<CURL*, CloseSession> session_{curl_.easy_init()};
  std::size_t maxSize_;
  Bytes reply_;
  CURLcode result_ = CURLE_OK;
  long status_ = 0;  // of the last reply, after the redirects
};

// A page can name one silent server in every signature of a message, or in each of its calls.
// Failures are kept by method and address, so that what a page posts to an address says nothing
// about what others get from it.
class FailedAddresses {
 public:
  using Key = std::pair<std::string_view, std::string>;

  std::optional<HRESULT> Find(const Key& key) {
    const std::lock_guard lock(mutex_);
    const auto found = failures_.find(key);
    if (found == failures_.end()) return std::nullopt;
    if (found->second.until > Clock::now()) return found->second.failure;
    failures_.erase(found);
    return std::nullopt;
  }

  void Keep(const Key& key, HRESULT failure) {
    const Clock::time_point now = Clock::now();
    const std::lock_guard lock(mutex_);
    std::erase_if(failures_, [&](const auto& entry) { return entry.second.until <= now; });
    failures_[key] = {failure, now + kMemory};
  }

 private:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::minutes kMemory{1};

  struct Failure {
    HRESULT failure;
    Clock::time_point until;
  };

  std::mutex mutex_;
  std::map<Key, Failure> failures_;
};

FailedAddresses& ProcessFailures() {
  static FailedAddresses failures;
  return failures;
}

// An address that found no server, or nothing to GET, is not asked again for a while, and the wait
// is cut to what is left of the call's time. A server that was given less than its full time has
// not been proved silent.
template <class Prepare>
Bytes Exchange(std::string_view method, const std::string& address, HttpLimits limits,
               Prepare prepare) {
  FailedAddresses& failed = ProcessFailures();
  const FailedAddresses::Key key{method, address};
  if (const std::optional<HRESULT> failure = failed.Find(key)) Throw(*failure);
  const std::optional<std::chrono::milliseconds> left = NetworkTimeLeft();
  const bool isCut = left && *left < limits.time;
  if (isCut) limits.time = *left;
  Require(limits.time.count() > 0, HRESULT_FROM_WIN32(ERROR_TIMEOUT));

  ChargeWork(Work::kRequest);
  Request request(address, limits);
  prepare(request);
  Bytes reply;
  HRESULT result = S_OK;
  {
    const NetworkWait wait;
    result = Attempt([&] { reply = request.Perform(); }).result();
  }
  if ((request.FoundNoServer() && !(isCut && result == HRESULT_FROM_WIN32(ERROR_TIMEOUT))) ||
      (method == "GET" && request.FoundNothingAt())) {
    failed.Keep(key, result);
  }
  CheckHr(result);
  CreditRead(reply.size());  // what the call fetched is what it read
  return reply;
}

}  // namespace

Bytes HttpGet(const std::string& address, const HttpLimits& limits) {
  return Exchange("GET", address, limits, [](Request&) {});
}

Bytes HttpPost(const std::string& address, std::string_view contentType, ByteView body,
               const HttpLimits& limits) {
  return Exchange("POST", address, limits,
                  [&](Request& request) { request.SetBody(contentType, body); });
}

}  // namespace Dedidav::Platform
