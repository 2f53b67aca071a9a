// What the module never asks of the XML library, and what it answers for documents that hold no
// signature that could be examined.

#include <dlfcn.h>

#include <string>

#include "base/bytes.h"
#include "nvxml/nvxml.h"
#include "support/expect.h"

namespace Dedidav {
namespace {

constexpr char kEmptySignature[] =
    "<a><ds:Signature xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\"/></a>";

// The call answers FALSE or a count of 0 or less, and leaves `code` as the last error.
template <class Call>
void ExpectFailure(HRESULT code, Call&& call) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_LE(int(call()), 0);
  EXPECT_TRUE(LastErrorIs(code)) << std::hex << GetLastError();
}

TEST(XmlLibrary, RefusesWhatItDoesNotKnow) {
  const ByteView document = AsBytes(std::string_view("<a/>"));
  CRYPT_DATA_BLOB* out = nullptr;
  XadesSignExtraParams extra{sizeof extra, 0x4};
  XadesSignParams sign{};
  sign.size = sizeof sign;
  sign.extra = &extra;
  XadesSignMessageParams message{sizeof message, &sign};
  const auto signs = [&](BOOL detached = FALSE, CRYPT_DATA_BLOB** result = nullptr) {
    return XadesSign(&message, nullptr, detached, document.data(), Size(document),
                     result == nullptr ? &out : result);
  };
  ExpectFailure(E_INVALIDARG, [&] { return signs(); });  // the flag 0x4
  extra.flags = kXadesCheckCertificate | kXadesCompatibility;
  ExpectFailure(E_INVALIDARG, [&] { return signs(); });  // no certificate
  ExpectFailure(E_INVALIDARG, [&] { return signs(TRUE); });
  message.size = 4;
  ExpectFailure(E_INVALIDARG, [&] { return signs(); });
  EXPECT_EQ(out, nullptr);

  XadesVerificationParams verification{};
  verification.size = sizeof verification;
  verification.flags = 0x4;
  XadesVerifyMessageParams verify{sizeof verify, &verification};
  XadesVerificationInfoArray* info = nullptr;
  ExpectFailure(E_INVALIDARG, [&] {
    return XadesVerify(&verify, nullptr, document.data(), Size(document), &info);
  });
  verification.flags = 0;
  verify.size = 4;
  ExpectFailure(E_INVALIDARG, [&] {
    return XadesVerify(&verify, nullptr, document.data(), Size(document), &info);
  });
  EXPECT_EQ(info, nullptr);
  EXPECT_TRUE(XadesFreeBlob(nullptr) && XadesFreeVerificationInfoArray(nullptr));
}

TEST(XmlLibrary, CountsAndVerifiesWhatTheXPathSelects) {
  const auto counts = [](const char* text, const char* xpath = nullptr) {
    const ByteView document = AsBytes(std::string_view(text));
    return XadesGetSignerCount(xpath, document.data(), Size(document));
  };
  EXPECT_EQ(counts(kEmptySignature), 1);
  EXPECT_EQ(counts(kEmptySignature, ""), 1);
  ExpectFailure(TRUST_E_NOSIGNATURE, [&] { return counts(kEmptySignature, "/a"); });
  ExpectFailure(TRUST_E_NOSIGNATURE, [&] { return counts("<a/>"); });
  ExpectFailure(NTE_BAD_DATA, [&] { return counts("<a>"); });
  ExpectFailure(E_INVALIDARG, [&] { return counts(kEmptySignature, "//*["); });
  EXPECT_EQ(counts("<a>"), -1);

  // A signature that cannot be examined is listed with its status, and without a certificate.
  XadesVerificationParams verification{};
  verification.size = sizeof verification;
  verification.flags = kXadesCompatibility;
  const XadesVerifyMessageParams verify{sizeof verify, &verification};
  const ByteView document = AsBytes(std::string_view(kEmptySignature));
  XadesVerificationInfoHolder info;
  ExpectFailure(NTE_BAD_DATA, [&] {
    return XadesVerify(&verify, nullptr, document.data(), Size(document), info.put());
  });
  ASSERT_TRUE(info);
  ASSERT_EQ(info->count, 1u);
  EXPECT_EQ(HRESULT(info->entries[0].status), NTE_BAD_DATA);
  EXPECT_EQ(info->entries[0].signerCertificate, nullptr);
}

// libxml2 allocates through functions that its user may set, for the whole process: these fail
// once a given number of blocks has been allocated.
namespace Starved {
using FreeFunction = void (*)(void*);
using MallocFunction = void* (*)(std::size_t);
using ReallocFunction = void* (*)(void*, std::size_t);
using StrdupFunction = char* (*)(const char*);
FreeFunction free;
MallocFunction malloc;
ReallocFunction realloc;
StrdupFunction strdup;
std::size_t left = 0;

bool Take() { return left != 0 && left-- != 0; }
void* Malloc(std::size_t size) { return Take() ? malloc(size) : nullptr; }
void* Realloc(void* block, std::size_t size) { return Take() ? realloc(block, size) : nullptr; }
char* Strdup(const char* text) { return Take() ? strdup(text) : nullptr; }
}  // namespace Starved

// However early the parser runs out of memory, the document is never taken for what it read by
// then, which lacks the signature at its end.
TEST(XmlLibrary, ReportsAParserOutOfMemory) {
  void* const library = dlopen("libxml2.so.2", RTLD_NOW);
  ASSERT_NE(library, nullptr);
  using namespace Starved;
  using Get = int (*)(FreeFunction*, MallocFunction*, ReallocFunction*, StrdupFunction*);
  using Set = int (*)(FreeFunction, MallocFunction, ReallocFunction, StrdupFunction);
  const auto get = reinterpret_cast<Get>(dlsym(library, "xmlMemGet"));
  const auto set = reinterpret_cast<Set>(dlsym(library, "xmlMemSetup"));
  ASSERT_TRUE(get != nullptr && set != nullptr);
  ASSERT_EQ(get(&Starved::free, &Starved::malloc, &Starved::realloc, &Starved::strdup), 0);
  std::string text = "<a>";
  for (int index = 0; index < 200; ++index) text += "<b c='" + std::to_string(index) + "'>text</b>";
  text += std::string(kEmptySignature).substr(3);
  const ByteView document = AsBytes(std::string_view(text));
  int answered = 0;
  bool starved = false;
  for (std::size_t blocks = 0; answered != 1 && blocks < 100'000; blocks += 7) {
    Starved::left = blocks;
    ASSERT_EQ(set(Starved::free, Starved::Malloc, Starved::Realloc, Starved::Strdup), 0);
    SetLastError(ERROR_SUCCESS);
    answered = XadesGetSignerCount(nullptr, document.data(), Size(document));
    const DWORD error = GetLastError();
    const bool outOfMemory = LastErrorIs(E_OUTOFMEMORY);
    ASSERT_EQ(set(Starved::free, Starved::malloc, Starved::realloc, Starved::strdup), 0);
    if (answered != 1) {
      ASSERT_EQ(answered, -1) << blocks;
      EXPECT_TRUE(outOfMemory) << std::hex << error << " after " << std::dec << blocks;
      starved = true;
    }
  }
  EXPECT_TRUE(starved);
  EXPECT_EQ(answered, 1);
  dlclose(library);
}

}  // namespace
}  // namespace Dedidav
