#include "ossl/ossl.h"

#include <gost_provider.h>

#include <openssl/engine.h>
#include <openssl/rand.h>

#include <mutex>

namespace Dedidav::Ossl {
namespace {

// The engine is never unloaded: keys that it made may live until the process ends.
//
// The process's OpenSSL configuration is loaded, as OpenSSL would load it at the first use of the
// application that loaded us: the first call decides for the whole process, so leaving it out here
// would leave it out for that application too. What it may set in the GOST engine (the S-boxes of
// GOST 28147-89 above all) is never relied on: the code that uses the engine names its parameters.
void LoadGostEngine() {
  Check(OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG | OPENSSL_INIT_ENGINE_DYNAMIC |
                                OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS,
                            nullptr),
        NTE_PROVIDER_DLL_FAIL);
  const Owned<ENGINE, ENGINE_free> engine(Check(ENGINE_by_id("gost"), NTE_PROVIDER_DLL_FAIL));
  Check(ENGINE_init(engine.get()), NTE_PROVIDER_DLL_FAIL);
  Check(ENGINE_set_default(engine.get(), ENGINE_METHOD_CIPHERS | ENGINE_METHOD_DIGESTS |
                                             ENGINE_METHOD_PKEY_METHS |
                                             ENGINE_METHOD_PKEY_ASN1_METHS),
        NTE_PROVIDER_DLL_FAIL);
  // The engine looks up the attribute that carries the MAC of a CMS message by its dotted text for
  // each message, and never frees what it got. Known to OpenSSL's table, the OID comes from there.
  if (OBJ_txt2nid(szOID_GOST_CMS_MAC_ATTRIBUTE) == NID_undef) {
    Check(OBJ_create(szOID_GOST_CMS_MAC_ATTRIBUTE, "gost-cms-mac", "GOST CMS MAC attribute"),
          NTE_PROVIDER_DLL_FAIL);
  }
}

}  // namespace

void Start() {
  static std::once_flag once;
  std::call_once(once, LoadGostEngine);
}

void Fail(HRESULT code) {
  ERR_clear_error();
  Throw(code);
}

int NidOf(const char* oid) {
  Start();
  const Object object(OBJ_txt2obj(oid, /*no_name=*/1));
  if (!object) ERR_clear_error();
  return OBJ_obj2nid(object.get());
}

std::string OidOf(const ASN1_OBJECT* object) {
  std::string oid(Check(OBJ_obj2txt(nullptr, 0, object, /*no_name=*/1), CRYPT_E_ASN1_CORRUPT),
                  '\0');
  OBJ_obj2txt(oid.data(), static_cast<int>(oid.size() + 1), object, /*no_name=*/1);
  return oid;
}

const EVP_MD* DigestByOid(const char* oid) {
  return Check(EVP_get_digestbynid(NidOf(oid)), NTE_BAD_ALGID);
}

Bytes Digest(const EVP_MD* algorithm, ByteView data) {
  Bytes value(EVP_MD_get_size(algorithm));
  Check(EVP_Digest(data.data(), data.size(), value.data(), nullptr, algorithm, nullptr));
  return value;
}

void FillRandom(std::span<BYTE> bytes) {
  Check(RAND_priv_bytes(bytes.data(), static_cast<int>(Size(bytes))));
}

}  // namespace Dedidav::Ossl
