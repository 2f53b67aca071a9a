// The cloud client library, a product of its own, which the module loads when a page first needs
// it and never unloads. While it cannot be had, every function here throws NTE_PROVIDER_DLL_FAIL,
// and the next call tries again.
#pragma once

#include <windows.h>

#include <cstddef>

namespace Dedidav::PKI::CAdES {

// Texts are in the thread's code page.
struct CloudServerSettings {
  LPCSTR name;
  LPCSTR authUrl;
  LPCSTR restUrl;
  void* reserved[4];
  LPCSTR docStoreUrl;  // empty when there is none, never null
};

struct CloudCertificateInfo {
  const BYTE* encoded;
  DWORD size;
  DWORD fixed[2] = {0xFFFFFFFF, 1};  // what they mean is the library's affair
  void* reserved[5] = {};
};

// The layout that the installed 32-bit library expects.
static_assert(sizeof(void*) != 4 || (sizeof(CloudServerSettings) == 32 &&
                                     offsetof(CloudServerSettings, docStoreUrl) == 28 &&
                                     sizeof(CloudCertificateInfo) == 36));

// Each answers 0, a Windows error or an HRESULT.
struct CloudClient {
  LONG(*SaveExtendedCloudServerSettings)
  (const CloudServerSettings* settings, DWORD mode, BOOL localMachine);
  LONG(*FormContainerName)
  (const CloudServerSettings* settings, DWORD index, LPSTR name, DWORD* length);
  LONG(*SetCloudCertificateToStore)
  (const CloudServerSettings* settings, const CloudCertificateInfo* certificate,
   LPCSTR containerName, BOOL localMachine, void* reserved1, void* reserved2);
};

// The named entry points of the installed copy, which must have all that the product documents.
const CloudClient& BindCloudClientLibrary();

// The entry points that have only an ordinal. A negative answer is a failure.
using ConfirmDocumentFunction = HRESULT(LPCSTR, LPCSTR, LPCSTR, LPCWSTR, const BYTE* input,
                                        DWORD inputSize, BYTE* output, DWORD* outputSize,
                                        void* reserved);
using ImportKeyFunction = HRESULT(LPCSTR, LPCWSTR, LPCSTR, const BYTE* key, DWORD keySize, int,
                                  LPCSTR);

ConfirmDocumentFunction* BindConfirmDocument();
ImportKeyFunction* BindImportKey();

}  // namespace Dedidav::PKI::CAdES
