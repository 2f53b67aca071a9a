/*
 * Gives pages a collection of certificates and the search in it. Find turns the page's loosely
 * typed criterion into the type that the kind of search needs, then returns the matches as a new
 * collection.
 */
#include "certificates/certificates.h"
#include "certificates/script/classes.h"
#include "script/binding.h"

namespace Dedidav::PKI::CAdES {

using Certificates = CPPCadesNVCertificatesObject;

class CertificatesWrapper : public CollectionWrapper<Certificates> {
 public:
  using CollectionWrapper::CollectionWrapper;

  std::shared_ptr<Certificates> Find(FindType type, std::optional<NPVariant> criterion,
                                     bool validOnly) const {
    std::shared_ptr<Certificates> found;
    // With no criterion a search by time uses the present moment, and others use 0.
    CheckHr(impl().Find(type, criterion ? ReadCriteria(type, *criterion) : DefaultCriteria(type),
                        validOnly, &found));
    return found;
  }

 private:
  // Relies on the time searches being neighbours in FindType.
  static bool IsByTime(FindType type) {
    return type >= FindType::kTimeValid && type <= FindType::kTimeExpired;
  }

  static FindCriteria DefaultCriteria(FindType type) {
    return IsByTime(type) ? FindCriteria(CDateTime::Now()) : FindCriteria(0);
  }

  FindCriteria ReadCriteria(FindType type, const NPVariant& value) const {
    // Checked before the value is converted, so an unknown type gives E_INVALIDARG whatever the
    // value is.
    Require(type >= FindType::kSha1Hash && type <= FindType::kKeyUsage, E_INVALIDARG);
    if (IsByTime(type)) return NPVariantToDateTime(npp(), value);
    const bool takesNumber = type == FindType::kProperty || type == FindType::kKeyUsage;
    const bool takesEither = type == FindType::kExtension || type == FindType::kExtendedKeyUsage;
    // An extension or usage can be given as text or as a number, so the value's own type decides.
    if (takesNumber || (takesEither && value.type != NPVariantType_String)) {
      return NPVariantToInt(value);
    }
    return ToWide(NPVariantToString(value));
  }
};

void RegisterCertificatesMembers(ScriptableClass& table) {
  Members<CertificatesWrapper>(table)
      .Method<&CertificatesWrapper::Find>("Find", {.required = 1})
      .Method<&Certificates::get_Item>("Item")
      .ReadOnly<&Certificates::get_Count>("Count");
}

}  // namespace Dedidav::PKI::CAdES
