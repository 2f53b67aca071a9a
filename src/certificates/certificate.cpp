#include "certificates/certificate.h"

#include "certificates/certificate_info.h"
#include "certificates/certificate_status.h"
#include "certificates/fields.h"
#include "certificates/private_key_usage.h"
#include "certificates/store.h"
#include "keys/find_private_key.h"
#include "keys/private_key.h"

namespace Dedidav::PKI::CAdES {
namespace {

CDateTime StatedBound(const ATL2::CCertContext& certificate,
                      std::optional<CDateTime> UsagePeriod::*bound) {
  const UsagePeriod period = GetPrivateKeyUsagePeriod(certificate).value_or(UsagePeriod{});
  Require((period.*bound).has_value(), CRYPT_E_NOT_FOUND);
  return *(period.*bound);
}

}  // namespace

const ATL2::CCertContext& CPPCadesNVCertificateObject::CheckInitialized() const {
  Require(bool(context_), kInvalidState);
  return context_;
}

PCCERT_CHAIN_CONTEXT CPPCadesNVCertificateObject::RefreshChain() {
  derived_.chain = CheckInitialized().GetChain(nullptr, 0);
  return derived_.chain.get();
}

HRESULT CPPCadesNVCertificateObject::Import(ByteView data) {
  return Guard([&] {
    derived_ = {};
    context_ = {};
    context_ = ATL2::CCertContext::CreateFromEncoded(DecodeBase64Text(data));
  });
}

HRESULT CPPCadesNVCertificateObject::Export(EncodingType encoding, WString* text) const {
  return Guard([&] { *text = EncodedText(CheckInitialized().GetEncoded(), encoding); });
}

HRESULT CPPCadesNVCertificateObject::get_SubjectName(WString* name) const {
  return Guard([&] { *name = NameText(info().Subject); });
}

HRESULT CPPCadesNVCertificateObject::get_IssuerName(WString* name) const {
  return Guard([&] { *name = NameText(info().Issuer); });
}

HRESULT CPPCadesNVCertificateObject::GetInfo(int type, WString* info) const {
  return Guard([&] { *info = GetCertificateInfo(CheckInitialized(), type); });
}

HRESULT CPPCadesNVCertificateObject::get_SerialNumber(std::string* hex) const {
  return Guard([&] { *hex = ToHex(Reversed(AsBytes(info().SerialNumber))); });
}

HRESULT CPPCadesNVCertificateObject::get_Thumbprint(std::string* hex) const {
  return Guard([&] { *hex = ToHex(CheckInitialized().GetThumbprint()); });
}

HRESULT CPPCadesNVCertificateObject::get_Version(int* version) const {
  return Guard([&] { *version = static_cast<int>(info().dwVersion + 1); });
}

HRESULT CPPCadesNVCertificateObject::get_ValidFromDate(CDateTime* time) const {
  return Guard([&] { *time = CDateTime(info().NotBefore); });
}

HRESULT CPPCadesNVCertificateObject::get_ValidToDate(CDateTime* time) const {
  return Guard([&] { *time = CDateTime(info().NotAfter); });
}

HRESULT CPPCadesNVCertificateObject::get_PrivateKeyUsagePeriodFrom(CDateTime* time) const {
  return Guard([&] { *time = StatedBound(CheckInitialized(), &UsagePeriod::notBefore); });
}

HRESULT CPPCadesNVCertificateObject::get_PrivateKeyUsagePeriodTo(CDateTime* time) const {
  return Guard([&] { *time = StatedBound(CheckInitialized(), &UsagePeriod::notAfter); });
}

HRESULT CPPCadesNVCertificateObject::HasPrivateKey(bool* linked) const {
  return Guard([&] { *linked = HasPropertyValue(CheckInitialized(), CERT_KEY_PROV_INFO_PROP_ID); });
}

HRESULT CPPCadesNVCertificateObject::FindPrivateKey() {
  return Guard([&] {
    const KeyLocation key = CAdES::FindPrivateKey(CheckInitialized(), /*noUi=*/true);
    // Even a link that does not work is written, and the view must not act on the old one.
    const auto renewView = [&] {
      if (derived_.privateKey) CheckHr(derived_.privateKey->Init(context_));
    };
    const HRESULT linked = AttemptCode([&] { setPrivKeyLink(context_, key.AsLink()); }, renewView);
    renewView();
    CheckHr(linked);
  });
}

// A change of the context that this gives reaches the store; the object's own is only a copy.
ATL2::CCertContext CPPCadesNVCertificateObject::FindInSourceStore() const {
  const Bytes thumbprint = CheckInitialized().GetThumbprint();
  Require(source_.fromSystemStore, kInvalidState);
  const auto store = ATL2::CCertStore::OpenSystemStore(
      source_.name, source_.openFlags | source_.locationFlags | CERT_STORE_ENUM_ARCHIVED_FLAG);
  ATL2::CCertContext stored = store.FindByThumbprint(thumbprint);
  Require(bool(stored), CRYPT_E_NOT_FOUND);
  return stored;
}

HRESULT CPPCadesNVCertificateObject::get_Archived(bool* archived) const {
  return Guard(
      [&] { *archived = FindInSourceStore().FindProperty(CERT_ARCHIVED_PROP_ID).has_value(); });
}

HRESULT CPPCadesNVCertificateObject::put_Archived(bool archived) {
  return Guard([&] {
    const ATL2::CCertContext stored = FindInSourceStore();
    if (archived) {
      stored.SetProperty(CERT_ARCHIVED_PROP_ID, {});
    } else {
      stored.RemoveProperty(CERT_ARCHIVED_PROP_ID);
    }
  });
}

HRESULT CPPCadesNVCertificateObject::AdditionalStore(
    const std::shared_ptr<CPPCadesStoreObject>& store) {
  if (!store->store()) return kInvalidState;
  additionalStore_ = store;
  return S_OK;
}

HRESULT CPPCadesNVCertificateObject::IsValid(
    std::shared_ptr<CPPCadesNVCertificateStatusObject>* status) {
  return Guard([&] {
    CPPCadesNVCertificateStatusObject fresh(
        CheckInitialized(), additionalStore_ ? additionalStore_->store().get() : nullptr);
    if (status_) {
      *status_ = std::move(fresh);
    } else {
      status_ = std::make_shared<CPPCadesNVCertificateStatusObject>(std::move(fresh));
    }
    *status = status_;
  });
}

}  // namespace Dedidav::PKI::CAdES
