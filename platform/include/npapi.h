// The plug-in interface between a browser and the module, as far as either side here uses it.
#pragma once

#include <cstdint>

#ifdef _WIN32
#define NP_CALL __stdcall
#else
#define NP_CALL
#endif

using NPError = std::int16_t;
using NPReason = std::int16_t;
using NPBool = unsigned char;
using NPMIMEType = char*;

constexpr NPError NPERR_NO_ERROR = 0;
constexpr NPError NPERR_GENERIC_ERROR = 1;
constexpr NPError NPERR_INVALID_INSTANCE_ERROR = 2;
constexpr NPError NPERR_INVALID_FUNCTABLE_ERROR = 3;
constexpr NPError NPERR_OUT_OF_MEMORY_ERROR = 5;
constexpr NPError NPERR_INCOMPATIBLE_VERSION_ERROR = 8;

constexpr std::uint16_t NP_EMBED = 1;

// One plug-in element of a page.
struct NPP_t {
  void* pdata;  // the plug-in's
  void* ndata;  // the browser's
};
using NPP = NPP_t*;

struct NPSavedData;
struct NPStream;
struct NPPrint;

// Only the browser makes this record, and only its first field is read here.
struct NPWindow {
  void* window;
};

// What the browser asks of the plug-in.
enum NPPVariable : int {
  NPPVpluginNameString = 1,
  NPPVpluginDescriptionString = 2,
  NPPVpluginNeedsXEmbed = 14,
  NPPVpluginScriptableNPObject = 15,
};

// What the plug-in asks of the browser.
enum NPNVariable : int {
  NPNVnetscapeWindow = 3,
  NPNVWindowNPObject = 15,
};

// Scripting

using NPIdentifier = void*;
struct NPClass;

struct NPObject {
  NPClass* _class;
  std::uint32_t referenceCount;
};

// UTF-8, not zero-terminated.
struct NPString {
  const char* UTF8Characters;
  std::uint32_t UTF8Length;
};

enum NPVariantType : int {
  NPVariantType_Void,
  NPVariantType_Null,
  NPVariantType_Bool,
  NPVariantType_Int32,
  NPVariantType_Double,
  NPVariantType_String,
  NPVariantType_Object,
};

struct NPVariant {
  NPVariantType type;
  union {
    bool boolValue;
    std::int32_t intValue;
    double doubleValue;
    NPString stringValue;
    NPObject* objectValue;
  } value;
};

constexpr std::uint32_t NP_CLASS_STRUCT_VERSION = 3;

struct NPClass {
  std::uint32_t structVersion;
  NPObject* (*allocate)(NPP, NPClass*);
  void (*deallocate)(NPObject*);
  void (*invalidate)(NPObject*);
  bool (*hasMethod)(NPObject*, NPIdentifier);
  bool (*invoke)(NPObject*, NPIdentifier, const NPVariant*, std::uint32_t, NPVariant*);
  bool (*invokeDefault)(NPObject*, const NPVariant*, std::uint32_t, NPVariant*);
  bool (*hasProperty)(NPObject*, NPIdentifier);
  bool (*getProperty)(NPObject*, NPIdentifier, NPVariant*);
  bool (*setProperty)(NPObject*, NPIdentifier, const NPVariant*);
  bool (*removeProperty)(NPObject*, NPIdentifier);
  bool (*enumerate)(NPObject*, NPIdentifier**, std::uint32_t*);
  bool (*construct)(NPObject*, const NPVariant*, std::uint32_t, NPVariant*);
};

// The two function tables

// The minor version of the interface that both tables below describe; the major version is 0.
constexpr std::uint16_t NP_VERSION = 22;

// An entry that keeps its place in a table but that nothing here calls.
using NPUnusedEntry = void (*)();

struct NPPluginFuncs {
  std::uint16_t size;
  std::uint16_t version;
  NPError (*newp)(NPMIMEType, NPP, std::uint16_t mode, std::int16_t count, char** names,
                  char** values, NPSavedData*);
  NPError (*destroy)(NPP, NPSavedData**);
  NPError (*setwindow)(NPP, NPWindow*);
  NPError (*newstream)(NPP, NPMIMEType, NPStream*, NPBool seekable, std::uint16_t* type);
  NPError (*destroystream)(NPP, NPStream*, NPReason);
  void (*asfile)(NPP, NPStream*, const char* path);
  std::int32_t (*writeready)(NPP, NPStream*);
  std::int32_t (*write)(NPP, NPStream*, std::int32_t offset, std::int32_t length, void* data);
  void (*print)(NPP, NPPrint*);
  std::int16_t (*event)(NPP, void* event);
  void (*urlnotify)(NPP, const char* url, NPReason, void* data);
  void* javaClass;
  NPError (*getvalue)(NPP, NPPVariable, void* value);
  NPError (*setvalue)(NPP, NPNVariable, void* value);
};

struct NPNetscapeFuncs {
  std::uint16_t size;
  std::uint16_t version;
  NPUnusedEntry geturl, posturl, requestread, newstream, write, destroystream, status;
  const char* (*uagent)(NPP);
  void* (*memalloc)(std::uint32_t size);
  void (*memfree)(void*);
  NPUnusedEntry memflush, reloadplugins, getJavaEnv, getJavaPeer, geturlnotify, posturlnotify;
  NPError (*getvalue)(NPP, NPNVariable, void* value);
  NPUnusedEntry setvalue, invalidaterect, invalidateregion, forceredraw;
  NPIdentifier (*getstringidentifier)(const char* name);
  NPUnusedEntry getstringidentifiers, getintidentifier, identifierisstring, utf8fromidentifier,
      intfromidentifier;
  NPObject* (*createobject)(NPP, NPClass*);
  NPObject* (*retainobject)(NPObject*);
  void (*releaseobject)(NPObject*);
  bool (*invoke)(NPP, NPObject*, NPIdentifier, const NPVariant*, std::uint32_t, NPVariant*);
  bool (*invokeDefault)(NPP, NPObject*, const NPVariant*, std::uint32_t, NPVariant*);
  bool (*evaluate)(NPP, NPObject*, NPString* script, NPVariant*);
  bool (*getproperty)(NPP, NPObject*, NPIdentifier, NPVariant*);
  NPUnusedEntry setproperty, removeproperty, hasproperty, hasmethod;
  void (*releasevariantvalue)(NPVariant*);
  void (*setexception)(NPObject*, const char* text);
  NPUnusedEntry pushpopupsenabledstate, poppopupsenabledstate, enumerate;
  void (*pluginthreadasynccall)(NPP, void (*function)(void*), void* data);
  NPUnusedEntry construct, getvalueforurl, setvalueforurl, getauthenticationinfo;
};

static_assert(sizeof(void*) != 4 || sizeof(NPPluginFuncs) == 60);
static_assert(sizeof(void*) != 4 || sizeof(NPNetscapeFuncs) == 196);
