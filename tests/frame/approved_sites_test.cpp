// What a Yes of the user approves, and what the embedding host is told of it.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "frame/in_process_page.h"

namespace Dedidav {
namespace {

std::vector<std::string> g_told;

class ApprovedSites : public InProcessPage {
 protected:
  void SetUp() override {
    InProcessPage::SetUp();
    AgreeToEverything();
    g_told.clear();
    // The page's address is that of `shown`, and the host approves nothing itself.
    g_browserFuncs.getvalue = [](NPP npp, NPNVariable variable, void* value) {
      if (variable != NPNVWindowNPObject) return NPERR_GENERIC_ERROR;
      NPVariant window;
      Host::Page::Of(npp).Evaluate("shown", &window);
      *static_cast<NPObject**>(value) = window.value.objectValue;
      return NPERR_NO_ERROR;
    };
    g_browserFuncs.evaluate = [](NPP npp, NPObject*, NPString* text, NPVariant* result) {
      const std::string script(text->UTF8Characters, text->UTF8Length);
      if (script.starts_with("add_approved_site: ")) g_told.push_back(script);
      return Host::Page::Of(npp).Evaluate("false", result);
    };
  }

  // A user who answers Yes, and whose questions are counted in `asked`.
  void AgreeToEverything() {
    const std::filesystem::path home = std::getenv("ZAVUZED_HOME");
    std::filesystem::create_directories(home);
    program_ = home / "pinentry";
    asked_ = home / "asked";
    std::ofstream(program_) << "#!/bin/sh\necho OK\nwhile read -r line; do\n"
                            << "  case $line in CONFIRM*) echo >> '" << asked_.string()
                            << "';; esac\n"
                            << "  echo OK\ndone\n";
    chmod(program_.c_str(), 0700);
    setenv("ZAVUZED_PINENTRY", program_.c_str(), /*overwrite=*/1);
  }

  std::string CreateAt(const std::string& address) {
    return Evaluate("(shown = {location: {href: '" + address +
                    "'}}, !!zavuzed.CreateObject('zidariz.cadestools'))");
  }

  std::uintmax_t Asked() const {
    std::ifstream log(asked_);
    return std::count(std::istreambuf_iterator<char>(log), {}, '\n');
  }

  std::filesystem::path program_;
  std::filesystem::path asked_;
};

// All of these would be the one site "data://".
TEST_F(ApprovedSites, APageWithoutAHostIsAskedEachTimeAndNotToldToTheHost) {
  for (const char* page : {"data:text/html,one", "data:text/html,two", "data:text/html,one"}) {
    EXPECT_EQ(CreateAt(page), "true") << page;
  }
  EXPECT_EQ(Asked(), 3U);
  EXPECT_EQ(CreateAt("https://approved.test/one"), "true");
  EXPECT_EQ(CreateAt("https://approved.test/two"), "true");
  EXPECT_EQ(Asked(), 4U);
  EXPECT_EQ(g_told, std::vector<std::string>{"add_approved_site: https://approved.test"});
}

}  // namespace
}  // namespace Dedidav
