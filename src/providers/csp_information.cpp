#include "providers/csp_information.h"

#include "gost_provider.h"
#include "keys/container_list.h"
#include "keys/provider_search.h"

namespace Dedidav::PKI::Enroll {
namespace {

// The type of the provider of exactly that name. Letter case counts.
class CspProviderByNameFinder : public ProviderEnumerator {
 public:
  explicit CspProviderByNameFinder(const WString& name) : wanted_(name) {}

  std::optional<DWORD> type() const { return type_; }

 private:
  bool OnProvider(const WString& name, DWORD type) override {
    if (name != wanted_) return true;
    type_ = type;
    return false;
  }

  const WString wanted_;
  std::optional<DWORD> type_;
};

// Full names tell a page which reader holds a container.
constexpr DWORD kContainerListFlags = CRYPT_FULL_NAMES | CRYPT_UNIQUE;

}  // namespace

HRESULT CPPEnrollCspInformation::InitializeFromName(const WString& name) {
  return Guard([&] {
    CspProviderByNameFinder finder(name);
    finder.Enumerate();
    Require(finder.type().has_value(), CRYPT_E_NOT_FOUND);
    InitializeFromProvider(AcquireVerifyContext(*finder.type(), name), name, *finder.type());
  });
}

HRESULT CPPEnrollCspInformation::InitializeFromNameAndType(const WString& name, DWORD type) {
  return Guard([&] { InitializeFromProvider(AcquireVerifyContext(type, name), name, type); });
}

void CPPEnrollCspInformation::InitializeFromProvider(CCryptProv context, const WString& name,
                                                     DWORD type) {
  context_ = std::move(context);
  legacyCsp_ = true;
  type_ = type;
  name_ = name;
  keySpec_ = GetProvValue(context_.get(), PP_KEYSPEC);
  // A provider of both kinds of key gives the step of its exchange keys.
  DWORD increment = 0;
  if ((keySpec_ & AT_KEYEXCHANGE) != 0) {
    increment = GetProvValue(context_.get(), PP_KEYX_KEYSIZE_INC);
  } else if ((keySpec_ & AT_SIGNATURE) != 0) {
    increment = GetProvValue(context_.get(), PP_SIG_KEYSIZE_INC);
  } else {
    Throw(NTE_BAD_KEYSET_PARAM);
  }
  algorithms_ = std::make_shared<CPPEnrollCspAlgorithms>();
  FillAlgorithms(increment);
}

// An algorithm that cannot be described is left out. Those read before a failure stay.
void CPPEnrollCspInformation::FillAlgorithms(DWORD increment) {
  EnumAlgorithms(context_.get(), [&](const PROV_ENUMALGS_EX& record) {
    const auto algorithm = std::make_shared<CPPEnrollCspAlgorithm>();
    if (algorithm->InitializeFromEnumAlgsEx(record, increment) == S_OK) {
      CheckHr(algorithms_->Add(algorithm));
    }
  });
}

HRESULT CPPEnrollCspInformation::get_CspAlgorithms(
    std::shared_ptr<CPPEnrollCspAlgorithms>* algorithms) const {
  return Guard([&] {
    CheckInitialized();
    Require(algorithms_ != nullptr, CERTSRV_E_PROPERTY_EMPTY);
    *algorithms = algorithms_;
  });
}

HRESULT CPPEnrollCspInformation::get_KeySpec(DWORD* keySpec) const {
  return GetIfInitialized(bool(context_), keySpec_, keySpec);
}

HRESULT CPPEnrollCspInformation::get_LegacyCsp(bool* legacy) const {
  return GetIfInitialized(bool(context_), legacyCsp_, legacy);
}

HRESULT CPPEnrollCspInformation::get_Name(WString* name) const {
  return GetIfInitialized(bool(context_), name_, name);
}

HRESULT CPPEnrollCspInformation::get_Type(DWORD* type) const {
  return GetIfInitialized(bool(context_), type_, type);
}

HRESULT CPPEnrollCspInformation::get_ControlKeyTimeValidity(DWORD* validity) const {
  return Guard([&] {
    CheckInitialized();
    *validity = GetProvValue(context_.get(), PP_KEY_TIME_CONTROL);
  });
}

// Without a context, the provider's own answer for a null handle is the result.
HRESULT CPPEnrollCspInformation::EnumContainers(
    std::shared_ptr<CPPEnrollContainers>* containers) const {
  return Guard([&] {
    const auto list = std::make_shared<CPPEnrollContainers>();
    for (const WString& name : ReadContainerNames(context_.get(), kContainerListFlags, 0)) {
      const auto container = std::make_shared<CPPEnrollContainer>();
      CheckHr(container->Initialize(type_, name));
      CheckHr(list->Add(container));
    }
    *containers = list;
  });
}

HRESULT CPPEnrollCspInformation::ContainerByName(
    const WString& name, std::shared_ptr<CPPEnrollContainer>* container) const {
  return Guard([&] {
    CheckInitialized();
    const auto named = std::make_shared<CPPEnrollContainer>();
    CheckHr(named->Initialize(type_, name));
    *container = named;
  });
}

HRESULT CPPEnrollCspInformation::GetReaderModes(
    std::shared_ptr<CPPEnrollReaderModes>* modes) const {
  return Guard([&] {
    const auto list = std::make_shared<CPPEnrollReaderModes>();
    for (const ReaderRecord& reader : ReadReaders()) {
      const auto mode = std::make_shared<CPPEnrollReaderMode>();
      CheckHr(mode->Initialize(reader));
      CheckHr(list->Add(mode));
    }
    *modes = list;
  });
}

HRESULT CPPEnrollCspInformation::get_Readers(std::shared_ptr<CPPEnrollReaders>* readers) const {
  return Guard([&] {
    const auto list = std::make_shared<CPPEnrollReaders>();
    const WString noMedia = ToWide(GOST_MEDIA_NONE);
    for (const ReaderRecord& reader : ReadReaders()) {
      if (reader.media != noMedia) CheckHr(list->Add(std::make_shared<WString>(reader.name)));
    }
    *readers = list;
  });
}

void CPPEnrollCspInformation::CheckInitialized() const { Require(bool(context_), OLE_E_BLANK); }

std::vector<ReaderRecord> CPPEnrollCspInformation::ReadReaders() const {
  CheckInitialized();
  return ListReaders(context_.get(), CRYPT_READER_MEDIA);
}

}  // namespace Dedidav::PKI::Enroll
