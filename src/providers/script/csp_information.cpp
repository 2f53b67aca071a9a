#include "enrollment/script/collection.h"
#include "providers/csp_informations.h"
#include "providers/script/classes.h"
#include "script/event_wrapper.h"

namespace Dedidav::PKI::Enroll {
namespace {

// Each script object has listeners of its own, also where several share one provider.
using CspInformationWrapper = EventScriptableWrapper<CPPEnrollCspInformation>;

// A page may pass one argument, which means nothing.
constexpr CallRules kOptionalIgnoredArgument{.required = 0, .accepted = 1};

}  // namespace

void RegisterCspInformationMembers(ScriptableClass& table) {
  using Info = CPPEnrollCspInformation;
  Members<CspInformationWrapper>(table)
      .Method<&Info::InitializeFromName>("InitializeFromName")
      .Method<&Info::GetReaderModes>("GetReaderModes", kOptionalIgnoredArgument)
      .Method<&CspInformationWrapper::addEventListener>("addEventListener", kListenerRules)
      .Method<&CspInformationWrapper::removeEventListener>("removeEventListener", kListenerRules)
      .Method<&Info::EnumContainers>("EnumContainers")
      .Method<&Info::ContainerByName>("ContainerByName")
      .ReadOnly<&Info::get_CspAlgorithms>("CspAlgorithms")
      .ReadOnly<&Info::get_KeySpec>("KeySpec")
      .ReadOnly<&Info::get_LegacyCsp>("LegacyCsp")
      .ReadOnly<&Info::get_Name>("Name")
      .ReadOnly<&Info::get_Type>("Type")
      .ReadOnly<&Info::get_Readers>("Readers")
      .ReadOnly<&Info::get_ControlKeyTimeValidity>("ControlKeyTimeValidity");
}

void RegisterCspInformationsMembers(ScriptableClass& table) {
  using Infos = CPPEnrollCspInformations;
  CollectionMembers<Infos>(table)
      .Method<&Infos::Add>("Add")
      .Method<&Infos::AddAvailableCsps>("AddAvailableCsps")
      .Method<&Infos::GetCspStatusesFromOperations>("GetCspStatusesFromOperations")
      .Method<&Infos::GetCspStatusFromProviderName>("GetCspStatusFromProviderName")
      .Method<&Infos::ItemByName>("ItemByName");
}

void RegisterCspAlgorithmMembers(ScriptableClass& table) {
  using Algorithm = CPPEnrollCspAlgorithm;
  Members<ScriptableWrapper<Algorithm>>(table)
      .Method<&Algorithm::GetAlgorithmOid>("GetAlgorithmOid")
      .ReadOnly<&Algorithm::get_DefaultLength>("DefaultLength")
      .ReadOnly<&Algorithm::get_IncrementLength>("IncrementLength")
      .ReadOnly<&Algorithm::get_MaxLength>("MaxLength")
      .ReadOnly<&Algorithm::get_MinLength>("MinLength")
      .ReadOnly<&Algorithm::get_Name>("Name")
      .ReadOnly<&Algorithm::get_Operations>("Operations")
      .ReadOnly<&Algorithm::get_Type>("Type");
}

void RegisterCspAlgorithmsMembers(ScriptableClass& table) {
  using Algorithms = CPPEnrollCspAlgorithms;
  CollectionMembers<Algorithms>(table)
      .Method<&Algorithms::Add>("Add")
      .Method<&Algorithms::ItemByName>("ItemByName");
}

void RegisterCspStatusMembers(ScriptableClass& table) {
  using Status = CPPEnrollCspStatus;
  Members<ScriptableWrapper<Status>>(table)
      .Method<&Status::Initialize>("Initialize")
      .ReadOnly<&Status::get_CspAlgorithm>("CspAlgorithm")
      .ReadOnly<&Status::get_CspInformation>("CspInformation");
}

void RegisterCspStatusesMembers(ScriptableClass& table) {
  using Statuses = CPPEnrollCspStatuses;
  CollectionMembers<Statuses>(table).Method<&Statuses::Add>("Add").Method<&Statuses::ItemByName>(
      "ItemByName");
}

}  // namespace Dedidav::PKI::Enroll
