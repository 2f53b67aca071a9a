// The CAdES message library: makes, enhances and verifies signed messages (RFC 5652, RFC 5126).
// Every function answers FALSE on failure and leaves the reason in the last error. What a function
// hands out goes back through the matching CadesFree function.
#pragma once

#include <windows.h>

#include <wincrypt.h>

#include <cstddef>
#include <span>

#include "base/handle.h"

// The types of signature. Each contains those above it.
constexpr DWORD kCadesPlainCms = 0xFFFF;
constexpr DWORD kCadesBes = 0x01;          // names its certificate in a signed attribute
constexpr DWORD kCadesT = 0x05;            // has a time stamp on the signature
constexpr DWORD kCadesXLongType1 = 0x5D;   // holds its validation data, under a second stamp
constexpr DWORD kCadesA = 0xDD;            // has an archive stamp on all of that and the content
constexpr DWORD kCadesDefaultType = 0x00;  // stands for kCadesXLongType1

// May be added to a type, and changes nothing in this library.
constexpr DWORD kCadesTypeOptionBit = 0x20000;

// In CadesSignExtraParams: check the signer's chain and revocation before signing.
constexpr DWORD kCadesCheckCertificate = 0x2;

// In the blocks below, `size` is the size of the block and reserved fields are zero.

struct CadesTsaParams {
  DWORD size;
  LPCWSTR uri;  // several addresses, joined by "::::", are tried in turn
  void* reserved;
};

struct CadesSignExtraParams {
  DWORD size;
  DWORD flags;
};

struct CadesSignParams {
  DWORD size;
  DWORD type;
  PCCERT_CONTEXT signerCertificate;  // null when enhancing
  void* reserved1[2];
  const CadesTsaParams* tsa;  // needed from kCadesT on
  void* reserved2;
  const CadesSignExtraParams* extra;  // may be null
  void* reserved3[2];
};

struct CadesSignMessageParams {
  DWORD size;
  const CRYPT_SIGN_MESSAGE_PARA* message;
  const CadesSignParams* cades;
};

struct CadesCosignParams {
  DWORD size;
  const CMSG_SIGNER_ENCODE_INFO* signer;
  const CadesSignParams* cades;
};

struct CadesVerificationParams {
  DWORD size;
  void* reserved1[2];
  HCERTSTORE additionalStore;  // more certificates and CRLs; may be null
  void* reserved2[2];
  DWORD type;  // the least that the signature must be
  DWORD reserved3;
};

struct CadesVerifyMessageParams {
  DWORD size;
  const CRYPT_VERIFY_MESSAGE_PARA* message;
  const CadesVerificationParams* cades;
};

struct CadesVerificationInfo {
  DWORD size;
  DWORD status;  // 0 for a valid signature, else the error code that says why it is not
  void* reserved1;
  const FILETIME* signingTime;  // what the signer claims, in UTC; may be null
  void* reserved2;
  const FILETIME* signatureTimeStampTime;  // what a verified stamp proves, in UTC; may be null
};

struct CadesBlobArray {
  DWORD count;
  CRYPT_DATA_BLOB* blobs;
};

// The layout that the installed 32-bit library expects.
static_assert(sizeof(void*) != 4 ||
              (sizeof(CRYPT_SIGN_MESSAGE_PARA) == 84 && sizeof(CMSG_SIGNER_ENCODE_INFO) == 84 &&
               sizeof(CRYPT_VERIFY_MESSAGE_PARA) == 20 && sizeof(CadesTsaParams) == 12 &&
               sizeof(CadesSignExtraParams) == 8 && sizeof(CadesSignMessageParams) == 12 &&
               sizeof(CadesCosignParams) == 12 && sizeof(CadesVerifyMessageParams) == 12));
static_assert(sizeof(void*) != 4 ||
              (sizeof(CadesSignParams) == 40 && offsetof(CadesSignParams, signerCertificate) == 8 &&
               offsetof(CadesSignParams, tsa) == 20 && offsetof(CadesSignParams, extra) == 28));
static_assert(sizeof(void*) != 4 || (sizeof(CadesVerificationParams) == 32 &&
                                     offsetof(CadesVerificationParams, additionalStore) == 12 &&
                                     offsetof(CadesVerificationParams, type) == 24));
static_assert(sizeof(void*) != 4 ||
              (offsetof(CadesVerificationInfo, status) == 4 &&
               offsetof(CadesVerificationInfo, signingTime) == 12 &&
               offsetof(CadesVerificationInfo, signatureTimeStampTime) == 20));

extern "C" {

// Signing. The content is `count` pieces, one after the other.
BOOL CadesSignMessage(const CadesSignMessageParams* params, BOOL detached, DWORD count,
                      const BYTE* const contents[], const DWORD sizes[],
                      CRYPT_DATA_BLOB** signedMessage);
BOOL CadesSignHash(const CadesSignMessageParams* params, const BYTE* hash, DWORD hashSize,
                   LPCSTR contentType, CRYPT_DATA_BLOB** signedMessage);
BOOL CadesAddHashSignature(const CadesSignMessageParams* params, const BYTE* message,
                           DWORD messageSize, const BYTE* hash, DWORD hashSize,
                           CRYPT_DATA_BLOB** signedMessage);

// Changing a message that is open for decoding. A failure leaves it as it was. Adding a signer
// needs the content (else TRUST_E_NOSIGNATURE) and adds no certificate.
BOOL CadesMsgAddEnhancedSignature(HCRYPTMSG message, const CadesCosignParams* params);
BOOL CadesMsgEnhanceSignatureAll(HCRYPTMSG message, const CadesSignParams* params);

// Verifying one signer. A bad signature is TRUE, with a status that says why; FALSE means that the
// signature could not be examined. `content` may be null.
BOOL CadesVerifyMessage(const CadesVerifyMessageParams* params, DWORD signerIndex,
                        const BYTE* message, DWORD messageSize, CRYPT_DATA_BLOB** content,
                        CadesVerificationInfo** info);
BOOL CadesVerifyDetachedMessage(const CadesVerifyMessageParams* params, DWORD signerIndex,
                                const BYTE* message, DWORD messageSize, DWORD count,
                                const BYTE* const contents[], const DWORD sizes[],
                                CadesVerificationInfo** info);
BOOL CadesVerifyHash(const CadesVerifyMessageParams* params, DWORD signerIndex, const BYTE* message,
                     DWORD messageSize, const BYTE* hash, DWORD hashSize,
                     const CRYPT_ALGORITHM_IDENTIFIER* hashAlgorithm, CadesVerificationInfo** info);

// Reading one signer, with nothing verified. Having nothing of a kind gives CRYPT_E_NOT_FOUND.
BOOL CadesMsgIsType(HCRYPTMSG message, DWORD signerIndex, DWORD type, BOOL* result);
BOOL CadesMsgGetCertificateValues(HCRYPTMSG message, DWORD signerIndex,
                                  CadesBlobArray** certificates);
BOOL CadesMsgGetRevocationValues(HCRYPTMSG message, DWORD signerIndex, CadesBlobArray** crls,
                                 CadesBlobArray** ocspResponses);
BOOL CadesMsgGetSignatureTimestamps(HCRYPTMSG message, DWORD signerIndex, CadesBlobArray** tokens);
BOOL CadesMsgGetCadesCTimestamps(HCRYPTMSG message, DWORD signerIndex, CadesBlobArray** tokens);
BOOL CadesMsgGetArchiveTimestamps(HCRYPTMSG message, DWORD signerIndex, DWORD reserved1,
                                  DWORD reserved2, CadesBlobArray** tokens);

// Each takes null too.
BOOL CadesFreeBlob(CRYPT_DATA_BLOB* blob);
BOOL CadesFreeBlobArray(CadesBlobArray* array);
BOOL CadesFreeVerificationInfo(CadesVerificationInfo* info);
}

namespace Dedidav {

namespace Closers {
inline void CadesBlob(CRYPT_DATA_BLOB* blob) { CadesFreeBlob(blob); }
inline void CadesBlobs(CadesBlobArray* array) { CadesFreeBlobArray(array); }
inline void CadesInfo(CadesVerificationInfo* info) { CadesFreeVerificationInfo(info); }
}  // namespace Closers

using CadesBlobHolder = Handle<CRYPT_DATA_BLOB*, Closers::CadesBlob>;
using CadesBlobArrayHolder = Handle<CadesBlobArray*, Closers::CadesBlobs>;
using CadesVerificationInfoHolder = Handle<CadesVerificationInfo*, Closers::CadesInfo>;

// None for an empty holder.
inline std::span<const CRYPT_DATA_BLOB> BlobsOf(const CadesBlobArrayHolder& array) {
  if (!array) return {};
  return {array->blobs, array->count};
}

}  // namespace Dedidav
