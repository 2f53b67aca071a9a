// libxml2, opened at the first use of XML: it brings ICU and two compressors with it, which would
// otherwise be loaded with the module into every page that never touches a document.
#pragma once

#include <libxml/c14n.h>
#include <libxml/entities.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/valid.h>
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include "system/loaded_library.h"

namespace Dedidav::Xml {

struct XmlLibrary {
  const Platform::LoadedLibrary library_{"libxml2.so.2"};
  LIBRARY_SYMBOL(xmlAddChild);
  LIBRARY_SYMBOL(xmlAddNextSibling);
  LIBRARY_SYMBOL(xmlAddPrevSibling);
  LIBRARY_SYMBOL(xmlC14NExecute);
  LIBRARY_SYMBOL(xmlCtxtReadMemory);
  LIBRARY_SYMBOL(xmlDocGetRootElement);
  LIBRARY_SYMBOL(xmlDocSetRootElement);
  LIBRARY_SYMBOL(xmlFreeDoc);
  LIBRARY_SYMBOL(xmlFreeDtd);
  LIBRARY_SYMBOL(xmlFreeNode);
  LIBRARY_SYMBOL(xmlFreeParserCtxt);
  LIBRARY_SYMBOL(xmlGetDocEntity);
  LIBRARY_SYMBOL(xmlGetNsList);
  LIBRARY_SYMBOL(xmlGetNoNsProp);
  LIBRARY_SYMBOL(xmlIsID);
  LIBRARY_SYMBOL(xmlNewDoc);
  LIBRARY_SYMBOL(xmlNewDocNode);
  LIBRARY_SYMBOL(xmlNewNs);
  LIBRARY_SYMBOL(xmlNewParserCtxt);
  LIBRARY_SYMBOL(xmlNewTextChild);
  LIBRARY_SYMBOL(xmlNodeGetContent);
  LIBRARY_SYMBOL(xmlNodeSetContent);
  LIBRARY_SYMBOL(xmlOutputBufferClose);
  LIBRARY_SYMBOL(xmlOutputBufferCreateIO);
  LIBRARY_SYMBOL(xmlSaveClose);
  LIBRARY_SYMBOL(xmlSaveDoc);
  LIBRARY_SYMBOL(xmlSaveToIO);
  LIBRARY_SYMBOL(xmlSetNs);
  LIBRARY_SYMBOL(xmlSetProp);
  LIBRARY_SYMBOL(xmlSetStructuredErrorFunc);
  LIBRARY_SYMBOL(xmlStrEqual);
  LIBRARY_SYMBOL(xmlStrlen);
  LIBRARY_SYMBOL(xmlUnlinkNode);
  LIBRARY_SYMBOL(valuePop);
  LIBRARY_SYMBOL(valuePush);
  LIBRARY_SYMBOL(xmlXPathCompiledEvalToBoolean);
  LIBRARY_SYMBOL(xmlXPathCtxtCompile);
  LIBRARY_SYMBOL(xmlXPathEvalExpression);
  LIBRARY_SYMBOL(xmlXPathFreeCompExpr);
  LIBRARY_SYMBOL(xmlXPathFreeContext);
  LIBRARY_SYMBOL(xmlXPathFreeObject);
  LIBRARY_SYMBOL(xmlXPathFunctionLookupNS);
  LIBRARY_SYMBOL(xmlXPathNewContext);
  LIBRARY_SYMBOL(xmlXPathNewNodeSet);
  LIBRARY_SYMBOL(xmlXPathNodeSetAddUnique);
  LIBRARY_SYMBOL(xmlXPathNodeSetCreate);
  LIBRARY_SYMBOL(xmlXPathRegisterFunc);
  LIBRARY_SYMBOL(xmlXPathRegisterFuncNS);
  LIBRARY_SYMBOL(xmlXPathRegisterNs);
  LIBRARY_SYMBOL(xmlXPathWrapNodeSet);
  LIBRARY_SYMBOL(xmlFree);  // a variable, which holds the deallocator
  // Where the thread's error handler and its context are, which the header's macros
  // xmlStructuredError and xmlStructuredErrorContext name.
  decltype(::__xmlStructuredError)* const structuredError =
      library_.Bind<decltype(::__xmlStructuredError)>("__xmlStructuredError");
  decltype(::__xmlStructuredErrorContext)* const structuredErrorContext =
      library_.Bind<decltype(::__xmlStructuredErrorContext)>("__xmlStructuredErrorContext");
};

// ERROR_MOD_NOT_FOUND when libxml2 is not installed, ERROR_PROC_NOT_FOUND when it lacks a function.
inline const XmlLibrary& Libxml2() { return Platform::Opened<XmlLibrary>(); }

}  // namespace Dedidav::Xml
