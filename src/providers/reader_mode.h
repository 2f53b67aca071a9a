#pragma once

#include "base/text.h"
#include "keys/reader_list.h"
#include "support/collection.h"

namespace Dedidav::PKI::Enroll {

// One smart-card reader as its provider describes it.
class CPPEnrollReaderMode {
 public:
  HRESULT Initialize(const ReaderRecord& reader);

  HRESULT get_NickName(WString* name) const;
  HRESULT get_Name(WString* name) const;
  HRESULT get_Media(WString* media) const;  // "NO_MEDIA" when nothing is inserted
  HRESULT get_CarrierFlags(DWORD* flags) const;

 private:
  bool initialized_ = false;
  ReaderRecord reader_;
};

using CPPEnrollReaderModes = CPPEnrollCollection<CPPEnrollReaderMode>;

// The names of the readers that hold a medium. A page cannot change the list.
class CPPEnrollReaders : public CPPEnrollCollection<WString> {};

}  // namespace Dedidav::PKI::Enroll
