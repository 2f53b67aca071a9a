#include "messages/raw_signature.h"

#include "keys/oid_info.h"
#include "keys/provider_search.h"
#include "messages/strict_mode.h"

namespace Dedidav::PKI::CAdES {
namespace {

// A provider signs and verifies only hashes of its own.
CCryptHash CopyHashTo(HCRYPTPROV provider, CPPCadesNVHashedDataObject& data) {
  CBlob value;
  CheckHr(data.GetHashValue(&value));
  CCryptHash hash = NewHash(provider, data.algId());
  WriteHashValue(hash.get(), value);
  return hash;
}

}  // namespace

HRESULT CPPCadesRawSignatureObject::SignHash(const HashedData& data, const Certificate& certificate,
                                             std::string* hex) {
  return Guard([&] {
    DWORD keySpec = 0;
    const CCryptProv provider = ProviderForHash(
        AcquireCertificatePrivateKey(certificate->GetContext().get(), 0, &keySpec), data->algId());
    CadesUtils::CheckProvType(provider.get());
    *hex = ToHex(SignHashToBlob(CopyHashTo(provider.get(), *data).get(), keySpec));
  });
}

HRESULT CPPCadesRawSignatureObject::VerifyHash(const HashedData& data,
                                               const Certificate& certificate, const WString& hex) {
  return Guard([&] {
    const CERT_PUBLIC_KEY_INFO& keyInfo = certificate->GetContext().GetPublicKeyInfo();
    const CCryptProv provider = FindProviderForAlgorithms(
        {Check(GetAlgIdByOid(keyInfo.Algorithm.pszObjId)), data->algId()});
    CadesUtils::CheckProvType(provider.get());
    const CCryptKey key = ImportPublicKey(provider.get(), keyInfo);
    const CCryptHash hash = CopyHashTo(provider.get(), *data);
    VerifyHashSignature(hash.get(), StringToBlobW(hex, CRYPT_STRING_HEX), key.get());
  });
}

}  // namespace Dedidav::PKI::CAdES
