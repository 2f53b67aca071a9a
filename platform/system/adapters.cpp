// The list of network adapters.

#include <ifaddrs.h>
#include <iphlpapi.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <unistd.h>

#include <cstring>

#include "base/handle.h"
#include "base/sized_call.h"
#include "system/file.h"
#include "system/status.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

namespace {

// The system lists each interface once with its hardware address, and once for each IP address.
using Interfaces = Handle<ifaddrs*, freeifaddrs>;

int FamilyOf(const ifaddrs& entry) {
  // An interface without any address has a null pointer here. Counting it as AF_PACKET keeps it in
  // the list of adapters and out of the IP addresses.
  return entry.ifa_addr != nullptr ? entry.ifa_addr->sa_family : AF_PACKET;
}

// As on Windows, the loopback comes last.
std::vector<const ifaddrs*> AdaptersOf(const Interfaces& all) {
  std::vector<const ifaddrs*> adapters;
  for (const ifaddrs* entry = all.get(); entry != nullptr; entry = entry->ifa_next) {
    if (FamilyOf(*entry) == AF_PACKET) adapters.push_back(entry);
  }
  // The partition is stable, so the other adapters keep the system's order: lo, eth0, wlan0
  // becomes eth0, wlan0, lo.
  std::stable_partition(adapters.begin(), adapters.end(),
                        [](const ifaddrs* entry) { return !(entry->ifa_flags & IFF_LOOPBACK); });
  return adapters;
}

// Callers tell real adapters from others by the word "virtual", as Windows' drivers use it.
WString Describe(const std::string& name) {
  // In sysfs an interface backed by a device has a "device" entry, which bridges and tunnels lack.
  const bool hasDevice = access(("/sys/class/net/" + name + "/device").c_str(), F_OK) == 0;
  return ToWide(hasDevice ? name : name + " (virtual)");
}

void WriteHardwareAddress(const ifaddrs& entry, IP_ADAPTER_ADDRESSES& adapter) {
  if (entry.ifa_addr == nullptr || (entry.ifa_flags & IFF_LOOPBACK)) return;
  const auto& link = *reinterpret_cast<const sockaddr_ll*>(entry.ifa_addr);
  // The link layer may report a longer address than the record can hold: a length of 6 stays 6,
  // while 20 is cut to 8.
  adapter.PhysicalAddressLength = std::min<ULONG>(link.sll_halen, MAX_ADAPTER_ADDRESS_LENGTH);
  std::copy_n(link.sll_addr, adapter.PhysicalAddressLength, adapter.PhysicalAddress);
}

void WriteIpAddresses(const Interfaces& all, IP_ADAPTER_ADDRESSES& adapter, RecordWriter& writer) {
  // Points at the pointer to fill next, first the head of the list and then the Next of the last
  // record, so the first address needs no special case.
  IP_ADAPTER_UNICAST_ADDRESS** link = &adapter.FirstUnicastAddress;
  for (const ifaddrs* entry = all.get(); entry != nullptr; entry = entry->ifa_next) {
    const int family = FamilyOf(*entry);
    // This also drops entries with a null address, so the copy below has one to read.
    if (family != AF_INET && family != AF_INET6) continue;
    if (std::string_view(entry->ifa_name) != adapter.AdapterName) continue;
    const int size = family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6);
    // The IPv6 structure is the larger of the two, so the space fits either family.
    void* const address = writer.New<sockaddr_in6>();
    std::memcpy(address, entry->ifa_addr, size);
    *link = writer.New<IP_ADAPTER_UNICAST_ADDRESS>();
    (*link)->Length = sizeof **link;
    (*link)->Address = {static_cast<sockaddr*>(address), size};
    link = &(*link)->Next;
  }
}

}  // namespace

ULONG GetAdaptersAddresses(ULONG family, ULONG flags, void*, IP_ADAPTER_ADDRESSES* out,
                           ULONG* size) {
  const LONG status = GuardStatus([&] {
    Require(family == AF_UNSPEC && (flags & ~GAA_FLAG_INCLUDE_PREFIX) == 0,
            ERROR_INVALID_PARAMETER);
    // The entries collected below point into this list, so it must live until the last record is
    // written.
    Interfaces all;
    CheckErrno(getifaddrs(all.put()));
    const std::vector<const ifaddrs*> entries = AdaptersOf(all);
    Require(!entries.empty(), ERROR_NO_DATA);

    RecordWriter writer(out, size);
    // All adapter records are reserved together, before any text or address. That is why the next
    // adapter is simply adapter + 1.
    auto* adapter = writer.New<IP_ADAPTER_ADDRESSES>(entries.size());
    for (const ifaddrs* entry : entries) {
      adapter->Length = sizeof *adapter;
      adapter->IfIndex = if_nametoindex(entry->ifa_name);
      adapter->Next = entry != entries.back() ? adapter + 1 : nullptr;
      adapter->AdapterName = writer.Text(entry->ifa_name);
      adapter->Description = writer.Text(Describe(entry->ifa_name));
      WriteHardwareAddress(*entry, *adapter);
      WriteIpAddresses(all, *adapter, writer);
      ++adapter;
    }
    writer.Finish();
    // A call without a buffer asks for the size, so it must not end in success even when all
    // records were gone through.
    Require(out != nullptr, ERROR_MORE_DATA);
  });
  // Windows callers expect ERROR_BUFFER_OVERFLOW from this function as the sign to retry with a
  // larger buffer.
  return status == ERROR_MORE_DATA ? ERROR_BUFFER_OVERFLOW : status;
}
