#include "about/about.h"

#include "about/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using AboutWrapper = ScriptableWrapper<CPPCadesAboutObject>;

ScriptableClass g_npClassAbout;

void RegisterAboutMembers() {
  using About = CPPCadesAboutObject;
  Members<AboutWrapper>(g_npClassAbout)
      .Method<&About::ProviderVersion>("ProviderVersion", {.required = 0})
      .Method<&About::CSPVersion>("CSPVersion", {.required = 0})
      .Method<&About::CSPName>("CSPName", {.required = 0})
      .Method<&About::ReaderFilter>("ReaderFilter", {.required = 2})
      .Method<&About::MediaFilter>("MediaFilter")
      .ReadOnly<&About::get_MajorVersion>("MajorVersion")
      .ReadOnly<&About::get_MinorVersion>("MinorVersion")
      .ReadOnly<&About::get_BuildVersion>("BuildVersion")
      .ReadOnly<&About::get_Version>("Version")
      .ReadOnly<&About::get_PluginVersion>("PluginVersion");
}

}  // namespace Dedidav::PKI::CAdES
