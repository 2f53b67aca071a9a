/*
 * Checks the texts for error codes: one test scans the declarations in winerror.h and wants a
 * known message for each code it can parse, the other ties single codes to exact texts, among them
 * a code that no source knows.
 */
#include "support/error_message.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Dedidav {
namespace {

std::string MessageOf(DWORD code) { return ToNarrow(GetErrorMessage(HRESULT(code))); }

TEST(ErrorMessage, EveryDeclaredCodeHasOne) {
  std::ifstream header(SOURCE_DIR "/platform/include/win32/winerror.h");
  int count = 0;
  for (std::string line; std::getline(header, line);) {
    unsigned code = 0;
    // The name is skipped without being counted, so a match gives 1; the second form is read as
    // hexadecimal.
    if (std::sscanf(line.c_str(), "constexpr LONG %*s = %u", &code) != 1 &&
        std::sscanf(line.c_str(), "constexpr auto %*s = HRESULT(%x", &code) != 1) {
      continue;
    }
    EXPECT_FALSE(MessageOf(HRESULT_FROM_WIN32(code)).starts_with("Unknown error code")) << line;
    ++count;
  }
  // Without this, a header that cannot be opened would pass with nothing checked.
  EXPECT_GT(count, 100);
}

TEST(ErrorMessage, ComesFromTheFirstSourceThatKnowsTheCode) {
  EXPECT_EQ(MessageOf(E_INVALIDARG), "The parameter is incorrect.");
  EXPECT_EQ(MessageOf(0x8010001C),
            "Wrong name format or an attempt is made to open container of another CSP.");
  EXPECT_EQ(MessageOf(0x80005010), "E_ADS_COLUMN_NOT_SET");
  EXPECT_EQ(MessageOf(0x80005011), "Unknown error code (0x80005011)");
  EXPECT_EQ(MessageOf(0x80005014), "E_ADS_INVALID_FILTER");
}

}  // namespace
}  // namespace Dedidav
