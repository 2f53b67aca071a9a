/*
 * Tests Attempt, which turns a thrown failure into a result without a value and traces what it
 * dropped. The fixture installs Collect as the listener, which gathers the lines in g_lines and
 * spoils the last error and errno on purpose, so that a test can tell whether Attempt puts them
 * back.
 */
#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/trace_listener.h"
#include "support/expect.h"

namespace Dedidav {
namespace {

struct Line {
  std::string file;
  int line;
  UINT level;
  std::string text;
};

std::vector<Line> g_lines;

// Disturbs the last error and `errno`, as a listener that writes a file might.
void Collect(const TraceSource& source, UINT level, const std::string& text) {
  g_lines.push_back({source.file, source.line, level, text});
  SetLastError(ERROR_ACCESS_DENIED);
  errno = EIO;
}

// The listener sees this test's lines only; the module's tracing is not needed after it.
class AttemptTest : public testing::Test {
 protected:
  void SetUp() override {
    // The list is global, so lines from an earlier test would spoil the counts checked here.
    g_lines.clear();
    SetTraceListener(Collect);
  }
  void TearDown() override { SetTraceListener(nullptr); }
};

TEST_F(AttemptTest, GivesTheValueOrTheCodeOfTheFailure) {
  const auto given = Attempt([] { return std::string("value"); });
  ASSERT_TRUE(given);
  EXPECT_EQ(*given, "value");
  EXPECT_EQ(given.result(), S_OK);
  EXPECT_TRUE(Attempt([] {}).has_value());
  EXPECT_TRUE(g_lines.empty()) << "a success drops nothing";

  struct Case {
    const char* what;
    void (*fail)();
    HRESULT code;
  };
  const Case cases[] = {
      {"a thrown code", [] { Throw(NTE_BAD_KEYSET); }, NTE_BAD_KEYSET},
      {"the last error",
       [] {
         SetLastError(ERROR_FILE_NOT_FOUND);
         ThrowLastError();
       },
       HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
      {"another exception, with no last error",
       [] {
         // Cleared so that an error left by earlier code cannot take the place of E_FAIL.
         SetLastError(ERROR_SUCCESS);
         throw std::runtime_error("no code");
       },
       E_FAIL},
  };
  for (const Case& test : cases) {
    const auto failed = Attempt([&] {
      test.fail();
      return 1;
    });
    EXPECT_FALSE(failed) << test.what;
    EXPECT_EQ(failed.result(), test.code) << test.what;
    // The callback would return 1, so 7 can only be the fallback.
    EXPECT_EQ(failed.value_or(7), 7) << test.what;
  }
  EXPECT_EQ(g_lines.size(), std::size(cases));
}

TEST_F(AttemptTest, TracesWhatItDropsAndKeepsTheLastErrorForLaterCalls) {
  errno = 0;
  // Stands for the line of the Attempt call, which the trace must name, so nothing may come
  // between the two.
  const int line = __LINE__ + 1;
  const auto failed = Attempt([] {
    SetLastError(ERROR_FILE_NOT_FOUND);
    ThrowLastError();
  });
  EXPECT_FALSE(failed);
  // Collect has set ERROR_ACCESS_DENIED by now, so this value must have been restored after
  // tracing.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(errno, 0);
  ASSERT_EQ(g_lines.size(), 1U);
  EXPECT_EQ(g_lines[0].line, line);
  EXPECT_NE(g_lines[0].file.find("attempt_test.cpp"), std::string::npos) << g_lines[0].file;
  EXPECT_EQ(g_lines[0].level, kTraceDetail);
  // ERROR_FILE_NOT_FOUND is 2, which as an HRESULT is 0x80070002.
  EXPECT_NE(g_lines[0].text.find("0x80070002"), std::string::npos) << g_lines[0].text;
}

TEST_F(AttemptTest, LetsALackOfMemoryThrough) {
  EXPECT_THROW(Attempt([] { throw std::bad_alloc(); }), std::bad_alloc);
  EXPECT_TRUE(g_lines.empty()) << "nothing was dropped";
}

}  // namespace
}  // namespace Dedidav
