// An in-process COM server whose one class tells a page what reached it: the test registers it
// under a ProgID of one of the module's script classes. Its type information is made by the system
// from a table.

#include <windows.h>

#include <oleauto.h>

#include <atomic>
#include <string>

namespace {

// {5E4B13A2-9C1D-4F0B-8A57-3D2E6F718B90}
constexpr CLSID kClassId = {
    0x5e4b13a2, 0x9c1d, 0x4f0b, {0x8a, 0x57, 0x3d, 0x2e, 0x6f, 0x71, 0x8b, 0x90}};

// These numbers are the dispids in g_methods and the cases in Invoke, so a new member needs an
// entry in all three places.
enum Member : DISPID {
  kDescribe = 1,  // (any...) the type and value of each argument, first argument first
  kName,          // a property with a getter and a putter
  kItem,          // an indexed getter: the index and the flags it was called with
  kChild,         // a new object
  kFail,          // (description, code): a COM exception
  kValue,         // (type): a VARIANT of that type
};

// Describe uses all three parameters; Fail is declared with a count of 2 and uses the first two.
PARAMDATA g_anyParameters[] = {{const_cast<OLECHAR*>(L"a"), VT_VARIANT},
                               {const_cast<OLECHAR*>(L"b"), VT_VARIANT},
                               {const_cast<OLECHAR*>(L"c"), VT_VARIANT}};
PARAMDATA g_oneParameter[] = {{const_cast<OLECHAR*>(L"value"), VT_VARIANT}};

// Each row gives name, parameters, dispid, method table slot, calling convention, parameter count,
// kind of call and result type. Slots start at 7 because IUnknown and IDispatch take 0 to 6. Probe
// has no methods for these slots: its members are reached by dispid through Invoke.
METHODDATA g_methods[] = {
    {const_cast<OLECHAR*>(L"Describe"), g_anyParameters, kDescribe, 7, CC_STDCALL, 3,
     DISPATCH_METHOD, VT_BSTR},
    {const_cast<OLECHAR*>(L"Name"), nullptr, kName, 8, CC_STDCALL, 0, DISPATCH_PROPERTYGET,
     VT_BSTR},
    {const_cast<OLECHAR*>(L"Name"), g_oneParameter, kName, 9, CC_STDCALL, 1, DISPATCH_PROPERTYPUT,
     VT_EMPTY},
    {const_cast<OLECHAR*>(L"Item"), g_oneParameter, kItem, 10, CC_STDCALL, 1, DISPATCH_PROPERTYGET,
     VT_BSTR},
    {const_cast<OLECHAR*>(L"Child"), nullptr, kChild, 11, CC_STDCALL, 0, DISPATCH_METHOD,
     VT_DISPATCH},
    {const_cast<OLECHAR*>(L"Fail"), g_anyParameters, kFail, 12, CC_STDCALL, 2, DISPATCH_METHOD,
     VT_EMPTY},
    {const_cast<OLECHAR*>(L"Value"), g_oneParameter, kValue, 13, CC_STDCALL, 1, DISPATCH_METHOD,
     VT_VARIANT},
};
INTERFACEDATA g_interface = {g_methods, std::size(g_methods)};

// Counts the living Probe objects for DllCanUnloadNow.
std::atomic<long> g_objects = 0;

// Gives the type's number, then a colon and the text if the value converts to a string: a VT_I4 of
// 5 gives "3:5". A value that does not convert gives the number alone.
std::wstring Describe(const VARIANT& value) {
  VARIANT text;
  VariantInit(&text);
  std::wstring described = std::to_wstring(value.vt);
  // Converting an object would call its default member, and an empty value would become an empty
  // string, so both give just their number, 9 and 0.
  if (value.vt != VT_DISPATCH && value.vt != VT_EMPTY &&
      SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR))) {
    // The explicit length keeps null characters inside the string.
    described += L":" + std::wstring(text.bstrVal, SysStringLen(text.bstrVal));
  }
  VariantClear(&text);
  return described;
}

// The object that the page calls. GetIDsOfNames is not implemented, so a caller has to find the
// dispids through GetTypeInfo before it can use Invoke. The reference count starts at zero, and
// whoever creates a Probe must call AddRef.
class Probe : public IDispatch {
 public:
  Probe() { ++g_objects; }
  virtual ~Probe() { --g_objects; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id != IID_IUnknown && id != IID_IDispatch) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *out = static_cast<IDispatch*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The result is kept in a local because references_ no longer exists after the delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 1;
    return S_OK;
  }

  // The system makes a class whose one interface holds the members.
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
    ITypeInfo* made = nullptr;
    HRESULT result = CreateDispTypeInfo(&g_interface, LOCALE_SYSTEM_DEFAULT, &made);
    if (FAILED(result)) return result;
    TYPEATTR* attributes = nullptr;
    made->GetTypeAttr(&attributes);
    // Read before ReleaseTypeAttr, which frees the attributes.
    const bool isClass = attributes->typekind == TKIND_COCLASS;
    made->ReleaseTypeAttr(attributes);
    if (!isClass) {
      *out = made;
      return S_OK;
    }
    // Interface 0 of the class is the one with the members. The caller gets a reference to that,
    // so the class itself is released whether or not the lookup worked.
    HREFTYPE reference = 0;
    result = made->GetRefTypeOfImplType(0, &reference);
    if (SUCCEEDED(result)) result = made->GetRefTypeInfo(reference, out);
    made->Release();
    return result;
  }

  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO* exception, UINT*) override {
    const UINT count = parameters->cArgs;
    VARIANT* arguments = parameters->rgvarg;  // the last argument first
    switch (member) {
      case kDescribe: {
        std::wstring text;
        // Counting down restores the order of the call, and the test before the decrement ends the
        // loop even with no arguments. For a call with 1 and 2 as VT_I4, i = 1 gives "3:1" and i =
        // 0 adds "|3:2".
        for (UINT i = count; i-- > 0;)
          text += (i + 1 == count ? L"" : L"|") + Describe(arguments[i]);
        return Text(result, text);
      }
      case kName:
        // The flags must match exactly: a call that combines DISPATCH_PROPERTYGET with
        // DISPATCH_METHOD ends in DISP_E_MEMBERNOTFOUND.
        if (flags == DISPATCH_PROPERTYGET) return Text(result, name_);
        // By the rules of IDispatch a putter's new value is a named argument with the dispid
        // DISPID_PROPERTYPUT; a call without it is refused.
        if (flags != DISPATCH_PROPERTYPUT || count != 1 || parameters->cNamedArgs != 1 ||
            parameters->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) {
          return DISP_E_MEMBERNOTFOUND;
        }
        // Keeps the description and not the value, so after the string "x" is put, the getter
        // returns "8:x".
        name_ = Describe(arguments[0]);
        return S_OK;
      case kItem:
        if (count != 1) return DISP_E_BADPARAMCOUNT;
        // An index of 7 as VT_I4, called with DISPATCH_PROPERTYGET, gives "3:7 2".
        return Text(result, Describe(arguments[0]) + L" " + std::to_wstring(flags));
      case kChild:
        result->vt = VT_DISPATCH;
        result->pdispVal = new Probe;
        // This first reference belongs to the caller, who has to release it.
        result->pdispVal->AddRef();
        return S_OK;
      case kFail:
        // Arguments come in reverse, so the description is at index 1 and the code at index 0.
        if (count != 2 || arguments[1].vt != VT_BSTR || arguments[0].vt != VT_I4) {
          return DISP_E_TYPEMISMATCH;
        }
        *exception = {};
        // An empty description leaves the field null, so the caller gets an exception with a code
        // and no text.
        if (SysStringLen(arguments[1].bstrVal) > 0) {
          exception->bstrDescription = SysAllocString(arguments[1].bstrVal);
        }
        // The page's code travels here, as DISP_E_EXCEPTION only tells the caller to look in the
        // exception.
        exception->scode = arguments[0].lVal;
        return DISP_E_EXCEPTION;
      case kValue:
        if (count != 1 || arguments[0].vt != VT_I4) return DISP_E_TYPEMISMATCH;
        return Value(static_cast<VARTYPE>(arguments[0].lVal), result);
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  static HRESULT Text(VARIANT* result, const std::wstring& text) {
    result->vt = VT_BSTR;
    result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return S_OK;
  }

  // A value of each type, chosen so that a wrong extension or width shows.
  static HRESULT Value(VARTYPE type, VARIANT* result) {
    // Set first, so a case only fills its own field; an unknown type is put back to VT_EMPTY so
    // that nobody reads a field that was never filled.
    result->vt = type;
    switch (type) {
      case VT_I1:
        result->cVal = -5;
        break;
      case VT_I2:
        result->iVal = -300;
        break;
      case VT_UI1:
        // Taken as signed, 200 would read as -56, and likewise 60000 below as -5536 and 0xFFFFFFFE
        // as -2.
        result->bVal = 200;
        break;
      case VT_UI2:
        result->uiVal = 60000;
        break;
      case VT_I4:
      case VT_INT:
        result->lVal = -70000;
        break;
      case VT_UI4:
      case VT_UINT:
        result->ulVal = 0xFFFFFFFE;
        break;
      case VT_R4:
        result->fltVal = 1.5F;
        break;
      case VT_R8:
        result->dblVal = -2.25;
        break;
      case VT_BOOL:
        result->boolVal = 1;  // true, though not VARIANT_TRUE
        break;
      case VT_DISPATCH:
        result->pdispVal = nullptr;
        break;
      case VT_CY:
      case VT_DATE:
      case VT_I8:
      case VT_UI8:
        // All four types fill the same eight bytes: for VT_CY, which counts in ten-thousandths,
        // this is 0.0001.
        result->llVal = 1;
        break;
      case VT_ERROR:
        result->scode = E_FAIL;
        break;
      case VT_ARRAY | VT_I4: {
        // Two elements with the lower bound 0; SafeArrayCreate sets both to zero.
        SAFEARRAYBOUND bound{2, 0};
        result->parray = SafeArrayCreate(VT_I4, 1, &bound);
        break;
      }
      case VT_EMPTY:
      case VT_NULL:
        break;
      default:
        result->vt = VT_EMPTY;
        return DISP_E_TYPEMISMATCH;
    }
    return S_OK;
  }

  std::atomic<ULONG> references_ = 0;
  std::wstring name_ = L"unnamed";
};

// The one factory is a static object that is never deleted, so its reference counts are constants
// and QueryInterface need not call AddRef.
class Factory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
    if (id != IID_IUnknown && id != IID_IClassFactory) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** out) override {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    Probe* const probe = new Probe;
    // Holds the object during QueryInterface. On success the count goes to 2 and Release leaves
    // the caller's 1; on failure Release brings it to 0 and deletes the object.
    probe->AddRef();
    const HRESULT result = probe->QueryInterface(id, out);
    probe->Release();
    return result;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

Factory g_factory;

}  // namespace

extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE
    DllGetClassObject(REFCLSID id, REFIID kind, void** out) {
  if (id != kClassId) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(kind, out);
}

// Unloading while a Probe lives would take away the code of its methods, so the answer is S_FALSE
// until the last one is gone.
extern "C" __declspec(dllexport) HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  return g_objects == 0 ? S_OK : S_FALSE;
}
