#include "about/about.h"

#include "about/script/classes.h"
#include "script/binding.h"
#include "site/script/approval.h"

namespace Dedidav::PKI::CAdES {
namespace {

// Any page gets the object, for its versions. The filters, though, change what the providers show
// every page of the process, so they are decided on as CreateObject decides on other objects.
class AboutWrapper : public ScriptableWrapper<CPPCadesAboutObject> {
 public:
  using ScriptableWrapper::ScriptableWrapper;

  void ReaderFilter(DWORD first, DWORD second, const std::string& readerNames) {
    CheckSiteApproved(npp());
    CheckHr(impl().ReaderFilter(first, second, readerNames));
  }

  void MediaFilter(int mode) {
    CheckSiteApproved(npp());
    CheckHr(impl().MediaFilter(mode));
  }
};

}  // namespace

void RegisterAboutMembers(ScriptableClass& table) {
  using About = CPPCadesAboutObject;
  Members<AboutWrapper>(table)
      .Method<&About::ProviderVersion>("ProviderVersion", {.required = 0})
      .Method<&About::CSPVersion>("CSPVersion", {.required = 0})
      .Method<&About::CSPName>("CSPName", {.required = 0})
      .Method<&AboutWrapper::ReaderFilter>("ReaderFilter", {.required = 2})
      .Method<&AboutWrapper::MediaFilter>("MediaFilter")
      .ReadOnly<&About::get_MajorVersion>("MajorVersion")
      .ReadOnly<&About::get_MinorVersion>("MinorVersion")
      .ReadOnly<&About::get_BuildVersion>("BuildVersion")
      .ReadOnly<&About::get_Version>("Version")
      .ReadOnly<&About::get_PluginVersion>("PluginVersion");
}

}  // namespace Dedidav::PKI::CAdES
