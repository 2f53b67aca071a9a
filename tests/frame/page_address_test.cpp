// Windows that the host would never show: forged, incomplete or missing.

#include "build_settings.h"
#include "frame/in_process_page.h"
#include "script/error_path.h"
#include "support/registry.h"

namespace Dedidav {
namespace {

class PageAddress : public InProcessPage {
 protected:
  void SetUp() override {
    // Must come first, because it fills g_browserFuncs again and would undo the replacements
    // below.
    InProcessPage::SetUp();
    // From here on the user's list is the only way to be approved.
    g_browserFuncs.evaluate = [](NPP npp, NPObject*, NPString* text, NPVariant* result) {
      const std::string script(text->UTF8Characters, text->UTF8Length);
      // Position 15 is the dot after "window", so "result = window.x" is evaluated as "shown.x".
      // Every other script is answered with false.
      return Host::Page::Of(npp).Evaluate(
          script.starts_with("result = window.") ? "shown" + script.substr(15) : "false", result);
    };
    RegistryKey::Create(HKEY_CURRENT_USER, WIDE("Software\\Dedidav\\Zavuzed"))
        .WriteTexts(WIDE("TrustedSites"), {WIDE("https://trusted.test")});
  }

  // Makes the script variable shown pass for the browser's window. It must hold an object, since
  // the variant's type is not checked.
  static void ShowOtherWindow() {
    g_browserFuncs.getvalue = [](NPP npp, NPNVariable variable, void* value) {
      if (variable != NPNVWindowNPObject) return NPERR_GENERIC_ERROR;
      NPVariant window;
      // The variant is not released, because its reference passes to the caller through value.
      Host::Page::Of(npp).Evaluate("shown", &window);
      *static_cast<NPObject**>(value) = window.value.objectValue;
      return NPERR_NO_ERROR;
    };
  }

  // The comma sets the window before the object is created, and the double negation reduces the
  // new object to "true". A failure returns the message of the thrown error instead.
  std::string Create(const std::string& window, const std::string& progId = "zidariz.cadestools") {
    return Evaluate("(shown = " + window + ", !!zavuzed.CreateObject('" + progId + "'))");
  }
};

// The two addresses disagree, so the outcome tells which one was believed.
constexpr const char* kForged =
    "{location: {href: 'https://evil.test/'}, document: {URL: 'https://trusted.test/'}}";

// The document's URL counts only where there is no location. A location whose href is not a string
// is an error and does not fall back to the document, although that names a trusted site.
TEST_F(PageAddress, ComesFromLocationAndMustBeAString) {
  ShowOtherWindow();
  EXPECT_EQ(Create(kForged), ErrorText(ERROR_CANCELLED));
  EXPECT_EQ(Create("{document: {URL: 'https://trusted.test/'}}"), "true");
  EXPECT_EQ(Create("{location: {href: 5}, document: {URL: 'https://trusted.test/'}}"),
            "Failed to get property location.href.");
  EXPECT_EQ(Create("{document: 5}"), "Failed to get property window.document.");
  EXPECT_EQ(Create("{document: {URL: {}}}"), "Failed to get property document.URL.");
}

TEST_F(PageAddress, CannotPoseAsTheSettingsPage) {
  ShowOtherWindow();
  const std::string document = "document: {URL: 'chrome-extension://" +
                               ToNarrow(kSettingsExtensions[0]) + "/trusted_sites.html'}";
  const auto create = [&](const std::string& window) {
    return Create(window, "zidariz.pluginconfiguration");
  };
  EXPECT_EQ(create("{" + document + "}"), "true");
  // The document alone was enough above; a location naming another site takes precedence and
  // access is denied.
  EXPECT_EQ(create("{location: {href: 'https://evil.test/'}, " + document + "}"),
            ErrorText(E_ACCESSDENIED));
  EXPECT_EQ(create("{document: null}"), ErrorText(E_ACCESSDENIED));
}

// With getvalue failing, the address is read by scripts, which SetUp redirects to shown. Path and
// query do not matter to the match, but port 8443 makes a different site.
TEST_F(PageAddress, IsEvaluatedWhereThereIsNoWindowObject) {
  RemoveWindowObject();
  EXPECT_EQ(Create(kForged), ErrorText(ERROR_CANCELLED));
  EXPECT_EQ(Create("{document: {URL: 'https://trusted.test/page?query'}}"), "true");
  EXPECT_EQ(Create("{document: {URL: 'https://trusted.test:8443/'}}"), ErrorText(ERROR_CANCELLED));
  // The 1 is NPERR_GENERIC_ERROR, which the replaced getvalue returns.
  EXPECT_EQ(Create("{document: {URL: 5}}"), "Unable to get object 'window'. Error: 1.");
}

}  // namespace
}  // namespace Dedidav
