#include "about/about.h"

#include <cstdio>

#include "keys/provider_search.h"
#include "support/installation.h"

namespace Dedidav::PKI::CAdES {
namespace {

WString ReadInstalledVersion() {
  for (const LPCWSTR product : {kProductCode, kSecondProductCode}) {
    if (auto version = InstalledVersion(product)) return *version;
  }
  return WIDE("0.0.0");
}

// A number that the text does not give is 0.
VersionNumbers ParseVersion(WStringView text) {
  VersionNumbers numbers;
  std::sscanf(ToNarrow(text).c_str(), "%u.%u.%u", &numbers.major, &numbers.minor, &numbers.build);
  return numbers;
}

CCryptProv OpenProvider(const WString& name, std::optional<DWORD> type) {
  return AcquireVerifyContext(type.value_or(PROV_GOST_2001), name);
}

VersionNumbers ReadMajorAndMinor(HCRYPTPROV provider) {
  const DWORD version = GetProvValue(provider, PP_VERSION);
  return {.major = BYTE(version >> 8), .minor = BYTE(version)};
}

void ReadBuild(HCRYPTPROV provider, VersionNumbers& numbers) {
  const auto info = GetProvValue<GOST_BUILD_INFO>(provider, PP_BUILD_INFO);
  numbers.build = info.build;
  numbers.debug = info.debug == 1;
}

Bytes ReadReaderText(HCRYPTPROV provider) {
  Bytes text;
  const HRESULT result =
      Attempt([&] { text = GetProvParam(provider, PP_READER_NAME_FILTER); }).result();
  if (result != NTE_NOT_FOUND) CheckHr(result);
  return text;
}

void RestoreFilter(DWORD parameter, const void* value) noexcept {
  Guard([&] {
    SetProvParam(AcquireVerifyContext(PROV_GOST_2012_256).get(), parameter, value,
                 CRYPT_PROCESS_WIDE);
  });
}

// Null admits all media.
const char* MediaName(int mode) {
  switch (mode) {
    case 0:
      return nullptr;
    case 1:
      return GOST_MEDIA_REGISTRY;
    case 2:
      return GOST_MEDIA_DISK;
    case 4:
      return GOST_MEDIA_CLOUD;
    case 8:
      return GOST_MEDIA_SMART_CARD;
    default:
      Throw(E_INVALIDARG);
  }
}

}  // namespace

CPPCadesAboutObject::CPPCadesAboutObject()
    : versionText_(ReadInstalledVersion()),
      pluginVersion_(std::make_shared<CPPVersionObject>(ParseVersion(versionText_))) {}

CPPCadesAboutObject::~CPPCadesAboutObject() {
  if (savedReaderPair_) RestoreFilter(PP_READER_FILTER, &*savedReaderPair_);
  if (savedReaderText_) {
    RestoreFilter(PP_READER_NAME_FILTER,
                  savedReaderText_->empty() ? nullptr : savedReaderText_->data());
  }
}

HRESULT CPPCadesAboutObject::get_Version(WString* text) const {
  return Guard([&] { *text = versionText_; });
}

HRESULT CPPCadesAboutObject::get_MajorVersion(unsigned* major) const {
  return pluginVersion_->get_MajorVersion(major);
}

HRESULT CPPCadesAboutObject::get_MinorVersion(unsigned* minor) const {
  return pluginVersion_->get_MinorVersion(minor);
}

HRESULT CPPCadesAboutObject::get_BuildVersion(unsigned* build) const {
  return pluginVersion_->get_BuildVersion(build);
}

HRESULT CPPCadesAboutObject::get_PluginVersion(std::shared_ptr<CPPVersionObject>* version) const {
  return Guard([&] { *version = pluginVersion_; });
}

HRESULT CPPCadesAboutObject::ProviderVersion(const WString& name, ProviderType type,
                                             std::string* text) const {
  return Guard([&] {
    const CCryptProv provider = OpenProvider(name, type);
    VersionNumbers numbers = ReadMajorAndMinor(provider.get());
    ReadBuild(provider.get(), numbers);
    CheckHr(CPPVersionObject(numbers).toString(text));
  });
}

HRESULT CPPCadesAboutObject::CSPVersion(const WString& name, ProviderType type,
                                        std::shared_ptr<CPPVersionObject>* version) {
  return Guard([&] {
    if (!cspVersion_) {
      const CCryptProv provider = OpenProvider(name, type);
      VersionNumbers numbers = ReadMajorAndMinor(provider.get());
      const HRESULT result = Attempt([&] { ReadBuild(provider.get(), numbers); }).result();
      if (result != NTE_BAD_TYPE) CheckHr(result);  // only GOST providers have a build number
      cspVersion_ = std::make_shared<CPPVersionObject>(numbers);
    }
    *version = cspVersion_;
  });
}

HRESULT CPPCadesAboutObject::CSPName(ProviderType type, WString* name) const {
  return Guard([&] { *name = GetProvText(OpenProvider({}, type).get(), PP_NAME); });
}

HRESULT CPPCadesAboutObject::ReaderFilter(DWORD first, DWORD second,
                                          const std::string& readerNames) {
  return Guard([&] {
    const CCryptProv provider = AcquireVerifyContext(PROV_GOST_2012_256);
    if (!readerNames.empty()) {
      Bytes formerText = ReadReaderText(provider.get());
      SetProvParam(provider.get(), PP_READER_NAME_FILTER, readerNames.c_str(), CRYPT_PROCESS_WIDE);
      savedReaderText_ = std::move(formerText);
    }
    const auto formerPair = GetProvValue<GOST_READER_FILTER>(provider.get(), PP_READER_FILTER);
    const GOST_READER_FILTER pair = {first, second};
    SetProvParam(provider.get(), PP_READER_FILTER, &pair, CRYPT_PROCESS_WIDE);
    savedReaderPair_ = formerPair;
  });
}

HRESULT CPPCadesAboutObject::MediaFilter(int mode) const {
  return Guard([&] {
    for (const ProviderEntry& entry : ListProviders()) {
      CCryptProv provider;
      if (!Attempt([&] { provider = AcquireVerifyContext(entry.type, entry.name); })) continue;
      if (IsGostProvider(provider.get()))
        SetProvParam(provider.get(), PP_MEDIA_FILTER, MediaName(mode));
    }
  });
}

}  // namespace Dedidav::PKI::CAdES
