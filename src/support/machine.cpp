#include "support/machine.h"

#include <nt_version.h>

namespace Dedidav {

bool IsVistaOrLater() {
  constexpr DWORD kVista = 6;
  DWORD major = 0;
  RtlGetNtVersionNumbers(&major, nullptr, nullptr);
  return major >= kVista;
}

Record<IP_ADAPTER_ADDRESSES> ListAdapters() {
  // The list may grow between the call that gives its size and the one that gives the data.
  constexpr int kMostCalls = 3;
  Bytes list;
  ULONG status = ERROR_BUFFER_OVERFLOW;
  ULONG size = 0;
  for (int call = 0; call < kMostCalls && status == ERROR_BUFFER_OVERFLOW; ++call) {
    list.resize(size);
    status = GetAdaptersAddresses(AF_UNSPEC, GAA_FLAG_INCLUDE_PREFIX, nullptr,
                                  reinterpret_cast<IP_ADAPTER_ADDRESSES*>(list.data()), &size);
  }
  CheckStatus(status);
  if (list.empty()) return {};
  return Record<IP_ADAPTER_ADDRESSES>(std::move(list));
}

}  // namespace Dedidav
