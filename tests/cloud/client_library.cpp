// Has the entry points of the cloud client library, and records what they are given.

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "support/recorder.h"

namespace {

// The caller fills this structure in memory, so the order and width of the fields must match its
// own. The operator below prints every field, so a stray value in `zeros` shows in the record.
struct Settings {
  const char* name;
  const char* auth;
  const char* rest;
  std::uintptr_t zeros[4];
  const char* docStore;
};

// Matched by layout as well. Where pointers take 8 bytes, the fields before `zeros` end at 20 and
// the array starts at 24.
struct Certificate {
  const unsigned char* encoded;
  std::uint32_t size;
  std::int32_t numbers[2];
  std::uintptr_t zeros[5];
};

// Gives {1, 2, 3} as "1,2,3", and nothing for a count of 0. std::to_string promotes bytes and
// UTF-16 units to int, so they are written as numbers, not as characters.
template <class T>
std::string Joined(const T* numbers, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(numbers[i]);
  return text;
}

// The text must end with a zero unit and must not be null. For example, u"AЯ" gives "65,1071",
// which keeps the record free of any question of encoding.
std::string Units(const char16_t* text) { return Joined(text, std::u16string(text).size()); }

// None of the strings may be null. The angle brackets make an empty `docStore` visible.
std::ostream& operator<<(std::ostream& out, const Settings& settings) {
  return out << settings.name << ' ' << settings.auth << ' ' << settings.rest << ' '
             << Joined(settings.zeros, 4) << " <" << settings.docStore << '>';
}

}  // namespace

ENTRY_POINT SaveExtendedCloudServerSettings(const Settings* settings, int mode, int machine) {
  return Record("Save", *settings, mode, machine);
}

// A server called "nameless" has no container name.
ENTRY_POINT FormContainerName(const Settings* settings, int index, char* name, unsigned* length) {
  // `length` is both input and output: the capacity is recorded and saved before the needed size
  // replaces it. That size is 10, the nine letters and the final zero. With a null `name` the call
  // only reports it.
  const int answer = Record("Name", settings->name, index, name != nullptr, *length);
  const unsigned capacity = *length;
  *length = settings->name == std::string("nameless") ? 0 : sizeof "container";
  // Cuts the name to the capacity and still ends it with a zero, where there is room for one.
  if (name) std::snprintf(name, capacity, "%s", "container");
  return answer;
}

ENTRY_POINT SetCloudCertificateToStore(const Settings* settings, const Certificate* certificate,
                                       const char* name, int machine, std::uintptr_t first,
                                       std::uintptr_t second) {
  // The encoded bytes are recorded in full, as numbers. `name` may be null, and is then recorded
  // as the word null.
  return Record("Store", *settings, Joined(certificate->encoded, certificate->size),
                Joined(certificate->numbers, 2), Joined(certificate->zeros, 5),
                name ? name : "null", machine, first, second);
}

// Answers with the document, and then claims to have written as many bytes as `claimed` says.
ENTRY_POINT Ordinal1(const char* first, const char* second, const char* claimed,
                     const char16_t* fourth, const unsigned char* document, unsigned size,
                     unsigned char* output, unsigned* outputSize, std::uintptr_t last) {
  // Without an output buffer the call only tells the size of the document. With one, a five-byte
  // document and a `claimed` of "7" put five bytes in the buffer and report seven.
  if (output && size) std::memcpy(output, document, size);
  *outputSize = output ? std::atoi(claimed) : size;
  return Record("Confirm", first, second, Units(fourth), output != nullptr, last);
}

ENTRY_POINT Ordinal2(const char* first, const char16_t* second, const char* third,
                     const unsigned char* key, unsigned size, int number, const char* last) {
  return Record("Import", first, Units(second), third, Joined(key, size), number, last);
}

// Defines an entry point that can be looked up like the others; a call to it would leave its name
// in the record.
#define NEVER_CALLED(name) \
  ENTRY_POINT name() { return Record(#name); }

// Building with INCOMPLETE defined leaves out the last of these, which gives a library that lacks
// one entry point.
NEVER_CALLED(ZelCertificatesEnumOpen)
NEVER_CALLED(ExtendedZelCertificatesEnumOpen)
NEVER_CALLED(ZelCertificateEnumNext)
NEVER_CALLED(ZelCertificatesEnumClose)
NEVER_CALLED(ZelDropAuthCookies)
NEVER_CALLED(ZelSetConnectionTimeout)
NEVER_CALLED(ZelGetConnectionTimeout)
NEVER_CALLED(CloudServerSettingsEnumOpen)
NEVER_CALLED(CloudServerSettingsEnumOpenFromDiscovery)
NEVER_CALLED(CloudServerSettingsEnumNext)
NEVER_CALLED(ExtendedCloudServerSettingsEnumNext)
NEVER_CALLED(CloudServerSettingsEnumClose)
NEVER_CALLED(SaveCloudServerSettings)
NEVER_CALLED(DeleteCloudServerSettings)
NEVER_CALLED(UpdateCloudServerSettings)
NEVER_CALLED(UpdateCloudServerSettingsUsingDiscovery)
#ifndef INCOMPLETE
NEVER_CALLED(UpdateCloudCertificates)
#endif
