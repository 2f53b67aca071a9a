#pragma once

#include "providers/container_key.h"

namespace Dedidav::PKI::Enroll {

// A key container of the default provider of a type. It is opened when it is first used.
class CPPEnrollContainer {
 public:
  HRESULT Initialize(DWORD providerType, const WString& name);

  // media\name
  HRESULT get_UniqueName(WString* name);
  HRESULT get_Media(WString* media);

  // \\.\reader\name, which only GOST providers know.
  HRESULT get_FQCN(WString* name);
  HRESULT get_Reader(WString* reader);
  HRESULT get_Name(WString* name);

  // A new list at each call, with the exchange key first.
  HRESULT get_Keys(std::shared_ptr<CPPEnrollContainerKeys>* keys);

  // Once the container is open, this matters only for Delete.
  HRESULT put_Silent(bool silent);

  HRESULT Delete();

 private:
  HCRYPTPROV EnsureAcquired();
  CCryptProv Acquire(DWORD flags) const;
  WString ReadText(DWORD parameter);
  WString ReadNameAfterDevicePrefix();

  CCryptProv provider_;
  WString name_;
  DWORD providerType_ = 0;
  bool silent_ = false;
};

using CPPEnrollContainers = CPPEnrollCollection<CPPEnrollContainer>;

}  // namespace Dedidav::PKI::Enroll
