// The scanning and recognition library, a product of its own: its records and its entry points.
// It is loaded at the first call, and neither unloaded nor, after a failure, tried again.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "base/error.h"
#include "base/text.h"

namespace Dedidav::PKI::CAdES {

// The recognition bundle that a new scanner object starts with.
WString DefaultScannerConfigPath();

// What only the library looks into. A word has room for a pointer.
template <std::size_t kWords>
using ScannerWords = std::array<ULONG_PTR, kWords>;

using ScannerHandle = ULONG_PTR;
using RecognitionHandle = ULONG_PTR;
using ScannerImage = ScannerWords<5>;
using RecognitionResult = ScannerWords<7>;
using ScannerString = ScannerWords<2>;

struct ScannerErrorBuffer {
  char* text;
  DWORD size;
};

struct ScannerStringField {
  const char* name;
  ScannerString value;
  BYTE accepted;
};

struct ScannerForensicField {
  const char* name;
  const char* value;
  BYTE accepted;
};

struct ScannerImageField {
  const char* name;
  int width;
  int height;
  ScannerWords<3> content;
  BYTE accepted;
};

// The layout that the installed 32-bit library expects.
static_assert(sizeof(void*) != 4 ||
              (sizeof(ScannerErrorBuffer) == 8 && offsetof(ScannerStringField, accepted) == 12 &&
               offsetof(ScannerForensicField, accepted) == 8 &&
               offsetof(ScannerImageField, accepted) == 24));

// The size of the buffers that the library is not told the size of, and of that for its errors.
constexpr std::size_t kScannerTextSize = 2048;
using ScannerText = std::array<char, kScannerTextSize>;

// Where the library may describe a failure. Every entry point wants one; nobody reads it.
class ScannerErrors {
 public:
  ScannerErrorBuffer* descriptor() {
    descriptor_ = {text_.data(), kScannerTextSize};  // the object may have moved
    return &descriptor_;
  }

 private:
  ScannerText text_{};
  ScannerErrorBuffer descriptor_{};
};

// Null when the library cannot be loaded, or lacks the name.
FARPROC GetScannerProc(const char* name);

// A call throws NTE_INTERNAL_ERROR when the entry point is missing or answers anything but 0.
template <class... Parameters>
struct ScannerEntryPoint {
  void operator()(Parameters... arguments, ScannerErrors& errors) const {
    const auto function = reinterpret_cast<int (*)(Parameters..., ScannerErrorBuffer*)>(
        reinterpret_cast<void*>(GetScannerProc(name)));
    Require(function && function(arguments..., errors.descriptor()) == 0, NTE_INTERNAL_ERROR);
  }

  const char* name;
};

// The three entry points that give the fields of one kind.
template <class Field>
struct ScannerFieldKind {
  ScannerEntryPoint<RecognitionResult*, int*> GetCount;
  ScannerEntryPoint<RecognitionResult*, int, Field*> Get;
  ScannerEntryPoint<Field*> Destroy;
};

namespace ScannerLibrary {

constexpr ScannerEntryPoint<ScannerHandle*> Create{"ScannerCreate_Impl"};
constexpr ScannerEntryPoint<ScannerHandle*, BOOL*> IsReady{"ScannerIsReady_Impl"};
constexpr ScannerEntryPoint<char*> GetVersionText{"ScannerGetVersion_Impl"};
constexpr ScannerEntryPoint<ScannerHandle*> Destroy{"ScannerDestroy_Impl"};

constexpr ScannerEntryPoint<ScannerHandle*, ScannerImage*, ScannerImage*, ScannerImage*>
    GetImageFromScanner{"GetImageFromScanner_Impl"};
constexpr ScannerEntryPoint<ScannerImage*> ClearImage{"ClearImage_Impl"};
constexpr ScannerEntryPoint<ScannerImage*, DWORD*> ExportImageGetSize{"ExportImageGetSize_Impl"};
constexpr ScannerEntryPoint<ScannerImage*, DWORD*, char*> ExportImage{"ExportImage_Impl"};

// The texts are the path of the bundle and the document types.
constexpr ScannerEntryPoint<LPCSTR, LPCSTR, RecognitionHandle*, RecognitionHandle*,
                            RecognitionHandle*>
    PrepareRecognizeImage{"PrepareRecognizeImage_Impl"};
constexpr ScannerEntryPoint<RecognitionHandle*, ScannerImage*, RecognitionResult*> ProcessImage{
    "ProcessImage_Impl"};
constexpr ScannerEntryPoint<RecognitionResult*, RecognitionHandle*, RecognitionHandle*,
                            RecognitionHandle*>
    RecognitionDestroy{"RecognitionDestroy_Impl"};

constexpr ScannerFieldKind<ScannerStringField> kStringFields{
    {"GetStringFieldsCount_Impl"}, {"GetStringField_Impl"}, {"StringFieldDestroy_Impl"}};
constexpr ScannerFieldKind<ScannerForensicField> kForensicFields{
    {"GetForensicFieldsCount_Impl"}, {"GetForensicField_Impl"}, {"ForensicFieldDestroy_Impl"}};
constexpr ScannerFieldKind<ScannerImageField> kImageFields{
    {"GetImageFieldsCount_Impl"}, {"GetImageField_Impl"}, {"ImageFieldDestroy_Impl"}};
constexpr ScannerEntryPoint<ScannerString*, char*, DWORD*> GetUtf8String{"GetUtf8String_Impl"};

// The path of the bundle, the two texts to compare, and the answer.
constexpr ScannerEntryPoint<LPCSTR, LPCSTR, LPCSTR, char*> GetSimilarityEstimation{
    "GetSimilarityEstimation_Impl"};

}  // namespace ScannerLibrary
}  // namespace Dedidav::PKI::CAdES
