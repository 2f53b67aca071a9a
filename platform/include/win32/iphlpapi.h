// The list of network adapters. Its records end after the last field that is used.
#pragma once

#include <winsock2.h>

constexpr ULONG GAA_FLAG_INCLUDE_PREFIX = 0x10;

constexpr int MAX_ADAPTER_ADDRESS_LENGTH = 8;

struct IP_ADAPTER_UNICAST_ADDRESS {
  ULONG Length;
  DWORD Flags;
  IP_ADAPTER_UNICAST_ADDRESS* Next;
  SOCKET_ADDRESS Address;
};

// The lists of these two kinds are always empty.
using IP_ADAPTER_ANYCAST_ADDRESS = IP_ADAPTER_UNICAST_ADDRESS;
using IP_ADAPTER_MULTICAST_ADDRESS = IP_ADAPTER_UNICAST_ADDRESS;

struct IP_ADAPTER_ADDRESSES {
  ULONG Length;
  DWORD IfIndex;
  IP_ADAPTER_ADDRESSES* Next;
  LPSTR AdapterName;
  IP_ADAPTER_UNICAST_ADDRESS* FirstUnicastAddress;
  IP_ADAPTER_ANYCAST_ADDRESS* FirstAnycastAddress;
  IP_ADAPTER_MULTICAST_ADDRESS* FirstMulticastAddress;
  void* FirstDnsServerAddress;
  LPWSTR DnsSuffix;
  LPWSTR Description;
  LPWSTR FriendlyName;
  BYTE PhysicalAddress[MAX_ADAPTER_ADDRESS_LENGTH];
  ULONG PhysicalAddressLength;
};

extern "C" {
ULONG GetAdaptersAddresses(ULONG family, ULONG flags, void* reserved, IP_ADAPTER_ADDRESSES* out,
                           ULONG* size);
}
