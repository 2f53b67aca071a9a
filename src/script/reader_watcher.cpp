#include "script/reader_watcher.h"

#include <condition_variable>
#include <mutex>

namespace Dedidav {
namespace {

constexpr std::chrono::milliseconds kPollInterval(200);

// Answers false, at once, when it is stopped.
bool Pause(const std::stop_token& stop) {
  std::mutex mutex;
  std::unique_lock lock(mutex);
  std::condition_variable_any().wait_for(lock, stop, kPollInterval, [] { return false; });
  return !stop.stop_requested();
}

}  // namespace

ReaderWatcher::ReaderWatcher()
    : library_(LoadLibraryExW(WIDE("Winscard.dll"), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
  Require(library_ && BindFunction(library_.get(), "SCardEstablishContext", establishContext_) &&
              BindFunction(library_.get(), "SCardReleaseContext", releaseContext_) &&
              BindFunction(library_.get(), "SCardListReadersA", listReaders_),
          SCARD_E_INVALID_HANDLE);
}

bool ReaderWatcher::WaitForReaderChange(const std::stop_token& stop) {
  if (context_ == 0) CheckHr(establishContext_(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context_));
  DWORD startLength = 0;
  CheckHr(MeasureReaderList(&startLength));
  while (Pause(stop)) {
    DWORD length = 0;
    const HRESULT result = MeasureReaderList(&length);
    if (result == SCARD_E_SERVICE_STOPPED) ReleaseContext();
    if (result != SCARD_S_SUCCESS || length != startLength) return true;
  }
  return false;
}

HRESULT ReaderWatcher::MeasureReaderList(DWORD* length) {
  const HRESULT result = listReaders_(context_, nullptr, nullptr, length);
  if (result != SCARD_E_NO_READERS_AVAILABLE) return result;
  *length = 0;
  return SCARD_S_SUCCESS;
}

void ReaderWatcher::ReleaseContext() {
  if (context_ != 0) releaseContext_(std::exchange(context_, 0));
}

}  // namespace Dedidav
