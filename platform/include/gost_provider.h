// The numbers by which a GOST provider extends CryptoAPI. Windows' own headers lack them, so this
// file serves both systems.
#pragma once

#include <windows.h>

#include <wincrypt.h>

constexpr DWORD PROV_GOST_2001 = 75;      // GOST R 34.10-2001
constexpr DWORD PROV_GOST_2012_256 = 80;  // GOST R 34.10-2012, 256-bit
constexpr DWORD PROV_GOST_2012_512 = 81;  // GOST R 34.10-2012, 512-bit

constexpr bool IsGostProviderType(DWORD type) {
  return type == PROV_GOST_2001 || type == PROV_GOST_2012_256 || type == PROV_GOST_2012_512;
}

// Hashes: GOST R 34.11
constexpr ALG_ID CALG_GOST_HASH_94 = 0x801E;
constexpr ALG_ID CALG_GOST_HASH_2012_256 = 0x8021;
constexpr ALG_ID CALG_GOST_HASH_2012_512 = 0x8022;
constexpr ALG_ID CALG_GOST_HMAC_94 = 0x8027;
constexpr ALG_ID CALG_GOST_HMAC_2012_256 = 0x8034;
constexpr ALG_ID CALG_GOST_HMAC_2012_512 = 0x8035;

// Key pairs: GOST R 34.10
constexpr ALG_ID CALG_GOST_SIGN_2001 = 0x2E23;
constexpr ALG_ID CALG_GOST_SIGN_2012_256 = 0x2E49;
constexpr ALG_ID CALG_GOST_SIGN_2012_512 = 0x2E3D;
constexpr ALG_ID CALG_GOST_EXCHANGE_2001 = 0xAA24;
constexpr ALG_ID CALG_GOST_EXCHANGE_2012_256 = 0xAA46;
constexpr ALG_ID CALG_GOST_EXCHANGE_2012_512 = 0xAA42;
constexpr ALG_ID CALG_GOST_EPHEMERAL_2001 = 0xAA25;
constexpr ALG_ID CALG_GOST_EPHEMERAL_2012_256 = 0xAA47;
constexpr ALG_ID CALG_GOST_EPHEMERAL_2012_512 = 0xAA43;

// Ciphers: GOST 28147-89 and the 64-bit and 128-bit ciphers of GOST R 34.12-2015
constexpr ALG_ID CALG_GOST_28147 = 0x661E;
constexpr ALG_ID CALG_GOST_2015_64 = 0x6630;
constexpr ALG_ID CALG_GOST_2015_128 = 0x6631;

// Key wrapping and diversification
constexpr ALG_ID CALG_GOST_WRAP_RFC4357 = 0x661F;
constexpr ALG_ID CALG_GOST_WRAP_RFC7836 = 0x6621;
constexpr ALG_ID CALG_GOST_DIVERSIFY_RFC4357 = 0x6626;
constexpr ALG_ID CALG_GOST_DIVERSIFY_RFC7836 = 0x662D;
constexpr BYTE GOST_DIVERSIFICATION_BLOB = 0x70;

constexpr char szOID_GOST_HASH_94[] = "1.2.643.2.2.9";
constexpr char szOID_GOST_HASH_2012_256[] = "1.2.643.7.1.1.2.2";
constexpr char szOID_GOST_HASH_2012_512[] = "1.2.643.7.1.1.2.3";
constexpr char szOID_GOST_KEY_2001[] = "1.2.643.2.2.19";
constexpr char szOID_GOST_KEY_2012_256[] = "1.2.643.7.1.1.1.1";
constexpr char szOID_GOST_KEY_2012_512[] = "1.2.643.7.1.1.1.2";
constexpr char szOID_GOST_SIGNATURE_2001[] = "1.2.643.2.2.3";
constexpr char szOID_GOST_SIGNATURE_2012_256[] = "1.2.643.7.1.1.3.2";
constexpr char szOID_GOST_SIGNATURE_2012_512[] = "1.2.643.7.1.1.3.3";
constexpr char szOID_GOST_CURVE_256_SIGN[] = "1.2.643.2.2.35.1";
constexpr char szOID_GOST_CURVE_256_EXCHANGE[] = "1.2.643.2.2.36.0";
constexpr char szOID_GOST_CURVE_512[] = "1.2.643.7.1.2.1.2.1";
constexpr char szOID_GOST_28147[] = "1.2.643.2.2.21";
constexpr char szOID_GOST_2015_64_CTR_ACPKM[] = "1.2.643.7.1.1.5.1.1";
constexpr char szOID_GOST_2015_64_CTR_ACPKM_OMAC[] = "1.2.643.7.1.1.5.1.2";
constexpr char szOID_GOST_2015_128_CTR_ACPKM[] = "1.2.643.7.1.1.5.2.1";
constexpr char szOID_GOST_2015_128_CTR_ACPKM_OMAC[] = "1.2.643.7.1.1.5.2.2";
// The S-box set A of RFC 4357, with which GOST 28147-89 wraps keys and computes its MAC.
constexpr char szOID_GOST_28147_SBOX_A[] = "1.2.643.2.2.31.1";
// The S-box set Z of RFC 7836, with which GOST 28147-89 encrypts content and symmetric keys here.
constexpr char szOID_GOST_28147_SBOX_Z[] = "1.2.643.7.1.2.5.1.1";
// The unprotected attribute of an enveloped message that holds the MAC of an OMAC cipher.
constexpr char szOID_GOST_CMS_MAC_ATTRIBUTE[] = "1.2.643.7.1.0.6.1.1";

// Container extensions: lists of certificates that are kept with a key.
constexpr char szOID_CONTAINER_INTERMEDIATES[] = "1.2.643.2.2.37.3.1";
constexpr char szOID_CONTAINER_SIGNATURE_ROOTS[] = "1.2.643.2.2.37.3.2";
constexpr char szOID_CONTAINER_EXCHANGE_ROOTS[] = "1.2.643.2.2.37.3.3";

// CryptAcquireContextW: let the user choose the reader for a new container.
constexpr DWORD CRYPT_CHOOSE_READER = 0x40000;

// Signing a message: two ways to ask a device with a screen of its own to show what it signs. The
// software provider has none.
constexpr DWORD CMSG_DISPLAY_FIRST_WAY_FLAG = 0x800;
constexpr DWORD CMSG_DISPLAY_SECOND_WAY_FLAG = 0x1000;
constexpr DWORD CMSG_DISPLAY_DATA_FLAGS =
    CMSG_DISPLAY_FIRST_WAY_FLAG | CMSG_DISPLAY_SECOND_WAY_FLAG;

// Provider parameters
constexpr DWORD PP_CHANGE_PIN = 108;           // set: GOST_PIN_REQUEST
constexpr DWORD PP_FULL_CONTAINER = 111;       // text: \\.\reader\name
constexpr DWORD PP_ENUMREADERS = 114;          // texts: nickname, name, media; then carrier flags
constexpr DWORD PP_PIN_STATE = 120;            // GOST_PIN_STATE
constexpr DWORD PP_PROTECTION_LEVEL = 129;     // DWORD: 4 and more is a hardware module
constexpr DWORD PP_CONTAINER_EXTENSION = 132;  // set: CERT_EXTENSION
constexpr DWORD PP_BUILD_INFO = 138;           // GOST_BUILD_INFO; only GOST providers have it
constexpr DWORD PP_KEY_TIME_CONTROL = 169;     // DWORD: how the lifetime of keys is enforced
constexpr DWORD PP_SIGNATURE_KEY_FP = 211;     // KP_FP of the container's signature key
constexpr DWORD PP_EXCHANGE_KEY_FP = 212;      // KP_FP of the container's exchange key
constexpr DWORD PP_READER_FILTER = 217;        // GOST_READER_FILTER
constexpr DWORD PP_CARRIER_FLAGS = 223;        // BYTE
constexpr DWORD PP_READER_NAME_FILTER = 228;   // text; a null pointer clears it
constexpr DWORD PP_MEDIA_FILTER = 231;         // text; a null pointer clears it

// Their flags
constexpr DWORD CRYPT_UNIQUE = 0x08;              // PP_ENUMCONTAINERS: unique names
constexpr DWORD CRYPT_FULL_NAMES = 0x10;          // PP_ENUMCONTAINERS: with the reader in front
constexpr DWORD CRYPT_ENUM_EXTENDED = 0x100;      // PP_ENUMCONTAINERS, for builds above 10000
constexpr DWORD CRYPT_READER_MEDIA = 0x20;        // PP_ENUMREADERS: with media and carrier flags
constexpr DWORD CRYPT_PROCESS_WIDE = 0x2000;      // the two reader filters
constexpr DWORD CRYPT_SERIALIZED_STORE = 0x4000;  // PP_USER_CERTSTORE: bytes, not a handle

// Key parameters
constexpr DWORD KP_CIPHER_PARAMETERS = 104;  // of an agreed key
constexpr DWORD KP_CURVE = 106;              // of an ephemeral key: a dotted OID
constexpr DWORD KP_FP = 107;                 // a fingerprint of the public key
constexpr DWORD KP_EXPIRATION = 109;         // FILETIME; all bits set: never

// What stands before the reader's name in a container's full name.
constexpr char GOST_DEVICE_PREFIX[] = "\\\\.\\";

constexpr char GOST_MEDIA_NONE[] = "NO_MEDIA";
constexpr char GOST_MEDIA_REGISTRY[] = "REGISTRY";
constexpr char GOST_MEDIA_DISK[] = "HDIMAGE";
constexpr char GOST_MEDIA_CLOUD[] = "CLOUD";
constexpr char GOST_MEDIA_SMART_CARD[] = "SCARD";

struct GOST_BUILD_INFO {
  DWORD build;
  DWORD reserved1;
  DWORD debug;  // 1 in a debug build
  DWORD reserved2[2];
};
static_assert(sizeof(GOST_BUILD_INFO) == 20);

struct GOST_READER_FILTER {
  DWORD first;
  DWORD second;
};

constexpr BYTE GOST_PIN_BY_DIALOG = 4;

struct GOST_PIN_REQUEST {
  BYTE kind;
  BYTE reserved1[3];
  DWORD reserved2;
};
static_assert(sizeof(GOST_PIN_REQUEST) == 8);

constexpr BYTE GOST_PIN_IS_DEFAULT = 5;

struct GOST_PIN_STATE {
  BYTE kind;
  BYTE reserved[15];
};
