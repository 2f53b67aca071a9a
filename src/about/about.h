#pragma once

#include <gost_provider.h>

#include <memory>
#include <optional>

#include "about/version.h"
#include "base/bytes.h"
#include "base/text.h"

namespace Dedidav::PKI::CAdES {

// Tells the versions of the plug-in and of the providers, and narrows the readers and media that
// the GOST providers use. An empty provider name stands for the default of the type, and a type
// that is not given for GOST R 34.10-2001.
class CPPCadesAboutObject {
 public:
  using ProviderType = std::optional<DWORD>;

  CPPCadesAboutObject();
  CPPCadesAboutObject(const CPPCadesAboutObject&) = delete;
  CPPCadesAboutObject& operator=(const CPPCadesAboutObject&) = delete;
  ~CPPCadesAboutObject();

  // As the installer has it; "0.0.0" for a plug-in that it does not know.
  HRESULT get_Version(WString* text) const;
  HRESULT get_MajorVersion(unsigned* major) const;
  HRESULT get_MinorVersion(unsigned* minor) const;
  HRESULT get_BuildVersion(unsigned* build) const;
  HRESULT get_PluginVersion(std::shared_ptr<CPPVersionObject>* version) const;

  HRESULT ProviderVersion(const WString& name, ProviderType type, std::string* text) const;

  // The first answer is kept, and given again whatever is asked.
  HRESULT CSPVersion(const WString& name, ProviderType type,
                     std::shared_ptr<CPPVersionObject>* version);
  HRESULT CSPName(ProviderType type, WString* name) const;

  // The last call is undone when the object dies.
  HRESULT ReaderFilter(DWORD first, DWORD second, const std::string& readerNames);

  // Lasts as long as the process.
  HRESULT MediaFilter(int mode) const;

 private:
  WString versionText_;
  std::shared_ptr<CPPVersionObject> pluginVersion_;
  std::shared_ptr<CPPVersionObject> cspVersion_;

  // What ReaderFilter has replaced. The text is empty when the provider had none.
  std::optional<GOST_READER_FILTER> savedReaderPair_;
  std::optional<Bytes> savedReaderText_;
};

}  // namespace Dedidav::PKI::CAdES
