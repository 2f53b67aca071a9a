#include "scanner/scanner.h"

#include "scanner/recognition.h"

namespace Dedidav::PKI::CAdES {
namespace {

WString FromLibrary(std::string_view text) { return ToWide(text, CP_THREAD_ACP); }

HRESULT SetText(std::string& member, std::string_view text) {
  return text.empty() ? E_INVALIDARG : Guard([&] { member = text; });
}

}  // namespace

CPPCadesIDScannerObject::CPPCadesIDScannerObject()
    : configPath_(ToNarrow(DefaultScannerConfigPath(), CP_THREAD_ACP)) {
  ScannerLibrary::Create(&handle_, errors_);
  const HRESULT asked = AttemptCode([&] { ScannerLibrary::IsReady(&handle_, &ready_, errors_); },
                                    [&] { DestroyScanner(); });  // no destructor will
  if (asked != S_OK) DestroyScanner();
  CheckHr(asked);
}

CPPCadesIDScannerObject::~CPPCadesIDScannerObject() { DestroyScanner(); }

void CPPCadesIDScannerObject::DestroyScanner() {
  while (!records_.empty()) records_.pop_front();
  Guard([&] { ScannerLibrary::Destroy(&handle_, errors_); });
}

HRESULT CPPCadesIDScannerObject::get_Version(WString* version) {
  return Guard([&] {
    ScannerText text{};
    ScannerLibrary::GetVersionText(text.data(), errors_);
    *version = FromLibrary(UpToZero(text));
  });
}

HRESULT CPPCadesIDScannerObject::SetConfigPath(std::string_view path) {
  return SetText(configPath_, path);
}

HRESULT CPPCadesIDScannerObject::SetDocumentTypes(std::string_view types) {
  return SetText(documentTypes_, types);
}

HRESULT CPPCadesIDScannerObject::ScanImage() {
  return Guard([&] {
    Require(!configPath_.empty(), OLE_E_BLANK);
    Require(ready_, kInvalidState);
    records_.emplace_back(handle_);
  });
}

HRESULT CPPCadesIDScannerObject::get_ImagesCount(int* count) const {
  *count = static_cast<int>(records_.size());
  return S_OK;
}

HRESULT CPPCadesIDScannerObject::ExportImage(int index, int slot, WString* text) {
  return Guard([&] {
    Require(index >= 0 && index < std::ssize(records_), E_INVALIDARG);
    *text = FromLibrary(records_[index].Export(slot));
  });
}

HRESULT CPPCadesIDScannerObject::RecognizeImage() {
  return Guard([&] {
    Require(!documentTypes_.empty(), OLE_E_BLANK);
    Recognize(configPath_, documentTypes_, records_, fields_, errors_);
  });
}

HRESULT CPPCadesIDScannerObject::get_StringFields(FieldsPtr* fields) const {
  *fields = fields_.strings;
  return S_OK;
}

HRESULT CPPCadesIDScannerObject::get_ForensicFields(FieldsPtr* fields) const {
  *fields = fields_.forensic;
  return S_OK;
}

HRESULT CPPCadesIDScannerObject::get_ImageFields(FieldsPtr* fields) const {
  *fields = fields_.images;
  return S_OK;
}

HRESULT CPPCadesIDScannerObject::GetSimilarityEstimation(const std::string& first,
                                                         const std::string& second,
                                                         WString* estimation) {
  return Guard([&] {
    ScannerText text{};
    ScannerLibrary::GetSimilarityEstimation(configPath_.c_str(), first.c_str(), second.c_str(),
                                            text.data(), errors_);
    *estimation = FromLibrary(UpToZero(text));
  });
}

}  // namespace Dedidav::PKI::CAdES
