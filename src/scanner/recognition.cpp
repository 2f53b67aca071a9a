#include "scanner/recognition.h"

namespace Dedidav::PKI::CAdES {
namespace {

using namespace ScannerLibrary;

constexpr DWORD kValueCapacity = 256;

// What the library has handed out goes back also when its use failed, for a lack of memory too.
// Failing to give it back is a failure too, which a destructor could not report.
template <class Use, class Release>
void UseAndRelease(Use use, Release release) {
  const HRESULT used = AttemptCode(use, [&] { Attempt(release); });
  const HRESULT released = Attempt(release).result();
  CheckHr(used != S_OK ? used : released);
}

std::string TextAt(const char* text) { return text ? text : ""; }

std::string ValueOf(ScannerStringField& field, ScannerErrors& errors) {
  std::array<char, kValueCapacity> value{};
  DWORD length = kValueCapacity;
  GetUtf8String(&field.value, value.data(), &length, errors);
  return std::string(UpToZero(value));
}

std::string ValueOf(const ScannerForensicField& field, ScannerErrors&) {
  return TextAt(field.value);
}

std::string ValueOf(const ScannerImageField& field, ScannerErrors&) {
  return Format("W: %d H: %d", field.width, field.height);
}

template <class Field>
void ReadFields(const ScannerFieldKind<Field>& kind, RecognitionResult& result,
                CPPCadesIDScannerCollectionObject& list, ScannerErrors& errors) {
  int count = 0;
  kind.GetCount(&result, &count, errors);
  for (int index = 0; index < count; ++index) {
    Field field{};
    kind.Get(&result, index, &field, errors);
    UseAndRelease(
        [&] {
          CheckHr(list.Add(std::make_shared<CPPCadesIDScannerCollectionItemObject>(
              TextAt(field.name), field.accepted != 0, ValueOf(field, errors))));
        },
        [&] { kind.Destroy(&field, errors); });
  }
}

}  // namespace

void Recognize(const std::string& configPath, const std::string& documentTypes,
               const std::deque<ScannedImageRecord>& records, const RecognizedFields& fields,
               ScannerErrors& errors) {
  RecognitionHandle handles[3] = {};
  PrepareRecognizeImage(configPath.c_str(), documentTypes.c_str(), &handles[0], &handles[1],
                        &handles[2], errors);
  RecognitionResult result{};
  UseAndRelease(
      [&] {
        for (const ScannedImageRecord& record : records) {
          for (ScannerImage copy : record.images())
            ProcessImage(&handles[2], &copy, &result, errors);
        }
        ReadFields(kStringFields, result, *fields.strings, errors);
        ReadFields(kForensicFields, result, *fields.forensic, errors);
        ReadFields(kImageFields, result, *fields.images, errors);
      },
      [&] { RecognitionDestroy(&result, &handles[0], &handles[1], &handles[2], errors); });
}

}  // namespace Dedidav::PKI::CAdES
