#include "enrollment/object_id.h"

#include "base/der.h"
#include "keys/oid_info.h"

namespace Dedidav::PKI::Enroll {
namespace {

constexpr DWORD kAllGroups = 0;

DWORD GroupOf(ALG_ID algorithm) {
  switch (GET_ALG_CLASS(algorithm)) {
    case ALG_CLASS_SIGNATURE:
    case ALG_CLASS_KEY_EXCHANGE:
      return CRYPT_PUBKEY_ALG_OID_GROUP_ID;
    case ALG_CLASS_MSG_ENCRYPT:
    case ALG_CLASS_DATA_ENCRYPT:
      return CRYPT_ENCRYPT_ALG_OID_GROUP_ID;
    case ALG_CLASS_HASH:
      return CRYPT_HASH_ALG_OID_GROUP_ID;
    default:
      return kAllGroups;
  }
}

}  // namespace

CPPEnrollObjectId::CPPEnrollObjectId(const char* dotted)
    : info_(FindOIDInfo(CRYPT_OID_INFO_OID_KEY, dotted, kAllGroups)), text_(info_ ? "" : dotted) {}

CPPEnrollObjectId::CPPEnrollObjectId(ALG_ID algorithm)
    : info_(FindOIDInfo(CRYPT_OID_INFO_ALGID_KEY, &algorithm, GroupOf(algorithm))) {}

HRESULT CPPEnrollObjectId::InitializeFromAlgorithmName(DWORD group, DWORD keyFlags, DWORD,
                                                       const WString& name) {
  return Guard([&] {
    CheckNotInitialized();
    const bool namesOneKeyKind = keyFlags == CRYPT_OID_INFO_PUBKEY_SIGN_KEY_FLAG ||
                                 keyFlags == CRYPT_OID_INFO_PUBKEY_ENCRYPT_KEY_FLAG;
    const DWORD keyType = CRYPT_OID_INFO_NAME_KEY | (namesOneKeyKind ? keyFlags : 0);
    info_ = FindOIDInfo(keyType, name.c_str(), group);
    Require(info_ != nullptr, CRYPT_E_UNKNOWN_ALGO);
  });
}

HRESULT CPPEnrollObjectId::InitializeFromName(int) {
  return Guard([&] {
    CheckNotInitialized();
    Throw(E_NOTIMPL);
  });
}

HRESULT CPPEnrollObjectId::InitializeFromValue(const std::string& dotted) {
  return Guard([&] {
    CheckNotInitialized();
    Require(Guard([&] { Der::Oid(dotted); }) == S_OK, E_INVALIDARG);
    *this = CPPEnrollObjectId(dotted.c_str());
  });
}

HRESULT CPPEnrollObjectId::get_FriendlyName(WString* name) const {
  return Guard([&] {
    Require(info_ && info_->pwszName, CERTSRV_E_PROPERTY_EMPTY);
    *name = info_->pwszName;
  });
}

HRESULT CPPEnrollObjectId::get_Value(std::string* dotted) const {
  return Guard([&] { *dotted = GetValue(); });
}

LPSTR CPPEnrollObjectId::GetValue() const {
  if (info_ && info_->pszOID) return const_cast<LPSTR>(info_->pszOID);
  Require(!text_.empty(), CERTSRV_E_PROPERTY_EMPTY);
  return const_cast<LPSTR>(text_.c_str());
}

void CPPEnrollObjectId::CheckNotInitialized() const {
  Require(!info_ && text_.empty(), kAlreadyInitialized);
}

// The first element is compared with nothing, so it may still be empty when it is added; then
// every later Add fails with CERTSRV_E_PROPERTY_EMPTY until the page sets it. Any other element
// had its identifier when it came, and an identifier once set stays.
HRESULT CPPEnrollObjectIds::Add(const ObjectIdPtr& item) {
  return Guard([&] {
    const auto append = [&] { items_.push_back(item); };
    if (items_.empty()) {
      firstIsIndexed_ = !item->IsEmpty();
      if (!firstIsIndexed_) return append();
      return oids_.Insert(item->GetValue(), append);
    }
    const std::string dotted = item->GetValue();
    if (!firstIsIndexed_) {
      oids_.Insert(items_.front()->GetValue(), [] {});
      firstIsIndexed_ = true;
    }
    oids_.Insert(dotted, append);
  });
}

}  // namespace Dedidav::PKI::Enroll
