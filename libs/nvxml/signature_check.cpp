#include "nvxml/signature_check.h"

#include <algorithm>
#include <initializer_list>

#include "base/trust.h"
#include "nvxml/methods.h"
#include "nvxml/properties.h"
#include "nvxml/references.h"
#include "signing/certificate_key.h"
#include "signing/digest.h"
#include "signing/evidence.h"

namespace Dedidav::Xml {
namespace {

class Examination {
 public:
  Examination(xmlDocPtr document, xmlNodePtr signature, SignatureVerdict& verdict,
              TrustVerdicts& trust)
      : document_(document),
        signature_(signature),
        verdict_(verdict),
        trust_(trust),
        store_(CertificatesOf(signature)) {}

  void Run() {
    const xmlNodePtr signedInfo = Child(signature_, "SignedInfo");
    const SignatureMethod& method =
        SignatureMethodOf(AlgorithmOf(Child(signedInfo, "SignatureMethod")));
    const Bytes value = Base64Of(Child(signature_, "SignatureValue"));
    FindSigner(method,
               Signing::Digest(method.digestOid, CanonicalSignedInfo(document_, signedInfo)),
               value);
    CheckHr(trust_.Of(verdict_.certificate.get(), store_.get()));
    const std::vector<xmlNodePtr> references = Children(signedInfo, "Reference");
    Require(!references.empty(), NTE_BAD_DATA);
    for (const xmlNodePtr reference : references) {
      Require(Equal(DigestOfReference(document_, reference, signature_),
                    Base64Of(Child(reference, "DigestValue"))),
              CRYPT_E_HASH_VALUE);
    }
    CheckProperties(document_, signature_, verdict_.certificate.get(), store_.get(),
                    verdict_.times);
    std::vector<NodeSet> covered;
    covered.reserve(references.size());
    for (const xmlNodePtr reference : references) {
      covered.push_back(CoveredNodes(document_, reference, signature_));
    }
    Require(HoldsOnlyWhatIsRead(signature_, covered), NTE_BAD_DATA);
  }

 private:
  static bool IsBlank(const xmlNode* node) {
    return node->type == XML_TEXT_NODE &&
           TextOf(node).find_first_not_of(" \t\r\n") == std::string::npos;
  }

  // Whether every child of `parent` is white space or an element that `fits`.
  template <class Fits>
  static bool HoldsOnly(const xmlNode* parent, Fits fits) {
    for (xmlNodePtr child = parent->children; child != nullptr; child = child->next) {
      if (!IsBlank(child) && !fits(child)) return false;
    }
    return true;
  }

  // No reference covers the Signature itself (the enveloped transform leaves all of it out), yet a
  // page reads what stands in it as it reads the rest of the document. So it may hold only what
  // verifying it reads: SignedInfo, which is signed; the SignatureValue; one KeyInfo, which offers
  // the certificates that the chain judges; and Objects that references cover, or the qualifying
  // properties.
  static bool HoldsOnlyWhatIsRead(const xmlNode* signature, const std::vector<NodeSet>& covered) {
    std::size_t keyInfos = 0;
    return HoldsOnly(signature, [&](const xmlNode* child) {
      if (Is(child, "SignedInfo")) return true;
      if (Is(child, "SignatureValue")) return HoldsOnlyText(child);
      if (Is(child, "KeyInfo")) return ++keyInfos == 1 && HoldsOnly(child, IsKeyDescription);
      return Is(child, "Object") && (IsProperties(child) || IsCovered(child, covered));
    });
  }

  // The certificates, which are read, with what other programs write of them beside (names, a key
  // identifier, CRLs); a key's name; a key's value. Each holds only text, or elements of the
  // signature's namespace and their text.
  static bool IsKeyDescription(const xmlNode* description) {
    if (Is(description, "X509Data")) {
      return HoldsOnly(description, [](const xmlNode* item) {
        if (Is(item, "X509IssuerSerial")) {
          return HoldsOnly(item, [](const xmlNode* part) {
            return (Is(part, "X509IssuerName") || Is(part, "X509SerialNumber")) &&
                   HoldsOnlyText(part);
          });
        }
        return (Is(item, "X509Certificate") || Is(item, "X509SubjectName") || Is(item, "X509SKI") ||
                Is(item, "X509CRL")) &&
               HoldsOnlyText(item);
      });
    }
    return (Is(description, "KeyName") && HoldsOnlyText(description)) ||
           (Is(description, "KeyValue") && HoldsOnlyElementsOf(description, {kDsigNamespace}));
  }

  static bool HoldsOnlyText(const xmlNode* parent) {
    for (xmlNodePtr child = parent->children; child != nullptr; child = child->next) {
      if (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE) return false;
    }
    return true;
  }

  // A page that shows the document shows what is in every Object, so all of it must be signed: the
  // Object itself, or each thing in it, as a reference to an element of its content covers it.
  static bool IsCovered(const xmlNode* object, const std::vector<NodeSet>& references) {
    const auto covered = [&](const xmlNode* node) {
      return std::ranges::any_of(references, [&](const NodeSet& nodes) {
        return nodes.Contains(const_cast<xmlNodePtr>(node));
      });
    };
    return covered(object) || HoldsOnly(object, covered);
  }

  // The one exception holds only the qualifying properties, whose SignedProperties CheckProperties
  // has found referenced. Their UnsignedProperties come after the signature, so no reference covers
  // them: they may hold nothing but properties, lest they carry content of a page's own beside the
  // time stamps and validation data.
  static bool IsProperties(const xmlNode* object) {
    std::size_t elements = 0;
    return HoldsOnly(object, [&elements](const xmlNode* child) {
      return ++elements == 1 && Is(child, "QualifyingProperties", kXadesNamespace) &&
             HoldsOnly(child, [](const xmlNode* part) {
               return Is(part, "SignedProperties", kXadesNamespace) ||
                      (Is(part, "UnsignedProperties", kXadesNamespace) &&
                       HoldsOnly(part, IsUnsignedPropertyList));
             });
    });
  }

  static bool IsUnsignedPropertyList(const xmlNode* list) {
    return (Is(list, "UnsignedSignatureProperties", kXadesNamespace) ||
            Is(list, "UnsignedDataObjectProperties", kXadesNamespace)) &&
           HoldsOnly(list, [](const xmlNode* property) {
             return IsElementIn(property, {kXadesNamespace, kXades141Namespace}) &&
                    HoldsOnlyElementsOf(property,
                                        {kXadesNamespace, kXades141Namespace, kDsigNamespace});
           });
  }

  // Beneath a property are its values: text, and elements of the properties' namespaces or of the
  // signature's own (digests, issuer names, a counter signature); beneath a key's description, text
  // and elements of the signature's namespace. A page reads all of it as the signature's, so an
  // element of another namespace, a comment or a processing instruction there would be content that
  // nothing vouches for. The walk keeps no stack, so no nesting can exhaust the thread's.
  static bool HoldsOnlyElementsOf(const xmlNode* top,
                                  std::initializer_list<const char*> namespaces) {
    const xmlNode* node = top->children;
    while (node != nullptr) {
      const bool isText = node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
      if (!isText && !IsElementIn(node, namespaces)) return false;
      if (node->type == XML_ELEMENT_NODE && node->children != nullptr) {
        node = node->children;
        continue;
      }
      while (node->next == nullptr) {
        node = node->parent;
        if (node == top) return true;
      }
      node = node->next;
    }
    return true;
  }

  static bool IsElementIn(const xmlNode* node, std::initializer_list<const char*> namespaces) {
    return node->type == XML_ELEMENT_NODE && node->ns != nullptr &&
           std::ranges::any_of(namespaces, [node](const char* uri) {
             return Libxml2().xmlStrEqual(node->ns->href, X(uri)) != 0;
           });
  }

  // The signer is the certificate whose key made the signature; the others may be its chain. When
  // none did, the first that could have is named with the failure.
  void FindSigner(const SignatureMethod& method, ByteView digest, ByteView value) {
    PCCERT_CONTEXT candidate = nullptr;
    while ((candidate = CertEnumCertificatesInStore(store_.get(), candidate)) != nullptr) {
      if (Signing::KeyAlgorithmOf(candidate) != method.keyOid) continue;
      if (!verdict_.certificate)
        verdict_.certificate.reset(CertDuplicateCertificateContext(candidate));
      try {
        Signing::VerifyDigest(candidate, method.digestOid, digest, value);
      } catch (const CAtlException& failure) {
        if (failure.code() == NTE_BAD_SIGNATURE) continue;
        CertFreeCertificateContext(candidate);
        throw;
      }
      verdict_.certificate.reset(CertDuplicateCertificateContext(candidate));
      CertFreeCertificateContext(candidate);
      return;
    }
    Throw(verdict_.certificate ? NTE_BAD_SIGNATURE : TRUST_E_NO_SIGNER_CERT);
  }

  xmlDocPtr document_;
  xmlNodePtr signature_;
  SignatureVerdict& verdict_;
  TrustVerdicts& trust_;
  const StoreHandle store_;
};

}  // namespace

StoreHandle CertificatesOf(const xmlNode* signature) {
  StoreHandle store = Signing::NewMemoryStore();
  const xmlNodePtr keyInfo = OptionalChild(signature, "KeyInfo");
  if (keyInfo == nullptr) return store;
  std::vector<Bytes> encoded;
  for (const xmlNodePtr data : Children(keyInfo, "X509Data")) {
    for (const xmlNodePtr certificate : Children(data, "X509Certificate")) {
      encoded.push_back(Base64Of(certificate));
    }
  }
  // Kept in document order: the first certificate that fits is taken to be the signer's.
  for (const Bytes& certificate : encoded) {
    const CertHandle parsed(
        CertCreateCertificateContext(kAsnEncoding, certificate.data(), Size(certificate)));
    if (parsed) {
      Check(CertAddCertificateContextToStore(store.get(), parsed.get(), CERT_STORE_ADD_ALWAYS,
                                             nullptr));
    }
  }
  return store;
}

HRESULT TrustVerdicts::Of(PCCERT_CONTEXT signer, HCERTSTORE store) {
  // The signer's encoding, then those of the signature's certificates, each behind its length.
  Bytes key;
  const auto add = [&key](ByteView encoded) {
    const DWORD size = Size(encoded);
    Append(key, {reinterpret_cast<const BYTE*>(&size), sizeof size});
    Append(key, encoded);
  };
  add(Signing::EncodingOf(signer));
  PCCERT_CONTEXT carried = nullptr;
  while ((carried = CertEnumCertificatesInStore(store, carried)) != nullptr) {
    add(Signing::EncodingOf(carried));
  }
  if (const auto known = verdicts_.find(key); known != verdicts_.end()) return known->second;
  TrustQuery query;
  query.store = store;
  const HRESULT verdict = Guard([&] { Signing::RequireTrusted(signer, query); });
  return verdicts_[std::move(key)] = verdict;
}

SignatureVerdict CheckSignature(xmlDocPtr document, xmlNodePtr signature, TrustVerdicts& trust) {
  SignatureVerdict verdict;
  try {
    Examination(document, signature, verdict, trust).Run();
    verdict.status = S_OK;
  } catch (const CAtlException& failure) {
    verdict.status = failure.code();
  }
  return verdict;
}

}  // namespace Dedidav::Xml
