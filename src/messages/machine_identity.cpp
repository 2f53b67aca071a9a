#include "messages/machine_identity.h"

#include <ws2tcpip.h>

#include "base/der.h"
#include "base/file_time.h"
#include "base/os_name.h"
#include "base/text.h"
#include "support/machine.h"
#include "support/registry.h"

namespace Dedidav::PKI::CAdES {
namespace {

constexpr int kFormatVersion = 1;
constexpr std::size_t kGuidLength = 36;
constexpr DWORD kUserNameCapacity = 257;

// "2024-05-17 13:45:00 UTC+0300"
std::string LocalTimeText() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  const int offset = static_cast<int>(
      std::chrono::round<std::chrono::minutes>(FromSystemTime(local).value() - CurrentTime())
          .count());
  return Format("%04d-%02d-%02d %02d:%02d:%02d UTC%c%02d%02d", local.wYear, local.wMonth,
                local.wDay, local.wHour, local.wMinute, local.wSecond, offset < 0 ? '-' : '+',
                std::abs(offset) / 60, std::abs(offset) % 60);
}

WString GetMachineGuid() {
  const WString guid =
      RegistryKey::TryOpen(HKEY_LOCAL_MACHINE, WIDE("Software\\Microsoft\\Cryptography"),
                           KEY_QUERY_VALUE | KEY_WOW64_64KEY)
          .ReadText(WIDE("MachineGuid"))
          .value_or(WString());
  return guid.size() <= kGuidLength ? guid : WString();
}

WString UserName() {
  WCHAR name[kUserNameCapacity] = {};
  DWORD capacity = kUserNameCapacity;
  return GetUserNameW(name, &capacity) ? WString(name) : WString();
}

std::string AddressToString(sockaddr& address) {
  void* const bytes = address.sa_family == AF_INET
                          ? static_cast<void*>(&reinterpret_cast<sockaddr_in&>(address).sin_addr)
                          : static_cast<void*>(&reinterpret_cast<sockaddr_in6&>(address).sin6_addr);
  char text[INET6_ADDRSTRLEN] = {};
  return inet_ntop(address.sa_family, bytes, text, sizeof text) ? text : "";
}

// The three lists of an adapter have different types, with the same fields.
template <class Entry>
void AppendAddresses(std::string& text, const Entry* entry, int family) {
  for (; entry != nullptr; entry = entry->Next) {
    sockaddr& address = *entry->Address.lpSockaddr;
    if (address.sa_family == family) text += " " + AddressToString(address);
  }
}

void AppendHardwareAddress(std::string& text, const IP_ADAPTER_ADDRESSES& adapter) {
  if (adapter.PhysicalAddressLength == 0) {
    text += ",00:00:00:00:00:00";  // with its comma even in the first place
    return;
  }
  const char* separator = text.empty() ? "" : ",";
  for (const BYTE byte : ByteView(adapter.PhysicalAddress, adapter.PhysicalAddressLength)) {
    text += Format("%s%02x", std::exchange(separator, ":"), byte);
  }
}

// "00:1a:2b:3c:4d:5e 192.0.2.7 fe80::1,00:1a:..."
std::string GetAdapterAddresses() {
  Record<IP_ADAPTER_ADDRESSES> adapters;
  if (Guard([&] { adapters = ListAdapters(); }) != S_OK || !adapters) return {};
  std::string text;
  for (const IP_ADAPTER_ADDRESSES* adapter = adapters.get(); adapter; adapter = adapter->Next) {
    AppendHardwareAddress(text, *adapter);
    for (const int family : {AF_INET, AF_INET6}) {
      AppendAddresses(text, adapter->FirstUnicastAddress, family);
      AppendAddresses(text, adapter->FirstAnycastAddress, family);
      AppendAddresses(text, adapter->FirstMulticastAddress, family);
    }
  }
  return text;
}

WString BuildMachineInfo() {
  const WString info = WIDE("MachineId:") + GetMachineGuid() + ToWide(";OS:" + GetOsName()) +
                       WIDE(";Username:") + UserName() + ToWide(";IP-MAC:" + GetAdapterAddresses());
  // The format has no characters but those of the machine's code page.
  return ToWide(ToNarrow(info, CP_THREAD_ACP), CP_THREAD_ACP);
}

WString BuildDatedMachineInfo() {
  return ToWide("DateTime:" + LocalTimeText() + ";") + BuildMachineInfo();
}

}  // namespace

// MachineIdentity ::= SEQUENCE { version ENUMERATED (1), text UTF8String }
Bytes BuildMachineInfoAttributeValue() {
  return Der::Sequence({Der::Integer(kFormatVersion, Der::kEnumerated),
                        Der::Encode(Der::kUtf8String, AsBytes(ToNarrow(BuildDatedMachineInfo())))});
}

}  // namespace Dedidav::PKI::CAdES
