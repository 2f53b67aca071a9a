// A parsed document, read as hostile input, and the lookups of its elements: by XPath, by name, and
// by ID attribute.
#pragma once

#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.h"
#include "base/handle.h"
#include "nvxml/xml_library.h"

namespace Dedidav::Xml {

// What the canonical forms may still spend on a parsed document, over all their passes: each pass
// walks the whole of it, so that one document with many signatures would otherwise cost the square
// of its size.
constexpr std::size_t kMaxDocumentWork = std::size_t{1} << 28;

// The steps that the XPath evaluations of one parsed document may take together: the selection of
// its signatures and every filter of every reference, each filter once for each node that it
// judges. Far more than any query of a real document needs, and a fraction of a second of work.
constexpr unsigned long kMaxXPathSteps = 1UL << 24;

// What the work on a parsed document, which lives for one call, may still spend, and what that work
// has learnt of the document once. It lives in the document's field for the application.
struct DocumentWork {
  std::size_t canonicalLeft = kMaxDocumentWork;
  unsigned long xpathStepsLeft = kMaxXPathSteps;
  // Each node's place in document order and what its string value costs, by the node's address,
  // made when an XPath evaluation first needs them (xpath_bounds.cpp).
  struct NodeFacts {
    const xmlNode* node;
    std::size_t place;
    std::size_t valueSteps;
  };
  std::vector<NodeFacts> nodes;
};

// Null for a document that ParseDocument did not make.
inline DocumentWork* WorkOf(const xmlDoc* document) {
  return static_cast<DocumentWork*>(document->_private);
}

namespace Closers {
inline void Document(xmlDocPtr document) {
  delete WorkOf(document);
  Libxml2().xmlFreeDoc(document);
}
inline void Node(xmlNodePtr node) { Libxml2().xmlFreeNode(node); }
inline void XPathContext(xmlXPathContextPtr context) { Libxml2().xmlXPathFreeContext(context); }
inline void XPathResult(xmlXPathObjectPtr result) { Libxml2().xmlXPathFreeObject(result); }
}  // namespace Closers

using DocumentHandle = Handle<xmlDocPtr, Closers::Document>;
using NodeHandle = Handle<xmlNodePtr, Closers::Node>;  // a node in no document's tree

// How deep our own walks and the canonical forms go into a document. The parser refuses deeper
// nesting already; what we build on it (an enveloping signature) must not go past it either.
constexpr int kMaxDepth = 256;

// libxml2 reports some errors, those of writing a document among them, to the thread's handler,
// which by default writes to the standard error of the caller's process. While one of these is
// alive they go nowhere: the code that is thrown tells enough. The handler that was there before
// comes back, so that other users of libxml2 in the process keep theirs.
class QuietErrors {
 public:
  QuietErrors();
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;
  ~QuietErrors();

  // Whether libxml2 ran out of memory meanwhile, which it reports as an error too.
  bool OutOfMemory() const { return outOfMemory_; }

 private:
  static void Record(void* quiet, xmlErrorPtr error);

  xmlStructuredErrorFunc handler_;
  void* data_;
  bool outOfMemory_ = false;
};

constexpr char kDsigNamespace[] = "http://www.w3.org/2000/09/xmldsig#";
constexpr char kXadesNamespace[] = "http://uri.etsi.org/01903/v1.3.2#";
// That of the unsigned properties which the later version of the properties added: archive stamps
// and the validation data of stamps.
constexpr char kXades141Namespace[] = "http://uri.etsi.org/01903/v1.4.1#";

// NTE_BAD_DATA for a text that is not a well-formed document, declares an external entity, declares
// entities beside an external subset, or whose entities and attribute defaults together would add
// too much text to it. Internal entities are replaced by their text and attributes that the
// internal subset gives defaults are added, as the canonical forms demand, whether or not an
// external subset is named; nothing outside the text is read. E_OUTOFMEMORY when the parser runs
// out of memory.
DocumentHandle ParseDocument(ByteView text);

// The text of the whole document, in its own encoding, else UTF-8, with an XML declaration only
// when asked for one.
Bytes Serialize(xmlDocPtr document, bool declaration);

// Whether a document's text starts with an XML declaration.
bool HasDeclaration(ByteView text);

// The elements that the XPath selects, in document order; other nodes are left out. An XPath that
// cannot be evaluated, or that takes the document past its steps, gives E_INVALIDARG. The prefixes
// "ds" and "xades" may be used.
std::vector<xmlNodePtr> SelectElements(xmlDocPtr document, std::string_view xpath);

// The elements of this name anywhere in the document, in document order: what the XPath
// kXmlAllSignatures selects, found by a walk of the elements.
std::vector<xmlNodePtr> ElementsNamed(xmlDocPtr document, const char* name,
                                      const char* ns = kDsigNamespace);

// The one element whose Id, ID, id, xml:id, wsu:Id or attribute that the internal subset declares
// of type ID is `id`. CRYPT_E_NOT_FOUND when there is none, CRYPT_E_EXISTS when there are several:
// a reference must not be able to mean two elements.
xmlNodePtr ElementById(xmlDocPtr document, std::string_view id);

bool Is(const xmlNode* node, const char* name, const char* ns = kDsigNamespace);

// The element children of `parent` of this name, in order.
std::vector<xmlNodePtr> Children(const xmlNode* parent, const char* name,
                                 const char* ns = kDsigNamespace);

// The one such child; NTE_BAD_DATA when there is none or more than one.
xmlNodePtr Child(const xmlNode* parent, const char* name, const char* ns = kDsigNamespace);

// Null when there is none.
xmlNodePtr OptionalChild(const xmlNode* parent, const char* name, const char* ns = kDsigNamespace);

// The value of an attribute without namespace; nothing when it is absent.
std::optional<std::string> Attribute(const xmlNode* element, const char* name);

std::string TextOf(const xmlNode* node);

// The Base64 text of an element; white space is allowed between the digits.
Bytes Base64Of(const xmlNode* node);

// A new last child, with `text` as its content when it is not empty.
xmlNodePtr AddChild(xmlNodePtr parent, xmlNsPtr ns, const char* name, const std::string& text = {});

void SetAttribute(xmlNodePtr element, const char* name, const std::string& value);

// Declares the namespace with its prefix on the element and puts the element in it.
xmlNsPtr PutInNamespace(xmlNodePtr element, const char* uri, const char* prefix);

// An XPath context that reports no error, with the charged functions (xpath_bounds.h).
// `expression` is refused with `failure` when its brackets nest deeper than the evaluator can
// safely recurse. Each evaluation in it runs under an XPathSteps (xpath_bounds.h).
using XPathContextHandle = Handle<xmlXPathContextPtr, Closers::XPathContext>;
XPathContextHandle BoundedXPathContext(xmlDocPtr document, std::string_view expression,
                                       HRESULT failure);

inline const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
inline const xmlChar* X(const std::string& text) { return X(text.c_str()); }

}  // namespace Dedidav::Xml
