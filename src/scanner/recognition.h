#pragma once

#include <deque>

#include "scanner/fields.h"
#include "scanner/scanned_images.h"

namespace Dedidav::PKI::CAdES {

// Has the library read all the images as one document, and appends what it found to `fields`. A
// failure is thrown; the fields that were added before it stay.
void Recognize(const std::string& configPath, const std::string& documentTypes,
               const std::deque<ScannedImageRecord>& records, const RecognizedFields& fields,
               ScannerErrors& errors);

}  // namespace Dedidav::PKI::CAdES
