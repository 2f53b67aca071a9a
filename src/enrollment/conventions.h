// What the enrollment classes have in common.
//
// What a page can call answers an HRESULT. What only these classes call on each other returns its
// result and throws. The codes mean the same everywhere:
//   OLE_E_BLANK               the object has not been initialised
//   kAlreadyInitialized       it has, and a second initialisation is never merged with the first
//   CERTSRV_E_PROPERTY_EMPTY  the property that is read has no value
//   NTE_EXISTS                the list already has an element with that object identifier
#pragma once

#include <windows.h>

#include <wincrypt.h>

#include "base/error.h"

namespace Dedidav::PKI::Enroll {

constexpr auto kAlreadyInitialized = HRESULT(0x800704DF);

// Whose certificate stores an enrollment uses. Any other number stands for the machine.
constexpr int kUserContext = 1;

// The getter of a property for which null, 0 or the empty text means that it has no value.
template <class T>
HRESULT GetIfSet(const T& value, T* result, HRESULT otherwise = CERTSRV_E_PROPERTY_EMPTY) {
  return Guard([&] {
    Require(value != T{}, otherwise);
    *result = value;
  });
}

// The getter of a field that has its value once the object is initialised.
template <class T>
HRESULT GetIfInitialized(bool initialized, const T& value, T* result) {
  return Guard([&] {
    Require(initialized, OLE_E_BLANK);
    *result = value;
  });
}

// What a getter gives, for a caller that throws.
template <class Object, class Owner, class T>
T Get(Object& object, HRESULT (Owner::*getter)(T*) const) {
  T result{};
  CheckHr((object.*getter)(&result));
  return result;
}

}  // namespace Dedidav::PKI::Enroll
