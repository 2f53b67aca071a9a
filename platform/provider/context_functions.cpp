// CryptoAPI's functions for providers and their contexts.
#include <gost_provider.h>

#include <set>

#include "base/sized_call.h"
#include "ossl/ossl.h"
#include "provider/handles.h"

using namespace Dedidav;
using namespace Dedidav::Platform;

namespace {

// A null pointer becomes an empty text here, since building a view from null would read through
// it.
WStringView TextOrEmpty(LPCWSTR text) { return text != nullptr ? text : WStringView(); }

// These parameters give one record per call and remember their position in the context; the others
// go through GetParam.
bool IsEnumeration(DWORD parameter) {
  return parameter == PP_ENUMALGS_EX || parameter == PP_ENUMCONTAINERS ||
         parameter == PP_ENUMREADERS;
}

// Only a record that was delivered moves the cursor.
void AnswerNextRecord(OpenContext& open, DWORD parameter, BYTE* data, DWORD* size, DWORD flags) {
  // Held until the end, so that two threads sharing a handle cannot replace the list under each
  // other or be given the same record.
  const std::lock_guard lock(open.cursorsMutex);
  // Each parameter has its own cursor. The first call for one starts a list even without
  // CRYPT_FIRST.
  if ((flags & CRYPT_FIRST) != 0 || !open.cursors.contains(parameter)) {
    // The list is taken once and kept, so later calls step through the same records. The two
    // cursor flags are removed because they concern this function only.
    open.cursors[parameter] = {
        open.context->Enumerate(parameter, flags & ~(CRYPT_FIRST | CRYPT_NEXT))};
  }
  auto& [records, next] = open.cursors[parameter];
  // Also ensures that the list is not empty, without which max_element below would return an end
  // iterator that must not be dereferenced.
  Require(next < records.size(), ERROR_NO_MORE_ITEMS);
  // A question for the size is answered with the longest record, so one buffer serves the whole
  // list: records of 10, 14 and 12 bytes give 14. The cursor stays where it is.
  if (data == nullptr)
    return Answer(*std::ranges::max_element(records, {}, &Bytes::size), data, size);
  // Must come before the step: if Answer throws, the next call offers the same record again.
  Answer(records[next], data, size);
  ++next;
}

// The name and the type belong to the provider and are answered here; everything else is left to
// the context.
Bytes GetParam(const OpenContext& open, DWORD parameter, DWORD flags) {
  if (parameter == PP_NAME) return TextParam(ToNarrow(open.provider->name()));
  if (parameter == PP_PROVTYPE) return NumberParam(open.provider->type());
  return open.context->GetParam(parameter, flags);
}

void CheckListArguments(const DWORD* reserved, DWORD flags, const DWORD* type) {
  Require(reserved == nullptr, ERROR_INVALID_PARAMETER);
  RequireNoFlags(flags);
  RequireArgument(type);
}

}  // namespace

BOOL CryptAcquireContextW(HCRYPTPROV* handle, LPCWSTR container, LPCWSTR providerName,
                          DWORD providerType, DWORD flags) {
  return GuardApi([&] {
    // Comes first because the next line writes through the pointer. That 0 remains when a later
    // step fails or when a container is deleted.
    RequireArgument(handle);
    *handle = 0;
    const auto provider = FindProvider(TextOrEmpty(providerName), providerType);
    const std::string name = ToNarrow(TextOrEmpty(container));
    // Deleting ends the call before a context is made, whatever other flags are set.
    if ((flags & CRYPT_DELETEKEYSET) != 0) return provider->Delete(name, flags);
    // The object is completed before it gets a handle, so a failing Acquire leaves no half-made
    // entry in the table.
    const auto open = std::make_shared<OpenContext>();
    open->provider = provider;
    open->context = provider->Acquire(name, flags);
    *handle = ContextHandles().Add(open);
  });
}

BOOL CryptContextAddRef(HCRYPTPROV provider, DWORD* reserved, DWORD flags) {
  return GuardApi([&] {
    Require(reserved == nullptr, ERROR_INVALID_PARAMETER);
    RequireNoFlags(flags);
    ContextHandles().AddReference(provider);
  });
}

BOOL CryptReleaseContext(HCRYPTPROV provider, DWORD flags) {
  return GuardApi([&] {
    // The reference is gone even when the flags are then refused, so a caller must not release
    // again after that failure.
    ContextHandles().Release(provider);
    RequireNoFlags(flags);  // in this order on Windows too
  });
}

BOOL CryptGetProvParam(HCRYPTPROV provider, DWORD parameter, BYTE* data, DWORD* size, DWORD flags) {
  return GuardApi([&] {
    const auto open = ContextHandles().Get(provider);
    if (IsEnumeration(parameter)) return AnswerNextRecord(*open, parameter, data, size, flags);
    Answer(GetParam(*open, parameter, flags), data, size);
  });
}

BOOL CryptSetProvParam(HCRYPTPROV provider, DWORD parameter, const BYTE* data, DWORD flags) {
  return GuardApi([&] {
    // Dialogs are windows of another program here, which places them itself.
    if (parameter == PP_CLIENT_HWND) return RequireArgument(data);
    ContextOf(provider)->SetParam(parameter, data, flags);
  });
}

BOOL CryptGenRandom(HCRYPTPROV provider, DWORD size, BYTE* data) {
  return GuardApi([&] {
    // The result is not used: the lookup is there for the handle's sake, and comes before the size
    // so that a request for 0 bytes goes through it too.
    ContextOf(provider);
    // Must stay ahead of the next check, so that 0 bytes with a null pointer succeed.
    if (size == 0) return;
    RequireArgument(data);
    Ossl::FillRandom({data, size});
  });
}

BOOL CryptEnumProvidersW(DWORD index, DWORD* reserved, DWORD flags, DWORD* type, LPWSTR name,
                         DWORD* size) {
  return GuardApi([&] {
    CheckListArguments(reserved, flags, type);
    const auto providers = InstalledProviders();
    Require(index < providers.size(), ERROR_NO_MORE_ITEMS);
    *type = providers[index]->type();
    // The type above is written first, so a call that only asks for the name's size learns the
    // type as well.
    RecordWriter out(name, size);
    out.Text(providers[index]->name());
    out.Finish();
  });
}

BOOL CryptEnumProviderTypesA(DWORD index, DWORD* reserved, DWORD flags, DWORD* type, LPSTR name,
                             DWORD* size) {
  return GuardApi([&] {
    CheckListArguments(reserved, flags, type);
    // Sorts the types and drops duplicates: providers of types 24, 1 and 24 give 1 at index 0, 24
    // at index 1 and the end of the list at index 2.
    std::set<DWORD> types;
    for (const auto& provider : InstalledProviders()) types.insert(provider->type());
    Require(index < types.size(), ERROR_NO_MORE_ITEMS);
    *type = *std::next(types.begin(), index);
    // The number is padded to three digits: type 24 reads "Type 024".
    Answer(TextParam(Format("Type %03u", *type)), name, size);
  });
}

// All keys are CryptoAPI's here: there is no key storage provider.
BOOL NCryptIsKeyHandle(NCRYPT_KEY_HANDLE) { return FALSE; }
