#include "nvxml/canonical_form.h"

#include <libxml/c14n.h>
#include <libxml/globals.h>

namespace Dedidav::Xml {
namespace {

constexpr struct {
  const char* uri;
  CanonicalMethod method;
} kCanonicalMethods[] = {
    {kInclusiveC14n, {XML_C14N_1_0, false}},
    {"http://www.w3.org/TR/2001/REC-xml-c14n-20010315#WithComments", {XML_C14N_1_0, true}},
    {kExclusiveC14n, {XML_C14N_EXCLUSIVE_1_0, false}},
    {"http://www.w3.org/2001/10/xml-exc-c14n#WithComments", {XML_C14N_EXCLUSIVE_1_0, true}},
    {"http://www.w3.org/2006/12/xml-c14n11", {XML_C14N_1_1, false}},
    {"http://www.w3.org/2006/12/xml-c14n11#WithComments", {XML_C14N_1_1, true}},
};

bool Within(const xmlNode* node, const xmlNode* ancestor) {
  for (; node != nullptr; node = node->parent) {
    if (node == ancestor) return true;
  }
  return false;
}

// A namespace node is no xmlNode: the parser gives its element as `parent`.
int IsVisible(void* nodes, xmlNodePtr node, xmlNodePtr parent) {
  const NodeSet& set = *static_cast<const NodeSet*>(nodes);
  const xmlNode* const owner = node->type == XML_NAMESPACE_DECL ? parent : node;
  return Within(owner, set.apex) && (set.excluded == nullptr || !Within(owner, set.excluded));
}

int AppendOutput(void* bytes, const char* data, int size) {
  Append(*static_cast<Bytes*>(bytes), {reinterpret_cast<const BYTE*>(data), std::size_t(size)});
  return size;
}

void IgnoreC14nError(void*, xmlErrorPtr) {}

// The canonical forms report their errors to the thread's handler, which by default writes to the
// standard error of the caller's process. The code that is thrown tells enough.
class QuietErrors {
 public:
  QuietErrors()
      : handler_(*Libxml2().structuredError()), data_(*Libxml2().structuredErrorContext()) {
    Libxml2().xmlSetStructuredErrorFunc(nullptr, IgnoreC14nError);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;
  ~QuietErrors() { Libxml2().xmlSetStructuredErrorFunc(data_, handler_); }

 private:
  xmlStructuredErrorFunc handler_;
  void* data_;
};

}  // namespace

std::optional<CanonicalMethod> CanonicalMethodOf(std::string_view uri) {
  for (const auto& [known, method] : kCanonicalMethods) {
    if (uri == known) return method;
  }
  return std::nullopt;
}

Bytes Canonicalize(xmlDocPtr document, const NodeSet& nodes, const CanonicalMethod& method,
                   const std::vector<std::string>& prefixes) {
  std::vector<xmlChar*> list;
  list.reserve(prefixes.size() + 1);
  for (const std::string& prefix : prefixes) list.push_back(const_cast<xmlChar*>(X(prefix)));
  list.push_back(nullptr);
  const QuietErrors quiet;
  Bytes canonical;
  const xmlOutputBufferPtr out =
      Libxml2().xmlOutputBufferCreateIO(AppendOutput, nullptr, &canonical, nullptr);
  Require(out != nullptr, E_OUTOFMEMORY);
  const int written =
      Libxml2().xmlC14NExecute(document, IsVisible, const_cast<NodeSet*>(&nodes), method.mode,
                               method.mode == XML_C14N_EXCLUSIVE_1_0 ? list.data() : nullptr,
                               method.comments && nodes.comments, out);
  // Closing flushes what is left.
  Require(Libxml2().xmlOutputBufferClose(out) >= 0 && written >= 0, NTE_BAD_DATA);
  return canonical;
}

}  // namespace Dedidav::Xml
