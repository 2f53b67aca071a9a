#include "script/reader_watcher.h"

namespace Dedidav {

ReaderWatcher::ReaderWatcher()
    : library_(LoadLibraryExW(WIDE("Winscard.dll"), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) {
  Require(library_ && BindFunction(library_.get(), "SCardEstablishContext", establishContext_) &&
              BindFunction(library_.get(), "SCardReleaseContext", releaseContext_) &&
              BindFunction(library_.get(), "SCardListReadersA", listReaders_),
          SCARD_E_INVALID_HANDLE);
}

void ReaderWatcher::Start() {
  if (context_ == 0) CheckHr(establishContext_(SCARD_SCOPE_SYSTEM, nullptr, nullptr, &context_));
  CheckHr(MeasureReaderList(&startLength_));
}

bool ReaderWatcher::Changed() {
  DWORD length = 0;
  const HRESULT result = MeasureReaderList(&length);
  if (result == SCARD_E_SERVICE_STOPPED) ReleaseContext();
  return result != SCARD_S_SUCCESS || length != startLength_;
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
