#include "providers/reader_mode.h"

#include "enrollment/conventions.h"

namespace Dedidav::PKI::Enroll {

HRESULT CPPEnrollReaderMode::Initialize(const ReaderRecord& reader) {
  return Guard([&] {
    reader_ = reader;
    initialized_ = true;
  });
}

HRESULT CPPEnrollReaderMode::get_NickName(WString* name) const {
  return GetIfInitialized(initialized_, reader_.nickName, name);
}

HRESULT CPPEnrollReaderMode::get_Name(WString* name) const {
  return GetIfInitialized(initialized_, reader_.name, name);
}

HRESULT CPPEnrollReaderMode::get_Media(WString* media) const {
  return GetIfInitialized(initialized_, reader_.media, media);
}

HRESULT CPPEnrollReaderMode::get_CarrierFlags(DWORD* flags) const {
  return Guard([&] {
    Require(initialized_, OLE_E_BLANK);
    *flags = reader_.carrierFlags;  // never negative
  });
}

}  // namespace Dedidav::PKI::Enroll
