#pragma once

#include <windows.h>

#include <string>

namespace Dedidav::PKI::CAdES {

struct VersionNumbers {
  unsigned major = 0;
  unsigned minor = 0;
  unsigned build = 0;
  bool debug = false;
};

// The version of the plug-in or of a provider.
class CPPVersionObject {
 public:
  explicit CPPVersionObject(const VersionNumbers& numbers) : numbers_(numbers) {}

  HRESULT get_MajorVersion(unsigned* major) const;
  HRESULT get_MinorVersion(unsigned* minor) const;
  HRESULT get_BuildVersion(unsigned* build) const;

  // As in "2.0.0042" or "5.0.12000 Debug".
  HRESULT toString(std::string* text) const;

 private:
  VersionNumbers numbers_;
};

}  // namespace Dedidav::PKI::CAdES
