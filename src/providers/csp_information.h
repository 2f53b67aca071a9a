#pragma once

#include "providers/container.h"
#include "providers/csp_algorithm.h"
#include "providers/reader_mode.h"

namespace Dedidav::PKI::Enroll {

// One installed provider, through a verification context that it keeps open. Everything but the
// containers, the readers and the key time control is read once, at initialisation.
class CPPEnrollCspInformation {
 public:
  // The name must be exactly that of an installed provider. A call that fails before the provider
  // is opened changes nothing; one that fails later leaves what it has read.
  HRESULT InitializeFromName(const WString& name);
  HRESULT InitializeFromNameAndType(const WString& name, DWORD type);

  // CERTSRV_E_PROPERTY_EMPTY when the initialisation did not come as far as the algorithms.
  // The list is the object's own, and another initialisation does not change it but replaces it.
  HRESULT get_CspAlgorithms(std::shared_ptr<CPPEnrollCspAlgorithms>* algorithms) const;

  HRESULT get_KeySpec(DWORD* keySpec) const;  // AT_KEYEXCHANGE, AT_SIGNATURE or both
  HRESULT get_LegacyCsp(bool* legacy) const;
  HRESULT get_Name(WString* name) const;
  HRESULT get_Type(DWORD* type) const;

  // Asked of the provider at each call.
  HRESULT get_ControlKeyTimeValidity(DWORD* validity) const;

  // With their full names. Only the failure of the first call is reported, which is
  // ERROR_NO_MORE_ITEMS for a provider without containers.
  HRESULT EnumContainers(std::shared_ptr<CPPEnrollContainers>* containers) const;

  // Whether the container exists shows when it is used.
  HRESULT ContainerByName(const WString& name,
                          std::shared_ptr<CPPEnrollContainer>* container) const;

  // Every reader, and the names of those that hold a medium, as the provider sees them now.
  HRESULT GetReaderModes(std::shared_ptr<CPPEnrollReaderModes>* modes) const;
  HRESULT get_Readers(std::shared_ptr<CPPEnrollReaders>* readers) const;

 private:
  void InitializeFromProvider(CCryptProv context, const WString& name, DWORD type);
  void FillAlgorithms(DWORD increment);
  void CheckInitialized() const;
  std::vector<ReaderRecord> ReadReaders() const;

  CCryptProv context_;
  std::shared_ptr<CPPEnrollCspAlgorithms> algorithms_;
  DWORD keySpec_ = 0;
  bool legacyCsp_ = false;
  WString name_;
  DWORD type_ = 0;
};

using CspInformationPtr = std::shared_ptr<CPPEnrollCspInformation>;

}  // namespace Dedidav::PKI::Enroll
