/*
 * Tests the trace store that modules share, with the numbers it gives out and takes back, and then
 * what TRACE prints and which error values it leaves alone.
 */
#include <cerrno>

#include "support/expect.h"
#include "support/trace.h"
#include "support/tracing/store.h"

namespace Dedidav::Tracing {
namespace {

// The test program has registered itself as module 1 when it started, with three categories.
TEST(TraceStore, ASecondModuleSharesItAndFreesItsSlots) {
  TraceModuleManager store;
  EXPECT_EQ(store.Process().viewCount, 2u);
  EXPECT_EQ(TextOf(store.Category(g_traceGeneral.value()).name), u"NVTraceGeneral");

  const DWORD module = store.RegisterModule(nullptr);
  EXPECT_EQ(module, 2u);
  // Numbers 1 to 3 are taken by the test program, so these start at 4. The eleventh category no
  // longer fits in ten slots, and their number grows to 20.
  for (DWORD number = 4; number <= 11; ++number) {
    EXPECT_EQ(store.RegisterCategory(module, WString(100, 'x')), number);
    EXPECT_EQ(store.Process().categorySlots, number <= 10 ? 10u : 20u);
  }
  EXPECT_EQ(store.Category(11).nextCategory, 9);

  store.UnregisterModule(module);
  EXPECT_FALSE(store.ShouldTrace(module, 4, 0));
  // The freed module number and category number 4 are given out again, while module 1 keeps its
  // three categories.
  EXPECT_EQ(store.RegisterModule(nullptr), module);
  EXPECT_EQ(store.RegisterCategory(module, u"again"), 4u);
  EXPECT_EQ(store.CategoriesOf(store.Module(1)).size(), 3u);
  store.UnregisterModule(module);
}

TEST(Trace, CutsALongLineAndKeepsTheCallersErrors) {
  const TraceModuleManager store;
  CategoryRecord& general = store.Category(g_traceGeneral.value());
  general.status = Status::kEnabled;
  testing::internal::CaptureStderr();
  SetLastError(ERROR_DISK_FULL);
  errno = EDOM;
  TRACE(0, "%2000d", 1);
  TRACE(0, "%ls", L"\xD800");  // cannot be formatted, which sets errno
  EXPECT_EQ(errno, EDOM);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_DISK_FULL});
  // This is the total for both calls, though the first alone asks for 2000 characters.
  EXPECT_EQ(testing::internal::GetCapturedStderr().size(), 1023u);
  // Undoes the change to the category, which would otherwise stay enabled for later tests.
  general.status = Status::kInherit;
}

}  // namespace
}  // namespace Dedidav::Tracing
