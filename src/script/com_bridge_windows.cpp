// A page's script object around a COM object's dispatch interface, for the instances of COM mode.
// Members are found in the object's type information; values cross as VARIANTs.

#include <oleauto.h>

#include <map>
#include <vector>

#include "script/com_bridge.h"
#include "script/conversions.h"
#include "script/error_path.h"
#include "script/scriptable_object.h"

namespace Dedidav {
namespace {

void ReleaseDispatch(IDispatch* dispatch) { dispatch->Release(); }
void ReleaseTypeInfo(ITypeInfo* info) { info->Release(); }
using DispatchRef = Handle<IDispatch*, ReleaseDispatch>;
using TypeInfoRef = Handle<ITypeInfo*, ReleaseTypeInfo>;
using BString = Handle<BSTR, SysFreeString>;

// Clears what the VARIANTs hold, whoever filled them.
struct Variants : std::vector<VARIANT> {
  using std::vector<VARIANT>::vector;
  Variants(const Variants&) = delete;
  ~Variants() {
    for (VARIANT& value : *this) VariantClear(&value);
  }
};

struct DispatchMember {
  MEMBERID id;
  INVOKEKIND kind;
  bool parameterized;  // a getter with parameters, or a putter without exactly one
};

ScriptableClass g_npClassDispatch;

VARIANT NPVariantToVariant(const NPVariant& value);
OwnedVariant VariantToNPVariant(NPP npp, const VARIANT& value);

class DispatchScriptableObject : public ScriptableObject {
 public:
  DispatchScriptableObject(NPP npp, IDispatch* dispatch) : ScriptableObject(npp) {
    dispatch->AddRef();
    dispatch_.reset(dispatch);
    BuildMemberTable();
  }

  IDispatch* dispatch() const { return dispatch_.get(); }

  bool HasMethod(NPIdentifier name) override {
    const DispatchMember* member = First(name);
    return member && (member->kind == INVOKE_FUNC || member->parameterized);
  }

  bool HasProperty(NPIdentifier name) override {
    const DispatchMember* member = First(name);
    return member && member->kind != INVOKE_FUNC && !member->parameterized;
  }

  bool Invoke(NPIdentifier name, Arguments arguments, OwnedVariant& result) override {
    const DispatchMember* member = First(name);
    if (member == nullptr) return false;
    Variants converted(arguments.size());  // COM takes the last argument first
    for (std::size_t i = 0; i < arguments.size(); ++i) {
      converted[arguments.size() - 1 - i] = NPVariantToVariant(arguments[i]);
    }
    return Call(*member, converted, result);
  }

  bool GetProperty(NPIdentifier name, OwnedVariant& result) override {
    const DispatchMember* member = OfKind(name, INVOKE_PROPERTYGET);
    if (member == nullptr) return false;
    Variants none;
    return Call(*member, none, result);
  }

  bool SetProperty(NPIdentifier name, const NPVariant& value) override {
    const DispatchMember* member = OfKind(name, INVOKE_PROPERTYPUT);
    if (member == nullptr) return false;
    Variants argument(1);
    argument[0] = NPVariantToVariant(value);
    return InvokeDispatch(*member, argument, nullptr);
  }

 private:
  void BuildMemberTable() {
    TypeInfoRef info;
    CheckHr(dispatch_->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put()));
    TYPEATTR* attributes = nullptr;
    CheckHr(info->GetTypeAttr(&attributes));
    const WORD count = attributes->cFuncs;
    info->ReleaseTypeAttr(attributes);
    for (WORD i = 0; i < count; ++i) {
      FUNCDESC* function = nullptr;
      CheckHr(info->GetFuncDesc(i, &function));
      BString name;
      if (SUCCEEDED(
              info->GetDocumentation(function->memid, name.put(), nullptr, nullptr, nullptr))) {
        const bool parameterized = function->invkind == INVOKE_PROPERTYGET ? function->cParams > 0
                                   : function->invkind == INVOKE_FUNC      ? false
                                                                           : function->cParams != 1;
        const std::string narrow = ToNarrow(name.get(), CP_ACP);
        members_.emplace(NPN_GetStringIdentifier(narrow.c_str()),
                         DispatchMember{function->memid, function->invkind, parameterized});
      }
      info->ReleaseFuncDesc(function);
    }
  }

  // The first listing of the name, in the order of the type information.
  const DispatchMember* First(NPIdentifier name) const {
    const auto found = members_.find(name);
    return found == members_.end() ? nullptr : &found->second;
  }

  const DispatchMember* OfKind(NPIdentifier name, INVOKEKIND kind) const {
    const auto [begin, end] = members_.equal_range(name);
    for (auto entry = begin; entry != end; ++entry) {
      if (entry->second.kind == kind) return &entry->second;
    }
    return nullptr;
  }

  bool Call(const DispatchMember& member, Variants& arguments, OwnedVariant& result) {
    Variants value(1);
    if (!InvokeDispatch(member, arguments, &value[0])) return false;
    result = VariantToNPVariant(npp(), value[0]);
    return true;
  }

  // False once the COM object's own description has been raised; other failures throw.
  bool InvokeDispatch(const DispatchMember& member, Variants& arguments, VARIANT* result) {
    WORD flags = DISPATCH_PROPERTYPUT;
    if (member.kind == INVOKE_FUNC) flags = DISPATCH_METHOD;
    if (member.kind == INVOKE_PROPERTYGET) {
      flags = member.parameterized ? DISPATCH_METHOD | DISPATCH_PROPERTYGET : DISPATCH_PROPERTYGET;
    }
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{arguments.empty() ? nullptr : arguments.data(), nullptr,
                          static_cast<UINT>(arguments.size()), 0};
    if (flags == DISPATCH_PROPERTYPUT) {
      parameters.rgdispidNamedArgs = &named;
      parameters.cNamedArgs = 1;
    }
    EXCEPINFO exception{};
    const HRESULT code = dispatch_->Invoke(member.id, IID_NULL, LOCALE_USER_DEFAULT, flags,
                                           &parameters, result, &exception, nullptr);
    if (code != DISP_E_EXCEPTION) {
      CheckHr(code);
      return true;
    }
    if (exception.pfnDeferredFillIn != nullptr) exception.pfnDeferredFillIn(&exception);
    const BString description(exception.bstrDescription), source(exception.bstrSource),
        help(exception.bstrHelpFile);
    if (description && *description.get() != 0) {
      throw ScriptRefusal{ToNarrow(description.get())};
    }
    // A failure that names no code of its own is still one.
    Throw(exception.scode != S_OK ? exception.scode
          : exception.wCode != 0  ? HRESULT(exception.wCode)
                                  : DISP_E_EXCEPTION);
  }

  DispatchRef dispatch_;
  std::multimap<NPIdentifier, DispatchMember> members_;  // equal names keep their order
};

ObjectRef Wrap(NPP npp, IDispatch* dispatch) {
  ObjectRef object =
      Publish(std::make_unique<DispatchScriptableObject>(npp, dispatch), g_npClassDispatch);
  Require(bool(object), E_FAIL);
  return object;
}

VARIANT NPVariantToVariant(const NPVariant& value) {
  VARIANT converted;
  VariantInit(&converted);
  switch (value.type) {
    case NPVariantType_Null:
      converted.vt = VT_NULL;
      break;
    case NPVariantType_Bool:
      converted.vt = VT_BOOL;
      converted.boolVal = value.value.boolValue ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case NPVariantType_Int32:
      converted.vt = VT_I4;
      converted.lVal = value.value.intValue;
      break;
    case NPVariantType_Double:
      converted.vt = VT_R8;
      converted.dblVal = value.value.doubleValue;
      break;
    case NPVariantType_String: {
      const WString text = ToWide(NPVariantToString(value));
      converted.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      Require(converted.bstrVal != nullptr, E_OUTOFMEMORY);
      converted.vt = VT_BSTR;
      break;
    }
    case NPVariantType_Object:
      if (value.value.objectValue->_class == &g_npClassDispatch) {
        converted.vt = VT_DISPATCH;
        converted.pdispVal =
            static_cast<DispatchScriptableObject*>(value.value.objectValue)->dispatch();
        converted.pdispVal->AddRef();
      }
      break;
    default:
      break;
  }
  return converted;
}

OwnedVariant VariantToNPVariant(NPP npp, const VARIANT& value) {
  switch (value.vt) {
    case VT_EMPTY:
    case VT_VOID:
      return {};
    case VT_NULL:
      return OwnedVariant(NPVariant{NPVariantType_Null, {}});
    case VT_I1:
      return OwnedVariant(IntToNPVariant(value.cVal));
    case VT_I2:
      return OwnedVariant(IntToNPVariant(value.iVal));
    case VT_UI1:
      return OwnedVariant(IntToNPVariant(value.bVal));
    case VT_UI2:
      return OwnedVariant(IntToNPVariant(value.uiVal));
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
      return OwnedVariant(IntToNPVariant(value.lVal));
    case VT_R4:
      return OwnedVariant(NPVariant{NPVariantType_Double, {.doubleValue = value.fltVal}});
    case VT_R8:
      return OwnedVariant(NPVariant{NPVariantType_Double, {.doubleValue = value.dblVal}});
    case VT_BOOL:
      return OwnedVariant(BoolToNPVariant(value.boolVal != 0));
    case VT_BSTR:
      return StringToNPVariant(ToNarrow({value.bstrVal, SysStringLen(value.bstrVal)}));
    case VT_DISPATCH:
      // An interface that is no object is what a script knows as null.
      if (value.pdispVal == nullptr) return OwnedVariant(NPVariant{NPVariantType_Null, {}});
      return OwnedVariant(Wrap(npp, value.pdispVal));
    default:
      Throw(E_NOTIMPL);
  }
}

}  // namespace

ObjectRef BindComObject(NPP npp, std::string_view progId) {
  CLSID id;
  CheckHr(CLSIDFromProgID(ToWide(progId, CP_ACP).c_str(), &id));
  DispatchRef dispatch;
  constexpr DWORD kAnyServer =
      CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
  CheckHr(CoCreateInstance(id, nullptr, kAnyServer, IID_IDispatch,
                           reinterpret_cast<void**>(dispatch.put())));
  return Wrap(npp, dispatch.get());
}

}  // namespace Dedidav
