#include "scanner/scanned_images.h"

namespace Dedidav::PKI::CAdES {

ScannedImageRecord::ScannedImageRecord(ScannerHandle scanner) {
  ScannerLibrary::GetImageFromScanner(&scanner, &images_[0], &images_[1], &images_[2], errors_);
}

ScannedImageRecord::~ScannedImageRecord() {
  Guard([&] {
    for (ScannerImage& image : images_) ScannerLibrary::ClearImage(&image, errors_);
  });
}

std::string ScannedImageRecord::Export(int slot) {
  Require(slot >= 0 && slot < std::ssize(images_), E_INVALIDARG);
  DWORD size = 0;
  ScannerLibrary::ExportImageGetSize(&images_[slot], &size, errors_);
  Require(size != 0, NTE_INTERNAL_ERROR);
  std::string text(size, '\0');  // with room for the terminator besides
  ScannerLibrary::ExportImage(&images_[slot], &size, text.data(), errors_);
  text.resize(UpToZero(text).size());
  return text;
}

}  // namespace Dedidav::PKI::CAdES
