#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "scanner/fields.h"
#include "scanner/scanned_images.h"

namespace Dedidav::PKI::CAdES {

// A scanner of identity documents, with all the images that it has taken. Whatever fails in the
// library gives NTE_INTERNAL_ERROR.
class CPPCadesIDScannerObject {
 public:
  using FieldsPtr = std::shared_ptr<CPPCadesIDScannerCollectionObject>;

  // Throws when the library cannot open the scanner, but not when that is only not ready.
  CPPCadesIDScannerObject();
  ~CPPCadesIDScannerObject();

  HRESULT get_Version(WString* version);

  // The library gets the page's bytes. An empty text is refused.
  HRESULT SetConfigPath(std::string_view path);
  HRESULT SetDocumentTypes(std::string_view types);

  HRESULT ScanImage();
  HRESULT get_ImagesCount(int* count) const;

  // `index` counts scans from 0.
  HRESULT ExportImage(int index, int slot, WString* text);

  // Reads all scans so far. The fields go after those of earlier runs.
  HRESULT RecognizeImage();
  HRESULT get_StringFields(FieldsPtr* fields) const;
  HRESULT get_ForensicFields(FieldsPtr* fields) const;
  HRESULT get_ImageFields(FieldsPtr* fields) const;

  HRESULT GetSimilarityEstimation(const std::string& first, const std::string& second,
                                  WString* estimation);

 private:
  void DestroyScanner();

  ScannerErrors errors_;
  ScannerHandle handle_ = 0;
  BOOL ready_ = FALSE;
  std::string configPath_;
  std::string documentTypes_;
  std::deque<ScannedImageRecord> records_;
  RecognizedFields fields_;
};

}  // namespace Dedidav::PKI::CAdES
