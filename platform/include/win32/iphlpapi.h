// The list of network adapters. Its records end after the last field that is used.
#pragma once

#include <winsock2.h>

constexpr ULONG GAA_FLAG_INCLUDE_PREFIX = 0x10;

constexpr DWORD IF_TYPE_OTHER = 1;
constexpr DWORD IF_TYPE_ETHERNET_CSMACD = 6;
constexpr DWORD IF_TYPE_SOFTWARE_LOOPBACK = 24;

constexpr int MAX_ADAPTER_ADDRESS_LENGTH = 8;

enum IF_OPER_STATUS { IfOperStatusUp = 1, IfOperStatusDown = 2 };

struct IP_ADAPTER_UNICAST_ADDRESS {
  ULONG Length;
  DWORD Flags;
  IP_ADAPTER_UNICAST_ADDRESS* Next;
  SOCKET_ADDRESS Address;
};

struct IP_ADAPTER_ADDRESSES {
  ULONG Length;
  DWORD IfIndex;
  IP_ADAPTER_ADDRESSES* Next;
  LPSTR AdapterName;
  IP_ADAPTER_UNICAST_ADDRESS* FirstUnicastAddress;
  void* FirstAnycastAddress;
  void* FirstMulticastAddress;
  void* FirstDnsServerAddress;
  LPWSTR DnsSuffix;
  LPWSTR Description;
  LPWSTR FriendlyName;
  BYTE PhysicalAddress[MAX_ADAPTER_ADDRESS_LENGTH];
  ULONG PhysicalAddressLength;
  ULONG Flags;
  ULONG Mtu;
  DWORD IfType;
  IF_OPER_STATUS OperStatus;
};

extern "C" {
ULONG GetAdaptersAddresses(ULONG family, ULONG flags, void* reserved, IP_ADAPTER_ADDRESSES* out,
                           ULONG* size);
}
