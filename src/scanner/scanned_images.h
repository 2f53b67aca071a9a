#pragma once

#include <array>

#include "scanner/scanner_library.h"

namespace Dedidav::PKI::CAdES {

// The three images of one scan, which the library keeps for as long as this lives. It throws.
class ScannedImageRecord {
 public:
  using Images = std::array<ScannerImage, 3>;

  // Scans.
  explicit ScannedImageRecord(ScannerHandle scanner);
  ScannedImageRecord(const ScannedImageRecord&) = delete;
  ScannedImageRecord& operator=(const ScannedImageRecord&) = delete;
  ~ScannedImageRecord();

  const Images& images() const { return images_; }

  // The image of slot 0, 1 or 2, as the text that the library makes of it.
  std::string Export(int slot);

 private:
  Images images_{};
  ScannerErrors errors_;
};

}  // namespace Dedidav::PKI::CAdES
