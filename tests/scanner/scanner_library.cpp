// Has the entry points of the scanning library, and records what they are given. It is as awkward
// as a library may be: it fills buffers to the last byte, and leaves texts null.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "support/recorder.h"

namespace {

using Word = std::uintptr_t;

// Called overwrites all of text, so size must be its true capacity, and the text has no
// terminating zero unless the caller adds one.
struct Errors {
  char* text;
  std::uint32_t size;
};

// Callers pass their own struct by address, so the order and types of its members are part of the
// interface. The second word of value tells the fields apart: 1 is the surname, 2 the field
// without a name.
struct StringField {
  const char* name;
  Word value[2];
  char accepted;
};

struct ForensicField {
  const char* name;
  const char* value;
  char accepted;
};

struct ImageField {
  const char* name;
  int width;
  int height;
  Word content[3];
  char accepted;
};

// The last words of an image and of a result hold its number, and the count of images seen.
constexpr int kImageNumber = 4;
// Nothing here zeroes a result, so the caller must hand in at least seven zeroed words before the
// first ProcessImage_Impl.
constexpr int kImagesSeen = 6;

// Runs on for the life of the process: a first scan numbers its images 1, 2 and 3, the next 4, 5
// and 6.
Word g_imagesTaken = 0;

// Every entry point ends here. The error text is overwritten even when the answer is 0, so a
// caller may read it only up to the size it gave.
template <class... Arguments>
int Called(Errors* errors, const char* name, const Arguments&... arguments) {
  std::memset(errors->text, '!', errors->size);
  return Record(name, arguments...);
}

}  // namespace

ENTRY_POINT ScannerCreate_Impl(Word* scanner, Errors* errors) {
  *scanner = 77;
  return Called(errors, "Create", errors->size);
}

// The variable counts as set even when it is empty. Readiness is told through ready alone, while
// the returned answer still comes from Record.
ENTRY_POINT ScannerIsReady_Impl(Word* scanner, int* ready, Errors* errors) {
  *ready = std::getenv("ZAVUZED_TEST_NOT_READY") == nullptr;
  return Called(errors, "IsReady", *scanner);
}

ENTRY_POINT ScannerGetVersion_Impl(char* text, Errors* errors) {
  // The caller's buffer must hold 2048 bytes, and none of those written is a zero.
  std::memset(text, 'v', 2048);
  return Called(errors, "Version");
}

ENTRY_POINT ScannerDestroy_Impl(Word* scanner, Errors* errors) {
  return Called(errors, "Destroy", *scanner);
}

ENTRY_POINT GetImageFromScanner_Impl(Word* scanner, Word* first, Word* second, Word* third,
                                     Errors* errors) {
  for (Word* image : {first, second, third}) image[kImageNumber] = ++g_imagesTaken;
  return Called(errors, "Scan", *scanner);
}

ENTRY_POINT ClearImage_Impl(Word* image, Errors* errors) {
  return Called(errors, "Clear", image[kImageNumber]);
}

// The first image has no size.
ENTRY_POINT ExportImageGetSize_Impl(Word* image, unsigned* size, Errors* errors) {
  *size += image[kImageNumber] - 1;
  return Called(errors, "Size", image[kImageNumber]);
}

// Size is read here, not set, and text needs one byte more than it. Image 3 with a size that began
// at 0 gets 2 from ExportImageGetSize_Impl, so two letters are written and the zero goes to
// text[2].
ENTRY_POINT ExportImage_Impl(Word* image, unsigned* size, char* text, Errors* errors) {
  std::memset(text, 'x', *size);
  text[*size] = 0;
  return Called(errors, "Export", image[kImageNumber]);
}

ENTRY_POINT PrepareRecognizeImage_Impl(const char* bundle, const char* types, Word* first,
                                       Word* second, Word* third, Errors* errors) {
  *first = 11, *second = 22, *third = 33;
  return Called(errors, "Prepare", bundle, types);
}

ENTRY_POINT ProcessImage_Impl(Word* handle, Word* image, Word* result, Errors* errors) {
  ++result[kImagesSeen];
  // Logged before the number is wiped, or each line would show image 0.
  const int answer = Called(errors, "Process", *handle, image[kImageNumber]);
  image[kImageNumber] = 0;  // it is a copy
  return answer;
}

// After a plain run the log ends in 11, 22 and 33, the handles from PrepareRecognizeImage_Impl, so
// a lost or swapped handle shows.
ENTRY_POINT RecognitionDestroy_Impl(Word* result, Word* first, Word* second, Word* third,
                                    Errors* errors) {
  return Called(errors, "Finish", result[kImagesSeen], *first, *second, *third);
}

ENTRY_POINT GetStringFieldsCount_Impl(Word*, int* count, Errors* errors) {
  *count = 2;
  return Called(errors, "Strings");
}

ENTRY_POINT GetStringField_Impl(Word*, int index, StringField* field, Errors* errors) {
  *field = index == 0 ? StringField{"surname", {0, 1}, 7} : StringField{nullptr, {0, 2}, 0};
  return Called(errors, "String", index);
}

// On entry length is the capacity, on return a number unrelated to what was written. The surname
// is cut to fit and ends with a zero; the other text fills the whole buffer without one.
ENTRY_POINT GetUtf8String_Impl(Word* value, char* text, unsigned* length, Errors* errors) {
  if (value[1] == 1) {
    std::snprintf(text, *length, "%s", "Иванова");
  } else {
    std::memset(text, 'y', *length);
  }
  *length = 9999;
  return Called(errors, "Utf8", value[1]);
}

ENTRY_POINT StringFieldDestroy_Impl(StringField* field, Errors* errors) {
  return Called(errors, "FreeString", field->value[1]);
}

ENTRY_POINT GetForensicFieldsCount_Impl(Word*, int* count, Errors* errors) {
  *count = 2;
  return Called(errors, "Checks");
}

ENTRY_POINT GetForensicField_Impl(Word*, int index, ForensicField* field, Errors* errors) {
  *field = index == 0 ? ForensicField{"hologram", "passed", 1} : ForensicField{"ink", nullptr, 0};
  return Called(errors, "Check", index);
}

ENTRY_POINT ForensicFieldDestroy_Impl(ForensicField* field, Errors* errors) {
  // The name is read again here, so it must still be intact when the field is freed.
  return Called(errors, "FreeCheck", field->name);
}

// Without images the count is negative.
ENTRY_POINT GetImageFieldsCount_Impl(Word* result, int* count, Errors* errors) {
  *count = result[kImagesSeen] ? 1 : -1;
  return Called(errors, "Pictures");
}

ENTRY_POINT GetImageField_Impl(Word*, int index, ImageField* field, Errors* errors) {
  *field = {"photo", 640, 480, {}, 1};
  return Called(errors, "Picture", index);
}

ENTRY_POINT ImageFieldDestroy_Impl(ImageField* field, Errors* errors) {
  return Called(errors, "FreePicture", field->name);
}

ENTRY_POINT GetSimilarityEstimation_Impl(const char* bundle, const char* first, const char* second,
                                         char* text, Errors* errors) {
  // The size of the array counts its terminating zero, so five bytes are copied.
  static constexpr char kEstimation[] = "0.75";  // the caller's buffer holds far more
  std::memcpy(text, kEstimation, sizeof kEstimation);
  return Called(errors, "Similarity", bundle, first, second);
}
