// libxml2, opened at the first use of XML: it brings ICU and two compressors with it, which would
// otherwise be loaded with the module into every page that never touches a document.
#pragma once

#include <libxml/c14n.h>
#include <libxml/entities.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "system/loaded_library.h"

namespace Dedidav::Xml {

class XmlLibrary {
  XmlLibrary() = default;

  const Platform::LoadedLibrary library_{"libxml2.so.2"};

 public:
  // ERROR_MOD_NOT_FOUND when libxml2 is not installed, ERROR_PROC_NOT_FOUND when it lacks a
  // function.
  static const XmlLibrary& Get();

  // Each member has the name and type of what libxml2 declares.
#define XML_FUNCTION(name) decltype(::name)* const name = library_.Bind<decltype(::name)>(#name)
  XML_FUNCTION(xmlAddChild);
  XML_FUNCTION(xmlAddNextSibling);
  XML_FUNCTION(xmlAddPrevSibling);
  XML_FUNCTION(xmlC14NExecute);
  XML_FUNCTION(xmlDocGetRootElement);
  XML_FUNCTION(xmlDocSetRootElement);
  XML_FUNCTION(xmlFreeDoc);
  XML_FUNCTION(xmlFreeDtd);
  XML_FUNCTION(xmlFreeNode);
  XML_FUNCTION(xmlGetDocEntity);
  XML_FUNCTION(xmlGetNoNsProp);
  XML_FUNCTION(xmlNewDoc);
  XML_FUNCTION(xmlNewDocNode);
  XML_FUNCTION(xmlNewNs);
  XML_FUNCTION(xmlNewTextChild);
  XML_FUNCTION(xmlNodeGetContent);
  XML_FUNCTION(xmlNodeSetContent);
  XML_FUNCTION(xmlOutputBufferClose);
  XML_FUNCTION(xmlOutputBufferCreateIO);
  XML_FUNCTION(xmlReadMemory);
  XML_FUNCTION(xmlSaveClose);
  XML_FUNCTION(xmlSaveDoc);
  XML_FUNCTION(xmlSaveToIO);
  XML_FUNCTION(xmlSetNs);
  XML_FUNCTION(xmlSetProp);
  XML_FUNCTION(xmlSetStructuredErrorFunc);
  XML_FUNCTION(xmlStrEqual);
  XML_FUNCTION(xmlUnlinkNode);
  XML_FUNCTION(xmlXPathEvalExpression);
  XML_FUNCTION(xmlXPathFreeContext);
  XML_FUNCTION(xmlXPathFreeObject);
  XML_FUNCTION(xmlXPathNewContext);
  XML_FUNCTION(xmlXPathRegisterNs);
#undef XML_FUNCTION
  // The deallocator, which is a variable of libxml2's.
  decltype(::xmlFree)* const xmlFree = library_.Bind<decltype(::xmlFree)>("xmlFree");
  // Where the thread's error handler and its context are, which the header's macros
  // xmlStructuredError and xmlStructuredErrorContext name.
  decltype(::__xmlStructuredError)* const structuredError =
      library_.Bind<decltype(::__xmlStructuredError)>("__xmlStructuredError");
  decltype(::__xmlStructuredErrorContext)* const structuredErrorContext =
      library_.Bind<decltype(::__xmlStructuredErrorContext)>("__xmlStructuredErrorContext");
};

inline const XmlLibrary& Libxml2() { return XmlLibrary::Get(); }

}  // namespace Dedidav::Xml
