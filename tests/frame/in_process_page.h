#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "host/browser_functions.h"
#include "host/page.h"
#include "plugin/entry_points.h"
#include "script/conversions.h"

namespace Dedidav {

// The host's page around the module's code in this very process, so that a test can add a script
// class or change what the browser answers.
class InProcessPage : public testing::Test {
 protected:
  void SetUp() override {
    plugin_.size = sizeof plugin_;
    ASSERT_EQ(InitializeModule(&Host::BrowserFunctions()), NPERR_NO_ERROR);
    ASSERT_EQ(FillPluginFunctions(&plugin_), NPERR_NO_ERROR);
    Host::PageOptions options;
    options.url = "https://page.test/";
    options.approve = true;
    page_.emplace(plugin_, options);
  }

  // The expression's value as JSON, or the message of what it throws.
  std::string Evaluate(const std::string& expression) {
    OwnedVariant text;
    page_->Evaluate("try { String(JSON.stringify(" + expression + ")) } catch (e) { e.message }",
                    text.put());
    return std::string(NPVariantToString(text.get()));
  }

  static void RemoveWindowObject() {
    g_browserFuncs.getvalue = [](NPP, NPNVariable, void*) { return NPERR_GENERIC_ERROR; };
  }

  NPPluginFuncs plugin_{};
  std::optional<Host::Page> page_;
};

}  // namespace Dedidav
