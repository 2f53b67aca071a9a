#include "providers/reader_mode.h"

namespace Dedidav::PKI::Enroll {

HRESULT CPPEnrollReaderMode::Initialize(const ReaderRecord& reader) {
  return Guard([&] {
    reader_ = reader;
    initialized_ = true;
  });
}

HRESULT CPPEnrollReaderMode::get_NickName(WString* name) const {
  return Guard([&] { *name = RequireReader().nickName; });
}

HRESULT CPPEnrollReaderMode::get_Name(WString* name) const {
  return Guard([&] { *name = RequireReader().name; });
}

HRESULT CPPEnrollReaderMode::get_Media(WString* media) const {
  return Guard([&] { *media = RequireReader().media; });
}

HRESULT CPPEnrollReaderMode::get_CarrierFlags(DWORD* flags) const {
  return Guard([&] { *flags = RequireReader().carrierFlags; });
}

const ReaderRecord& CPPEnrollReaderMode::RequireReader() const {
  Require(initialized_, OLE_E_BLANK);
  return reader_;
}

}  // namespace Dedidav::PKI::Enroll
