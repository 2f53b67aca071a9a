// The names of a certificate as text.

#include "crypt32/codec/codecs.h"
#include "crypt32/name/attribute_types.h"

namespace Dedidav::Platform {
namespace {

struct Attribute {
  std::string oid;
  Der::Element value;
};

using RelativeName = std::vector<Attribute>;
using Name = std::vector<RelativeName>;

// Name ::= SEQUENCE OF SET OF SEQUENCE { type OBJECT IDENTIFIER, value ANY }
Name ParseName(const CERT_NAME_BLOB& encoded) {
  Name name;
  for (Der::Reader sets = Der::Reader(AsBytes(encoded)).Enter(); !sets.AtEnd();) {
    RelativeName& relativeName = name.emplace_back();
    for (Der::Reader attributes = sets.Enter(Der::kSet); !attributes.AtEnd();) {
      Der::Reader fields = attributes.Enter();
      // The braces matter: they evaluate from left to right, so the OID is read before the value.
      // Function arguments would give no such order.
      relativeName.push_back({fields.ReadOid(), fields.Read()});
    }
  }
  return name;
}

// RFC 1779, 2.3: a value that is no string is shown by its encoding.
WString HexText(const Der::Element& value) { return ToWide("#" + ToHex(value.encoded)); }

// Keeps a value from passing for a separator or another attribute.
WString Quoted(const WString& text) {
  // These would be taken for syntax if they stood bare. A leading or trailing blank, or an empty
  // value, is quoted as well; the test for empty comes first because front() and back() need a
  // character.
  constexpr WStringView kSpecial = u",+=\"\r\n<>#;";
  constexpr WStringView kBlank = u" \t";
  if (!text.empty() && text.find_first_of(kSpecial) == text.npos &&
      kBlank.find(text.front()) == kBlank.npos && kBlank.find(text.back()) == kBlank.npos) {
    return text;
  }
  WString quoted = u"\"";
  // A quote inside is doubled: A "B" becomes "A ""B""".
  for (const WCHAR character : text) quoted.append(character == u'"' ? 2 : 1, character);
  return quoted + u'"';
}

// An attribute that the table lacks is still named, by its number: 1.2.3 gives "OID.1.2.3".
WString KeyText(const std::string& oid) {
  const NameAttributeType* const type = FindNameAttributeType(oid);
  return type ? WString(type->key) : ToWide("OID." + oid);
}

WString NameText(const Name& name, bool withKeys) {
  WString text;
  for (const RelativeName& relativeName : name) {
    for (const Attribute& attribute : relativeName) {
      // The address tells the first attribute of a set from the rest, so the loop has to go by
      // reference. The sets {CN=A, O=B} and {C=RU} give "CN=A + O=B, C=RU". An empty value is
      // written as two quotes, so the text is empty only before the first attribute.
      if (!text.empty()) text += &attribute == &relativeName.front() ? u", " : u" + ";
      if (withKeys) text += KeyText(attribute.oid) + u'=';
      const std::optional<WString> value = StringText(attribute.value);
      // The hex form goes out unquoted, so a bare # marks an encoding, while a string that
      // contains # is put in quotes.
      text += value ? Quoted(*value) : HexText(attribute.value);
    }
  }
  return text;
}

// The names that a certificate gives its subject or its issuer.
class Party {
 public:
  Party(const CERT_INFO& info, bool isIssuer)
      : name_(ParseName(isIssuer ? info.Issuer : info.Subject)),
        alternatives_(CertFindExtension(isIssuer ? szOID_ISSUER_ALT_NAME2 : szOID_SUBJECT_ALT_NAME2,
                                        info.cExtension, info.rgExtension)) {}

  // The order in each list is the order of preference: an e-mail address comes from the
  // alternative names first and from the subject's or issuer's own attributes only if that is
  // empty. With nothing found the answer is an empty string, not an error.
  WString Find(DWORD type) const {
    switch (type) {
      case CERT_NAME_EMAIL_TYPE:
        return FirstOf({AlternativeText(kRfc822Name), AttributeText(szOID_RSA_emailAddr)});
      case CERT_NAME_DNS_TYPE:
        return FirstOf({AlternativeText(kDnsName), AttributeText(szOID_COMMON_NAME)});
      case CERT_NAME_UPN_TYPE:
        return PrincipalName();
      case CERT_NAME_SIMPLE_DISPLAY_TYPE:
        return FirstOf({AttributeText(szOID_COMMON_NAME),
                        AttributeText(szOID_ORGANIZATIONAL_UNIT_NAME),
                        AttributeText(szOID_ORGANIZATION_NAME), AttributeText(szOID_RSA_emailAddr),
                        AlternativeText(kRfc822Name), AttributeText(kAnyAttribute)});
      default:
        Throw(E_INVALIDARG);
    }
  }

 private:
  static constexpr std::string_view kAnyAttribute = "";

  // The choices of a GeneralName (RFC 5280, 4.2.1.6)
  static constexpr Der::Tag kOtherName = Der::Context(0);
  // Primitive, as these two are implicitly tagged strings; otherName is a tagged SEQUENCE and so
  // constructed. With the wrong form the comparison of tags would not match.
  static constexpr Der::Tag kRfc822Name = Der::ContextPrimitive(1);
  static constexpr Der::Tag kDnsName = Der::ContextPrimitive(2);

  // Returns a copy, since the strings in the list end with the caller's expression. All of them
  // are computed before the first is looked at.
  static WString FirstOf(std::initializer_list<WString> texts) {
    const auto* const first = std::ranges::find_if_not(texts, &WString::empty);
    return first == texts.end() ? WString() : *first;
  }

  // The first attribute that matches decides, even if its value is empty. The text is not quoted,
  // unlike in NameText, because it stands alone.
  WString AttributeText(std::string_view oid) const {
    for (const RelativeName& relativeName : name_) {
      for (const Attribute& attribute : relativeName) {
        if (oid != kAnyAttribute && oid != attribute.oid) continue;
        return StringText(attribute.value).value_or(HexText(attribute.value));
      }
    }
    return {};
  }

  // The contents of the alternative names of one choice. Damage in the extension ends the list,
  // and leaves the distinguished name usable.
  std::vector<ByteView> Alternatives(Der::Tag choice) const {
    std::vector<ByteView> contents;
    if (alternatives_ == nullptr) return contents;
    Attempt([&] {
      for (auto names = Der::Reader(AsBytes(alternatives_->Value)).Enter(); !names.AtEnd();) {
        const Der::Element name = names.Read();
        if (name.tag == choice) contents.push_back(name.content);
      }
    });
    return contents;
  }

  WString AlternativeText(Der::Tag choice) const {
    const std::vector<ByteView> contents = Alternatives(choice);
    return contents.empty() ? WString() : ToWide(AsText(contents.front()));
  }

  // The content of an otherName is its OID and then the value inside an explicit [0], which is
  // entered to reach the string. Other kinds of otherName are passed over.
  WString PrincipalName() const {
    for (const ByteView otherName : Alternatives(kOtherName)) {
      Der::Reader fields(otherName);
      if (fields.ReadOid() != szOID_NT_PRINCIPAL_NAME) continue;
      return StringText(fields.Enter(Der::Context(0)).Read()).value_or(WString());
    }
    return {};
  }

  Name name_;
  // Points into the caller's CERT_INFO, or is null without the extension, so a Party must not
  // outlive the certificate.
  const CERT_EXTENSION* alternatives_;
};

// Counts include the terminating zero. "Example" needs 8; with a capacity of 5 it is cut to "Exam"
// and 5 is returned, so a result equal to the capacity may mean a cut text.
DWORD AnswerText(WStringView text, LPWSTR out, DWORD capacity) {
  if (out == nullptr || capacity == 0) return Size(text) + 1;
  const std::size_t length = text.copy(out, capacity - 1);
  out[length] = 0;
  return DWORD(length + 1);
}

}  // namespace
}  // namespace Dedidav::Platform

using namespace Dedidav;
using namespace Dedidav::Platform;

DWORD CertNameToStrW(DWORD, CERT_NAME_BLOB* name, DWORD form, LPWSTR text, DWORD capacity) {
  return GuardApi([&] {
    const DWORD type = form & ~CERT_NAME_STR_REVERSE_FLAG;
    Require(name && (type == CERT_SIMPLE_NAME_STR || type == CERT_X500_NAME_STR), E_INVALIDARG);
    Name parsed = ParseName(*name);
    // Only the sets change places; attributes within one keep their order, so "CN=A + O=B, C=RU"
    // turns into "C=RU, CN=A + O=B".
    if (form & CERT_NAME_STR_REVERSE_FLAG) std::ranges::reverse(parsed);
    return AnswerText(NameText(parsed, type == CERT_X500_NAME_STR), text, capacity);
  });
}

DWORD CertGetNameStringW(PCCERT_CONTEXT certificate, DWORD type, DWORD flags, void*, LPWSTR text,
                         DWORD capacity) {
  return GuardApi([&] {
    Require(certificate && (flags & ~CERT_NAME_ISSUER_FLAG) == 0, E_INVALIDARG);
    const Party party(*certificate->pCertInfo, flags & CERT_NAME_ISSUER_FLAG);
    // A name that is not found gives 1, for the terminating zero alone.
    return AnswerText(party.Find(type), text, capacity);
  });
}
