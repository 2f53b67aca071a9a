#include "about/tools.h"

#include "support/machine.h"
#include "support/registry.h"

namespace Dedidav::PKI::CAdES {
namespace {

bool IsVirtual(const IP_ADAPTER_ADDRESSES& adapter) {
  return ToLowerAscii(WStringView(adapter.Description)).find(WIDE("virtual")) != WString::npos;
}

WString AddressText(const IP_ADAPTER_ADDRESSES& adapter) {
  const BYTE* const bytes = adapter.PhysicalAddress;
  return ToWide(Format("%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3],
                       bytes[4], bytes[5]));
}

}  // namespace

HRESULT CPPCadesToolsObject::MacAddress(WString* address) const {
  return Guard([&] {
    Require(IsMachineSwitchOn(WIDE("EnableMacAddressAccess")), E_ACCESSDENIED);
    const Record<IP_ADAPTER_ADDRESSES> adapters = ListAdapters();
    const IP_ADAPTER_ADDRESSES* adapter = adapters.get();
    while (adapter != nullptr && IsVirtual(*adapter)) adapter = adapter->Next;
    *address = adapter != nullptr ? AddressText(*adapter) : WString();
  });
}

HRESULT CPPCadesToolsObject::PackageManager(WString* name) const {
  return Guard([&] { *name = WString(WIDE("-")); });
}

}  // namespace Dedidav::PKI::CAdES
