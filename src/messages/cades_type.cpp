#include "messages/cades_type.h"

#include "nvcms/nvcms.h"

namespace Dedidav::PKI::CAdES {
namespace {

constexpr DWORD BaseOf(DWORD type) { return type & 0xFFFF; }

}  // namespace

DWORD TypeForVerifying(DWORD type) {
  switch (BaseOf(type)) {
    case kCadesDefaultType:
    case kCadesPlainCms:
    case kCadesBes:
    case kCadesT:
    case kCadesXLongType1:
    case kCadesA:
      return BaseOf(type) | (type & kCadesTypeOptionBit);
    default:
      Throw(E_INVALIDARG);
  }
}

DWORD TypeForSigning(DWORD type) {
  if (BaseOf(type) == kCadesPlainCms) return kCadesBes | (type & kCadesTypeOptionBit);
  return TypeForVerifying(type);
}

DWORD TypeForEnhancing(DWORD type) {
  Require(BaseOf(type) != kCadesPlainCms && BaseOf(type) != kCadesBes, E_INVALIDARG);
  return TypeForVerifying(type);
}

}  // namespace Dedidav::PKI::CAdES
