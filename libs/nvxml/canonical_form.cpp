#include "nvxml/canonical_form.h"

#include <libxml/c14n.h>
#include <libxml/globals.h>

#include <algorithm>

#include "base/call_budget.h"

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

std::size_t DeclarationsOn(const xmlNode* element) {
  std::size_t count = 0;
  for (const xmlNs* ns = element->nsDef; ns != nullptr; ns = ns->next) ++count;
  return count;
}

// libxml2 walks the whole document for any part of it, and looks at the namespaces in scope of
// every element, visible or not: the bounds hold for all of it. The walk keeps no stack of its
// own: an element's count is taken off again on the way up. A parsed document pays from its
// allowance; a document past a bound spends all of it, so that its next pass is refused at once,
// without a walk.
void RequireBounded(xmlDocPtr document) {
  auto* const allowance = static_cast<CanonicalAllowance*>(document->_private);
  const auto require = [allowance](bool bounded) {
    if (bounded) return;
    if (allowance != nullptr) allowance->left = 0;
    Throw(NTE_BAD_DATA);
  };
  require(allowance == nullptr || allowance->left != 0);
  int depth = 0;
  std::size_t inScope = 0;
  std::size_t work = 0;
  const auto enter = [&](const xmlNode* element) {
    inScope += DeclarationsOn(element);
    work += kElementWork + inScope * inScope;
    require(depth <= kMaxDepth && inScope <= kMaxNamespacesInScope && work <= kMaxNamespaceWork &&
            (allowance == nullptr || work <= allowance->left));
  };
  const auto firstElement = [](const xmlNode* node) {
    while (node != nullptr && node->type != XML_ELEMENT_NODE) node = node->next;
    return node;
  };
  const auto* const top = reinterpret_cast<const xmlNode*>(document);
  const xmlNode* node = top;
  while (true) {
    if (const xmlNode* const child = firstElement(node->children)) {
      node = child;
      ++depth;
      enter(node);
      continue;
    }
    while (true) {
      if (node == top) {
        if (allowance != nullptr) allowance->left -= work;
        return;
      }
      inScope -= DeclarationsOn(node);
      if (const xmlNode* const sibling = firstElement(node->next)) {
        node = sibling;
        enter(node);
        break;
      }
      node = node->parent;
      --depth;
    }
  }
}

// The canonical forms ask of each namespace node of an element in turn, so the answer for the last
// element is kept. A filter's failure cannot cross libxml2: it is kept, and nothing more is
// visible.
struct Visibility {
  const NodeSet& nodes;
  const xmlNode* lastElement = nullptr;
  bool lastElementVisible = false;
  HRESULT failure = S_OK;
};

int IsVisible(void* data, xmlNodePtr node, xmlNodePtr parent) {
  auto& visibility = *static_cast<Visibility*>(data);
  bool visible = false;
  if (visibility.failure == S_OK) {
    visibility.failure = Guard([&] {
      if (node->type != XML_NAMESPACE_DECL) {
        visible = visibility.nodes.Contains(node);
        return;
      }
      if (parent != visibility.lastElement || !visibility.nodes.filters.empty()) {
        visibility.lastElement = parent;
        visibility.lastElementVisible = visibility.nodes.Contains(node, parent);
      }
      visible = visibility.lastElementVisible;
    });
  }
  return visible && visibility.failure == S_OK ? 1 : 0;
}

// Canonicalization is charged by the bytes it writes, which is its real cost: a subtree that one
// reference after another selects is paid for each time. No exception may pass libxml2.
int AppendOutput(void* bytes, const char* data, int size) {
  const HRESULT appended = Guard([&] {
    ChargeWork(Work::kByteCanonicalized, std::size_t(size));
    Append(*static_cast<Bytes*>(bytes), {reinterpret_cast<const BYTE*>(data), std::size_t(size)});
  });
  return appended == S_OK ? size : -1;
}

}  // namespace

bool NodeSet::Contains(xmlNodePtr node, xmlNodePtr parent) const {
  const xmlNode* const owner = node->type == XML_NAMESPACE_DECL ? parent : node;
  if (!Within(owner, apex) || (excluded != nullptr && Within(owner, excluded))) return false;
  return std::ranges::all_of(filters,
                             [&](const auto& filter) { return filter->Keeps(node, parent); });
}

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
  RequireBounded(document);
  Visibility visibility{nodes};
  const QuietErrors quiet;
  Bytes canonical;
  const xmlOutputBufferPtr out =
      Libxml2().xmlOutputBufferCreateIO(AppendOutput, nullptr, &canonical, nullptr);
  Require(out != nullptr, E_OUTOFMEMORY);
  const int written =
      Libxml2().xmlC14NExecute(document, IsVisible, &visibility, method.mode,
                               method.mode == XML_C14N_EXCLUSIVE_1_0 ? list.data() : nullptr,
                               method.comments && nodes.comments, out);
  // Closing flushes what is left.
  const int closed = Libxml2().xmlOutputBufferClose(out);
  CheckHr(visibility.failure);
  RequireWithinWork();
  Require(closed >= 0 && written >= 0, NTE_BAD_DATA);
  return canonical;
}

}  // namespace Dedidav::Xml
