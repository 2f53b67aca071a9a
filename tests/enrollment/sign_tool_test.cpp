/*
 * Checks the text that SignToolText makes from a level and a version number, and the pairs that it
 * refuses.
 */
#include "enrollment/typed_extensions.h"
#include "support/expect.h"

namespace Dedidav::PKI::Enroll {
namespace {

TEST(SignTool, NamesTheProductByLevelAndVersion) {
  EXPECT_EQ(ToNarrow(SignToolText(0, 0x0500)), "СКЗИ \"Dedidav CSP\" версия 5.0");
  // The low byte 0A is the minor version 10 and the byte above it the major version 4; the leading
  // 01 is not shown.
  EXPECT_EQ(ToNarrow(SignToolText(3, 0x01040A)), "СКЗИ \"Dedidav CSP\" версия 4.10");
  // At levels 4 and 5 the version shown is not the number passed: 0x0309 gives 1.0.
  EXPECT_EQ(ToNarrow(SignToolText(4, 0x0309)), "ПАКМ \"Dedidav HSM\" версия 1.0");
  EXPECT_EQ(ToNarrow(SignToolText(5, 0x0501)), "ПАКМ \"Dedidav HSM\" версия 2.0");
  EXPECT_FAILS(E_FAIL, SignToolText(3, 0x0306));
  EXPECT_FAILS(E_FAIL, SignToolText(4, 0x0400));
}

}  // namespace
}  // namespace Dedidav::PKI::Enroll
