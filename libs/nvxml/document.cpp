#include "nvxml/document.h"

#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>
#include <libxml/xpathInternals.h>

#include <climits>
#include <map>
#include <set>

#include "base/call_budget.h"

namespace Dedidav::Xml {
namespace {

using XPathResultHandle = Handle<xmlXPathObjectPtr, Closers::XPathResult>;
void FreeParserContext(xmlParserCtxtPtr context) { Libxml2().xmlFreeParserCtxt(context); }
using ParserContextHandle = Handle<xmlParserCtxtPtr, FreeParserContext>;

// Never the network, never a message on the caller's standard error, and no limit relaxed. Without
// XML_PARSE_NOENT no entity is loaded.
constexpr int kBaseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// How much text the entities of a document may add to it.
constexpr std::size_t kMaxExpansion = std::size_t{1} << 20;

// The evaluator recurses once for each bracket and each operator around a step, with a limit of
// its own in the thousands, which a browser thread's stack need not survive.
constexpr int kMaxXPathNesting = 64;

// The parser loads an external subset from the SAX handler that it calls where the DOCTYPE ends,
// whenever an option asks for what a DTD gives (XML_PARSE_DTDATTR among them), and from a file
// despite XML_PARSE_NONET. Without that handler no external subset is ever read, and the internal
// subset alone gives the document its defaults and IDs, as a browser reads it.
DocumentHandle Parse(ByteView text, int options) {
  Require(text.size() <= std::size_t{INT_MAX}, NTE_BAD_DATA);
  const ParserContextHandle context(Check(Libxml2().xmlNewParserCtxt()));
  context->sax->externalSubset = nullptr;
  // The parser's own errors are off by its options, but not those of converting the encoding.
  const QuietErrors quiet;
  DocumentHandle document(
      Libxml2().xmlCtxtReadMemory(context.get(), reinterpret_cast<const char*>(text.data()),
                                  static_cast<int>(text.size()), nullptr, nullptr, options));
  Require(document && Libxml2().xmlDocGetRootElement(document.get()) != nullptr, NTE_BAD_DATA);
  document->_private = new CanonicalAllowance;
  return document;
}

// The size of an entity's text once every entity in it is replaced, up to the limit.
class Expansion {
 public:
  explicit Expansion(xmlDocPtr document) : document_(document) {}

  std::size_t Of(xmlEntityPtr entity) {
    if (const auto known = sizes_.find(entity); known != sizes_.end()) return known->second;
    Require(open_.insert(entity).second, NTE_BAD_DATA);  // a loop
    Require(open_.size() <= std::size_t{kMaxDepth}, NTE_BAD_DATA);
    const std::string_view content =
        entity->content == nullptr ? "" : reinterpret_cast<const char*>(entity->content);
    std::size_t size = 0;
    for (std::size_t at = 0; at < content.size();) {
      const std::size_t reference = content.find('&', at);
      size += std::min(reference, content.size()) - at;
      if (reference == std::string_view::npos) break;
      const std::size_t end = content.find(';', reference);
      Require(end != std::string_view::npos, NTE_BAD_DATA);
      const std::string name(content.substr(reference + 1, end - reference - 1));
      if (name.starts_with('#')) {
        size += 4;  // a character takes four bytes at most
      } else if (const xmlEntityPtr inner = Libxml2().xmlGetDocEntity(document_, X(name))) {
        size += Of(inner);
      }
      Require(size <= kMaxExpansion, NTE_BAD_DATA);
      at = end + 1;
    }
    open_.erase(entity);
    return sizes_[entity] = size;
  }

 private:
  xmlDocPtr document_;
  std::map<xmlEntityPtr, std::size_t> sizes_;
  std::set<xmlEntityPtr> open_;
};

// The element after `node` in document order within `top`, or null.
const xmlNode* NextElement(const xmlNode* node, const xmlNode* top) {
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) return child;
  }
  for (; node != top; node = node->parent) {
    for (const xmlNode* sibling = node->next; sibling != nullptr; sibling = sibling->next) {
      if (sibling->type == XML_ELEMENT_NODE) return sibling;
    }
  }
  return nullptr;
}

// The text that the references of the document, in contents and attribute values, would bring in.
// The walk keeps no stack, so that no nesting can exhaust the thread's.
std::size_t ExpandedSize(xmlDocPtr document, Expansion& expansion) {
  std::size_t size = 0;
  const auto addReferences = [&](const xmlNode* first) {
    for (const xmlNode* child = first; child != nullptr; child = child->next) {
      if (child->type != XML_ENTITY_REF_NODE) continue;
      if (const xmlEntityPtr entity = Libxml2().xmlGetDocEntity(document, child->name)) {
        size += expansion.Of(entity);
        Require(size <= kMaxExpansion, NTE_BAD_DATA);
      }
    }
  };
  const auto* const top = reinterpret_cast<const xmlNode*>(document);
  addReferences(top->children);
  for (const xmlNode* element = NextElement(top, top); element != nullptr;
       element = NextElement(element, top)) {
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
      addReferences(attribute->children);
    }
    addReferences(element->children);
  }
  return size;
}

// What the internal subset asks of a second parse: to replace entities, which must all be internal,
// and to add the attributes to which it gives defaults, as the canonical forms and every reader of
// the document have them, whether or not it names an external subset.
int FurtherOptions(xmlDocPtr document) {
  const xmlDtdPtr subset = document->intSubset;
  if (subset == nullptr) return 0;
  int options = 0;
  for (xmlNodePtr node = subset->children; node != nullptr; node = node->next) {
    if (node->type == XML_ENTITY_DECL) {
      const auto type = reinterpret_cast<xmlEntityPtr>(node)->etype;
      Require(type == XML_INTERNAL_GENERAL_ENTITY || type == XML_INTERNAL_PARAMETER_ENTITY,
              NTE_BAD_DATA);
      options |= XML_PARSE_NOENT;
    } else if (node->type == XML_ATTRIBUTE_DECL &&
               reinterpret_cast<xmlAttributePtr>(node)->defaultValue != nullptr) {
      options |= XML_PARSE_DTDATTR;
    }
  }
  // The external subset is never read (see Parse); a reader that reads it may find entities there
  // that the internal ones refer to, so that the two would not read the same text.
  const bool external = subset->ExternalID != nullptr || subset->SystemID != nullptr;
  Require(!external || (options & XML_PARSE_NOENT) == 0, NTE_BAD_DATA);
  return options;
}

// The WS-Security utility namespace, whose Id names the parts of a message that its signature
// covers.
constexpr char kWsuNamespace[] =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";

// The attributes that name an element: those that signatures use by custom, and those that a reader
// of the document takes for IDs: xml:id, and what the internal subset declares of type ID. These
// are asked of the declarations, not of the parser's table of IDs, which holds only the first
// element of each name.
bool IsId(xmlAttrPtr attribute) {
  const std::string_view name = reinterpret_cast<const char*>(attribute->name);
  if (attribute->ns == nullptr && (name == "Id" || name == "ID" || name == "id")) return true;
  if (attribute->ns != nullptr && name == "Id" &&
      Libxml2().xmlStrEqual(attribute->ns->href, X(kWsuNamespace))) {
    return true;
  }
  return Libxml2().xmlIsID(attribute->doc, attribute->parent, attribute) != 0;
}

void AddIfMatches(xmlNodePtr element, std::string_view id, std::vector<xmlNodePtr>& found) {
  for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
    if (IsId(attribute) && TextOf(reinterpret_cast<xmlNodePtr>(attribute)) == id) {
      found.push_back(element);
      return;
    }
  }
}

void IgnoreError(void*, xmlErrorPtr) {}

// How deep the brackets of an XPath nest, outside its string literals.
int NestingOf(std::string_view expression) {
  int depth = 0;
  int deepest = 0;
  char quote = 0;
  for (const char character : expression) {
    if (quote != 0) {
      if (character == quote) quote = 0;
    } else if (character == '\'' || character == '"') {
      quote = character;
    } else if (character == '(' || character == '[') {
      deepest = std::max(deepest, ++depth);
    } else if (character == ')' || character == ']') {
      --depth;
    }
  }
  return deepest;
}

int AppendText(void* text, const char* data, int size) {
  Append(*static_cast<Bytes*>(text), {reinterpret_cast<const BYTE*>(data), std::size_t(size)});
  return size;
}

}  // namespace

QuietErrors::QuietErrors()
    : handler_(*Libxml2().structuredError()), data_(*Libxml2().structuredErrorContext()) {
  Libxml2().xmlSetStructuredErrorFunc(nullptr, IgnoreError);
}

QuietErrors::~QuietErrors() { Libxml2().xmlSetStructuredErrorFunc(data_, handler_); }

XPathContextHandle BoundedXPathContext(xmlDocPtr document, std::string_view expression,
                                       HRESULT failure) {
  Require(NestingOf(expression) <= kMaxXPathNesting, failure);
  XPathContextHandle context(Check(Libxml2().xmlXPathNewContext(document)));
  context->error = IgnoreError;
  context->opLimit = kMaxXPathSteps;
  return context;
}

void ChargeXPathSteps(const xmlXPathContext& context) {
  // libxml2 stops at its limit with opCount equal to it: one step more is what was refused.
  ChargeWork(Work::kXPathStep, context.opCount + (context.opCount >= context.opLimit ? 1 : 0));
}

DocumentHandle ParseDocument(ByteView text) {
  DocumentHandle document = Parse(text, kBaseOptions);
  const int options = FurtherOptions(document.get());
  if (options == 0) return document;
  Expansion expansion(document.get());
  ExpandedSize(document.get(), expansion);
  return Parse(text, kBaseOptions | options);
}

Bytes Serialize(xmlDocPtr document, bool declaration) {
  const QuietErrors quiet;
  Bytes text;
  const char* const encoding =
      document->encoding == nullptr ? "UTF-8" : reinterpret_cast<const char*>(document->encoding);
  const xmlSaveCtxtPtr save = Libxml2().xmlSaveToIO(AppendText, nullptr, &text, encoding,
                                                    declaration ? 0 : XML_SAVE_NO_DECL);
  Require(save != nullptr, NTE_BAD_DATA);
  const long written = Libxml2().xmlSaveDoc(save, document);
  Require(Libxml2().xmlSaveClose(save) >= 0 && written >= 0, NTE_BAD_DATA);
  return text;
}

bool HasDeclaration(ByteView text) { return AsText(text).starts_with("<?xml"); }

std::vector<xmlNodePtr> SelectElements(xmlDocPtr document, std::string_view xpath) {
  const XPathContextHandle context = BoundedXPathContext(document, xpath, E_INVALIDARG);
  Libxml2().xmlXPathRegisterNs(context.get(), X("ds"), X(kDsigNamespace));
  Libxml2().xmlXPathRegisterNs(context.get(), X("xades"), X(kXadesNamespace));
  context->opLimit = std::max(1UL, WorkLeftFor(Work::kXPathStep, kMaxXPathSteps));
  const XPathResultHandle result(
      Libxml2().xmlXPathEvalExpression(X(std::string(xpath)), context.get()));
  ChargeXPathSteps(*context.get());
  Require(result && result->type == XPATH_NODESET, E_INVALIDARG);
  std::vector<xmlNodePtr> elements;
  if (const xmlNodeSetPtr nodes = result->nodesetval) {
    for (int i = 0; i < nodes->nodeNr; ++i) {
      if (nodes->nodeTab[i]->type == XML_ELEMENT_NODE) elements.push_back(nodes->nodeTab[i]);
    }
  }
  return elements;
}

xmlNodePtr ElementById(xmlDocPtr document, std::string_view id) {
  std::vector<xmlNodePtr> found;
  const auto* const top = reinterpret_cast<const xmlNode*>(document);
  for (const xmlNode* element = NextElement(top, top); element != nullptr;
       element = NextElement(element, top)) {
    AddIfMatches(const_cast<xmlNodePtr>(element), id, found);
  }
  Require(!found.empty(), CRYPT_E_NOT_FOUND);
  Require(found.size() == 1, CRYPT_E_EXISTS);
  return found.front();
}

bool Is(const xmlNode* node, const char* name, const char* ns) {
  return node != nullptr && node->type == XML_ELEMENT_NODE &&
         Libxml2().xmlStrEqual(node->name, X(name)) && node->ns != nullptr &&
         Libxml2().xmlStrEqual(node->ns->href, X(ns));
}

std::vector<xmlNodePtr> Children(const xmlNode* parent, const char* name, const char* ns) {
  std::vector<xmlNodePtr> children;
  for (xmlNodePtr child = parent->children; child != nullptr; child = child->next) {
    if (Is(child, name, ns)) children.push_back(child);
  }
  return children;
}

xmlNodePtr Child(const xmlNode* parent, const char* name, const char* ns) {
  const std::vector<xmlNodePtr> children = Children(parent, name, ns);
  Require(children.size() == 1, NTE_BAD_DATA);
  return children.front();
}

xmlNodePtr OptionalChild(const xmlNode* parent, const char* name, const char* ns) {
  const std::vector<xmlNodePtr> children = Children(parent, name, ns);
  Require(children.size() <= 1, NTE_BAD_DATA);
  return children.empty() ? nullptr : children.front();
}

std::optional<std::string> Attribute(const xmlNode* element, const char* name) {
  xmlChar* value = Libxml2().xmlGetNoNsProp(element, X(name));
  if (value == nullptr) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(value));
  (*Libxml2().xmlFree)(value);
  return text;
}

std::string TextOf(const xmlNode* node) {
  xmlChar* value = Libxml2().xmlNodeGetContent(node);
  if (value == nullptr) return {};
  std::string text(reinterpret_cast<const char*>(value));
  (*Libxml2().xmlFree)(value);
  return text;
}

Bytes Base64Of(const xmlNode* node) {
  const std::string text = TextOf(node);
  for (const char character : text) {
    Require(IsBase64Digit(character) || character == '=' || std::isspace(BYTE(character)),
            NTE_BAD_DATA);
  }
  return FromBase64(text);
}

xmlNodePtr AddChild(xmlNodePtr parent, xmlNsPtr ns, const char* name, const std::string& text) {
  const xmlNodePtr child =
      Check(Libxml2().xmlNewTextChild(parent, ns, X(name), text.empty() ? nullptr : X(text)));
  return child;
}

void SetAttribute(xmlNodePtr element, const char* name, const std::string& value) {
  Check(Libxml2().xmlSetProp(element, X(name), X(value)));
}

xmlNsPtr PutInNamespace(xmlNodePtr element, const char* uri, const char* prefix) {
  xmlNsPtr const ns = Check(Libxml2().xmlNewNs(element, X(uri), X(prefix)));
  Libxml2().xmlSetNs(element, ns);
  return ns;
}

}  // namespace Dedidav::Xml
