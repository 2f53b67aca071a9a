// Notices when a smart-card reader comes or goes.
#pragma once

#include <windows.h>

#include <winscard.h>

#include "support/module.h"

namespace Dedidav {

class ReaderWatcher {
 public:
  // Throws SCARD_E_INVALID_HANDLE on a machine without a smart-card resource manager.
  ReaderWatcher();
  ReaderWatcher(const ReaderWatcher&) = delete;
  ReaderWatcher& operator=(const ReaderWatcher&) = delete;
  ~ReaderWatcher() { ReleaseContext(); }

  // Lists the readers, as the start against which a change is seen. Throws when they cannot be
  // listed.
  void Start();

  // Lists the readers again. A failure counts as a change, since Windows stops the service with
  // its last reader.
  bool Changed();

 private:
  // The length of the list of names is all that is compared.
  HRESULT MeasureReaderList(DWORD* length);
  void ReleaseContext();

  LibraryHandle library_;
  decltype(&SCardEstablishContext) establishContext_ = nullptr;
  decltype(&SCardReleaseContext) releaseContext_ = nullptr;
  decltype(&SCardListReadersA) listReaders_ = nullptr;
  SCARDCONTEXT context_ = 0;
  DWORD startLength_ = 0;
};

}  // namespace Dedidav
