// The store object: one certificate store as a page uses it.
#pragma once

#include <memory>

#include "certificates/store_open_params.h"
#include "support/cert_store.h"
#include "support/encoding.h"

namespace Dedidav::PKI::CAdES {

class CPPCadesNVCertificateObject;
class CPPCadesNVCertificatesObject;
class CPPCadesNVCRLObject;
class CPPCadesNVCRLsObject;

enum class StoreLocation : int {
  kMemory = 0,
  kLocalMachine = 1,
  kCurrentUser = 2,
  kSmartCards = 4,
  kKeyContainers = 100,
};

enum class StoreExportType : int { kSerialized = 0, kPkcs7 = 1 };

class CPPCadesStoreObject {
 public:
  // Lets go of the store that was open, unless the arguments are refused.
  HRESULT Open(StoreLocation location, const WString& name, DWORD mode);
  HRESULT Close();

  HRESULT Add(const std::shared_ptr<CPPCadesNVCertificateObject>& certificate);
  HRESULT AddCRL(const std::shared_ptr<CPPCadesNVCRLObject>& crl);
  HRESULT Remove(const std::shared_ptr<CPPCadesNVCertificateObject>& certificate);
  HRESULT RemoveCRL(const std::shared_ptr<CPPCadesNVCRLObject>& crl);

  // Adds the certificates of a PKCS #7 bundle or of a serialized store to a memory store.
  HRESULT Import(ByteView data);

  // Puts the keys into containers. The certificates become the object's store, unless it has one.
  HRESULT ImportPFX(const WString& data, std::string_view password, DWORD flags);

  // As Base64 text.
  HRESULT Export(StoreExportType type, EncodingType encoding, WString* text) const;

  // Snapshots: later changes of the store do not show in them.
  HRESULT get_Certificates(std::shared_ptr<CPPCadesNVCertificatesObject>* certificates) const;
  HRESULT get_CRLs(std::shared_ptr<CPPCadesNVCRLsObject>* crls) const;

  HRESULT get_Location(StoreLocation* location) const;
  HRESULT get_Name(WString* name) const;

  // One step of a "certloaded" round: gives the next certificate, or at the end none and the
  // collection of those it gave. After the end or a failure, the next call starts a new round.
  HRESULT NextUnreportedCertificate(std::shared_ptr<CPPCadesNVCertificateObject>* certificate,
                                    std::shared_ptr<CPPCadesNVCertificatesObject>* reported);

  // Not open until Open or ImportPFX has succeeded.
  const ATL2::CCertStore& store() const { return store_; }

 private:
  const ATL2::CCertStore& OpenedStore() const;

  StoreLocation location_ = StoreLocation::kMemory;
  DWORD mode_ = 0;
  ATL2::CCertStore store_;
  WString name_;
  StoreOpenParams openParams_;
  ATL2::CCertContext lastReported_;
  ATL2::CCertStore reported_;
};

}  // namespace Dedidav::PKI::CAdES
