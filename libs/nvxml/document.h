// A parsed document, read as hostile input, and what finds its parts.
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
// of its size. It lives in the document's field for the application.
constexpr std::size_t kMaxDocumentWork = std::size_t{1} << 28;
struct CanonicalAllowance {
  std::size_t left = kMaxDocumentWork;
};

namespace Closers {
inline void Document(xmlDocPtr document) {
  delete static_cast<CanonicalAllowance*>(document->_private);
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

 private:
  xmlStructuredErrorFunc handler_;
  void* data_;
};

constexpr char kDsigNamespace[] = "http://www.w3.org/2000/09/xmldsig#";
constexpr char kXadesNamespace[] = "http://uri.etsi.org/01903/v1.3.2#";
// That of the unsigned properties which the later version of the properties added: archive stamps
// and the validation data of stamps.
constexpr char kXades141Namespace[] = "http://uri.etsi.org/01903/v1.4.1#";

// NTE_BAD_DATA for a text that is not a well-formed document, declares an external entity, declares
// entities beside an external subset or expands its entities too far. Internal entities are
// replaced by their text and attributes that the internal subset gives defaults are added, as the
// canonical forms demand, whether or not an external subset is named; nothing outside the text is
// read.
DocumentHandle ParseDocument(ByteView text);

// The text of the whole document, in its own encoding, else UTF-8, with an XML declaration only
// when asked for one.
Bytes Serialize(xmlDocPtr document, bool declaration);

// Whether a document's text starts with an XML declaration.
bool HasDeclaration(ByteView text);

// The elements that the XPath selects, in document order; other nodes are left out. An XPath that
// cannot be evaluated, or that costs more than a bounded number of steps, gives E_INVALIDARG. The
// prefixes "ds" and "xades" may be used.
std::vector<xmlNodePtr> SelectElements(xmlDocPtr document, std::string_view xpath);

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

// The steps that one XPath evaluation may take: far more than any query of a real document needs,
// and a fraction of a second of work.
constexpr unsigned long kMaxXPathSteps = 1UL << 24;

// Charges the open call for the steps of the evaluation that `context` has just made, and throws
// the quota error when its allowance, which bounds opLimit, stopped it.
void ChargeXPathSteps(const xmlXPathContext& context);

// An XPath context that reports no error and stops an evaluation after a bounded number of steps.
// `expression` is refused with `failure` when its brackets nest deeper than the evaluator can
// safely recurse.
using XPathContextHandle = Handle<xmlXPathContextPtr, Closers::XPathContext>;
XPathContextHandle BoundedXPathContext(xmlDocPtr document, std::string_view expression,
                                       HRESULT failure);

inline const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }
inline const xmlChar* X(const std::string& text) { return X(text.c_str()); }

}  // namespace Dedidav::Xml
