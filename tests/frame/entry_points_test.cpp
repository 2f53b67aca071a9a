/*
 * Calls the module's entry points directly, as a browser does, and checks which function tables
 * they accept, which entries they copy and how long an instance's root object lives. The fixture
 * has already initialised the module once, so the tests call again with altered copies of the
 * host's table. What InitializeModule accepts ends up in the global g_browserFuncs, which the
 * tests read back or patch.
 */
#include "frame/in_process_page.h"
#include "script/error_path.h"

namespace Dedidav {
namespace {

using EntryPoints = InProcessPage;

TEST_F(EntryPoints, RefuseTablesThatTheyCannotUse) {
  NPNetscapeFuncs browser = Host::BrowserFunctions();
  --browser.size;
  EXPECT_EQ(InitializeModule(&browser), NPERR_INVALID_FUNCTABLE_ERROR);
  // The size is still one too small here, so this answer also shows that the version is judged
  // before the size.
  browser.version = 0x0100;
  EXPECT_EQ(InitializeModule(&browser), NPERR_INCOMPATIBLE_VERSION_ERROR);
  EXPECT_EQ(InitializeModule(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);

  NPPluginFuncs table{};
  table.size = sizeof table - 1;
  EXPECT_EQ(FillPluginFunctions(&table), NPERR_INVALID_FUNCTABLE_ERROR);
  // A refused table must be left untouched.
  EXPECT_EQ(table.newp, nullptr);
}

TEST_F(EntryPoints, KeepOnlyTheBrowserFunctionsThatTheModuleMayCall) {
  NPNetscapeFuncs browser = Host::BrowserFunctions();
  // Never called, only compared. Filling the unused slots with it first means that a null found
  // later was put there by the module and not by the host.
  const auto entry = [] {};
  for (NPUnusedEntry* unused :
       {&browser.getJavaEnv, &browser.getJavaPeer, &browser.pushpopupsenabledstate,
        &browser.poppopupsenabledstate, &browser.enumerate, &browser.getvalueforurl,
        &browser.setvalueforurl, &browser.getauthenticationinfo, &browser.reloadplugins,
        &browser.geturlnotify, &browser.construct}) {
    *unused = entry;
  }
  ASSERT_EQ(InitializeModule(&browser), NPERR_NO_ERROR);
  EXPECT_EQ(g_browserFuncs.size, browser.size);
  EXPECT_EQ(g_browserFuncs.version, browser.version);
  for (NPUnusedEntry kept :
       {g_browserFuncs.reloadplugins, g_browserFuncs.geturlnotify, g_browserFuncs.construct}) {
    EXPECT_EQ(kept, NPUnusedEntry(entry));
  }
  EXPECT_EQ(g_browserFuncs.setexception, browser.setexception);
  EXPECT_EQ(g_browserFuncs.pluginthreadasynccall, browser.pluginthreadasynccall);
  for (NPUnusedEntry dropped :
       {g_browserFuncs.getJavaEnv, g_browserFuncs.getJavaPeer,
        g_browserFuncs.pushpopupsenabledstate, g_browserFuncs.poppopupsenabledstate,
        g_browserFuncs.enumerate, g_browserFuncs.getvalueforurl, g_browserFuncs.setvalueforurl,
        g_browserFuncs.getauthenticationinfo}) {
    EXPECT_EQ(dropped, nullptr);
  }
}

TEST_F(EntryPoints, KeepOneRootPerInstanceAndAdaptToFirefox) {
  // The first member is the module's own data, empty until newp runs; the second is the host's and
  // carries the page.
  NPP_t instance{nullptr, &*page_};
  ObjectRef first, second;
  // Before newp there is no instance data to take a root object from.
  EXPECT_EQ(plugin_.getvalue(&instance, NPPVpluginScriptableNPObject, first.put()),
            NPERR_GENERIC_ERROR);
  char type[] = "application/x-zavuzed";
  ASSERT_EQ(plugin_.newp(type, &instance, NP_EMBED, 0, nullptr, nullptr, nullptr), NPERR_NO_ERROR);

  // Calls a method that raises an exception and returns what the call itself answered. The user
  // agent changes after newp, so the module must look at it later than that.
  const auto answerAfterException = [&](ObjectRef& root) {
    plugin_.getvalue(&instance, NPPVpluginScriptableNPObject, root.put());
    NPVariant result;
    const bool answer =
        NPN_Invoke(&instance, root.get(), NPN_GetStringIdentifier("other"), {}, &result);
    EXPECT_EQ(Host::TakeRaisedException(), ErrorText(E_INVALIDARG));
    return answer;
  };
  g_browserFuncs.uagent = [](NPP) { return "firefox"; };
  EXPECT_TRUE(answerAfterException(first));
  // The match depends on case: "firefox" above left the answer true, while "Firefox/52.0" makes it
  // false.
  g_browserFuncs.uagent = [](NPP) { return "Gecko Firefox/52.0"; };
  EXPECT_FALSE(answerAfterException(second));
  // The flag is global and would outlast this test, so it is set back for those that follow.
  g_returnValueAfterException = true;

  EXPECT_EQ(first.get(), second.get());
  EXPECT_EQ(plugin_.destroy(&instance, nullptr), NPERR_NO_ERROR);
  // Destroying the instance gave up its own reference; first and second hold the two that remain.
  EXPECT_EQ(first->referenceCount, 2U);
}

}  // namespace
}  // namespace Dedidav
