/*
 * Lets pages open a certificate store, change it and listen to its loading. Most members go
 * straight to the store class. The wrapper steps in for the defaults of Open and for Certificates,
 * which either takes the whole collection at once or walks the store and raises an event for each
 * certificate.
 */
#include "certificates/store.h"

// The binding converts the arguments, so it must see their whole classes.
#include "certificates/certificate.h"
#include "certificates/crl.h"
#include "certificates/script/classes.h"
#include "script/binding.h"
#include "script/event_wrapper.h"

namespace Dedidav::PKI::CAdES {
namespace {

class StoreWrapper : public EventScriptableWrapper<CPPCadesStoreObject> {
 public:
  using EventScriptableWrapper::EventScriptableWrapper;

  void Open(std::optional<StoreLocation> location, const std::optional<WString>& name, DWORD mode) {
    // Open() without arguments means the store "My" of the current user.
    CheckHr(impl().Open(location.value_or(StoreLocation::kCurrentUser), name.value_or(WIDE("My")),
                        mode));
  }

  // While somebody listens, each certificate is announced before the collection is returned.
  std::shared_ptr<CPPCadesNVCertificatesObject> Certificates() {
    std::shared_ptr<CPPCadesNVCertificatesObject> certificates;
    // With no listener there is nothing to announce, so the snapshot is taken in one step.
    if (!dispatcher().HasListener(EventName::kCertLoaded)) {
      CheckHr(impl().get_Certificates(&certificates));
      return certificates;
    }
    dispatcher().RunRound([&]() -> EventArgument {
      std::shared_ptr<CPPCadesNVCertificateObject> next;
      // Fills next until the store is exhausted. The last call leaves next null and fills
      // certificates instead.
      CheckHr(impl().NextUnreportedCertificate(&next, &certificates));
      // An empty argument ends the round.
      if (!next) return {};
      // Captures next by value, since the function outlives this call and its local variables.
      return [next](NPP npp) { return OwnedVariant(HandOut(npp, next)); };
    });
    return certificates;
  }
};

}  // namespace

void RegisterStoreMembers(ScriptableClass& table) {
  using Store = CPPCadesStoreObject;
  Members<StoreWrapper>(table)
      .Method<&StoreWrapper::Open>("Open", {.required = 0})
      .Method<&Store::Close>("Close")
      .Method<&Store::Add>("Add")
      .Method<&Store::AddCRL>("AddCRL")
      .Method<&Store::Remove>("Remove")
      .Method<&Store::RemoveCRL>("RemoveCRL")
      .Method<&StoreWrapper::addEventListener>("addEventListener", kListenerRules)
      .Method<&StoreWrapper::removeEventListener>("removeEventListener", kListenerRules)
      .Method<&Store::Export>("Export", {.required = 0})
      .Method<&Store::ImportPFX>("ImportPFX", {.required = 1})
      .Method<&Store::Import>("Import")
      .ReadOnly<&StoreWrapper::Certificates>("Certificates")
      .ReadOnly<&Store::get_Location>("Location")
      .ReadOnly<&Store::get_Name>("Name")
      .ReadOnly<&Store::get_CRLs>("CRLs");
}

}  // namespace Dedidav::PKI::CAdES
