// The readers that a GOST provider sees.
#pragma once

#include <vector>

#include "base/crypt_calls.h"

namespace Dedidav {

struct ReaderRecord {
  WString nickName;
  WString name;
  WString media;  // this and the next only with CRYPT_READER_MEDIA
  BYTE carrierFlags = 0;
};

// `flags` go to PP_ENUMREADERS. A provider without readers throws ERROR_NO_MORE_ITEMS. Fields that
// a record is too short for are empty.
std::vector<ReaderRecord> ListReaders(HCRYPTPROV provider, DWORD flags = 0);

}  // namespace Dedidav
