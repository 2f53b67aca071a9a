// The table of structure types behind CryptEncodeObject and CryptDecodeObject.

#include <cstring>

#include "crypt32/codec/codecs.h"
#include "crypt32/signer_records.h"
#include "gost_provider.h"

namespace Dedidav::Platform {
namespace {

template <class T>
Bytes EncodeAs(Bytes (*encode)(const T&), const void* record) {
  return encode(*static_cast<const T*>(record));
}

template <auto Encode>
Bytes Encoder(const void* record) {
  return EncodeAs(Encode, record);
}

template <auto Decode>
void Decoder(Der::Reader& input, RecordWriter& out) {
  auto* const record = out.New<decltype(Decode(input, out))>();
  *record = Decode(input, out);
}

// A direction that nobody calls is null.
struct Codec {
  LPCSTR type;
  Bytes (*encode)(const void* record);
  void (*decode)(Der::Reader& input, RecordWriter& out);
};

const Codec kCodecs[] = {
    {CMS_SIGNER_INFO, nullptr, Decoder<DecodeCmsSignerInfo>},
    {kOtherSigningCertificateType, nullptr, Decoder<DecodeOtherSigningCertificate>},
    {kSigningCertificateType, nullptr, Decoder<DecodeSigningCertificate>},
    {kSigningCertificateV2Type, nullptr, Decoder<DecodeSigningCertificateV2>},
    {PKCS_SMIME_CAPABILITIES, Encoder<EncodeSmimeCapabilities>, nullptr},
    {X509_ALTERNATE_NAME, Encoder<EncodeGeneralNames>, nullptr},
    {X509_AUTHORITY_KEY_ID2, nullptr, Decoder<DecodeAuthorityKeyId>},
    {X509_BASIC_CONSTRAINTS, nullptr, Decoder<DecodeOldBasicConstraints>},
    {X509_BASIC_CONSTRAINTS2, nullptr, Decoder<DecodeBasicConstraints>},
    {X509_BITS, Encoder<EncodeBits>, Decoder<DecodeBits>},
    {X509_CERT, nullptr, Decoder<DecodeSignedContent>},
    {X509_CERTIFICATE_TEMPLATE, Encoder<EncodeTemplate>, nullptr},
    {X509_CERT_POLICIES, Encoder<EncodePolicies>, Decoder<DecodePolicies>},
    {X509_CERT_REQUEST_TO_BE_SIGNED, Encoder<EncodeRequestInfo>, Decoder<DecodeRequestInfo>},
    {X509_CERT_TO_BE_SIGNED, Encoder<EncodeCertificateInfo>, nullptr},
    {X509_CHOICE_OF_TIME, nullptr, Decoder<DecodeTime>},
    {X509_ENHANCED_KEY_USAGE, Encoder<EncodeEnhancedKeyUsage>, nullptr},
    {X509_EXTENSIONS, Encoder<EncodeExtensions>, Decoder<DecodeExtensions>},
    {X509_INTEGER, Encoder<EncodeInteger>, nullptr},
    {X509_KEY_USAGE, Encoder<EncodeKeyUsage>, nullptr},
    {X509_OCTET_STRING, Encoder<EncodeOctets>, Decoder<DecodeOctets>},
    {X509_PKIX_POLICY_QUALIFIER_USERNOTICE, Encoder<EncodeUserNotice>, nullptr},
    {X509_UNICODE_ANY_STRING, Encoder<EncodeAnyString>, Decoder<DecodeAnyString>},
    {szOID_CONTAINER_EXCHANGE_ROOTS, Encoder<EncodeSequenceOfAny>, nullptr},
    {szOID_CONTAINER_INTERMEDIATES, Encoder<EncodeSequenceOfAny>, nullptr},
    {szOID_CONTAINER_SIGNATURE_ROOTS, Encoder<EncodeSequenceOfAny>, nullptr},
    {szOID_ENROLLMENT_NAME_VALUE_PAIR, Encoder<EncodeNameValuePair>, nullptr},
    {szOID_RSA_signingTime, Encoder<EncodeTime>, Decoder<DecodeTime>},
    {szOID_SUBJECT_KEY_IDENTIFIER, Encoder<EncodeOctets>, nullptr},
};

bool IsNumber(LPCSTR type) { return reinterpret_cast<ULONG_PTR>(type) <= 0xFFFF; }

bool SameType(LPCSTR a, LPCSTR b) {
  return IsNumber(a) || IsNumber(b) ? a == b : std::strcmp(a, b) == 0;
}

// Windows looks for an unknown type's codec in a library, hence the error.
template <class Function>
Function FindCodec(DWORD encoding, LPCSTR type, Function Codec::*direction) {
  Require(encoding & (X509_ASN_ENCODING | PKCS_7_ASN_ENCODING), ERROR_FILE_NOT_FOUND);
  for (const Codec& codec : kCodecs) {
    if (SameType(codec.type, type) && codec.*direction) return codec.*direction;
  }
  Throw(ERROR_FILE_NOT_FOUND);
}

}  // namespace
}  // namespace Dedidav::Platform

using namespace Dedidav;
using namespace Dedidav::Platform;

BOOL CryptEncodeObject(DWORD encoding, LPCSTR type, const void* record, BYTE* encoded,
                       DWORD* size) {
  return GuardApi([&] {
    Require(record != nullptr, E_INVALIDARG);
    Answer(FindCodec(encoding, type, &Codec::encode)(record), encoded, size);
  });
}

// As on Windows, bytes after the first TLV are not looked at.
BOOL CryptDecodeObject(DWORD encoding, LPCSTR type, const BYTE* encoded, DWORD encodedSize,
                       DWORD flags, void* record, DWORD* size) {
  return GuardApi([&] {
    // The one flag allows a saving, and does not demand it.
    Require((flags & ~CRYPT_DECODE_SHARE_OID_STRING_FLAG) == 0, E_INVALIDARG);
    Der::Reader input({encoded, encodedSize});
    RecordWriter out(record, size);
    FindCodec(encoding, type, &Codec::decode)(input, out);
    out.Finish();
  });
}
