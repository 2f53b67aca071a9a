// RFC 5280, 4.2.1.6:
//   GeneralName ::= CHOICE {
//     otherName [0] OtherName, rfc822Name [1] IA5String, dNSName [2] IA5String,
//     x400Address [3] ORAddress, directoryName [4] Name, ediPartyName [5] EDIPartyName,
//     uniformResourceIdentifier [6] IA5String, iPAddress [7] OCTET STRING,
//     registeredID [8] OBJECT IDENTIFIER }
//   OtherName ::= SEQUENCE { type-id OBJECT IDENTIFIER, value [0] EXPLICIT ANY }

#include "crypt32/codec/codecs.h"

namespace Dedidav::Platform {
namespace {

CERT_OTHER_NAME* DecodeOtherName(Der::Reader fields, RecordWriter& out) {
  auto* const name = out.New<CERT_OTHER_NAME>();
  name->pszObjId = out.Text(fields.ReadOid());
  name->Value = out.Blob(fields.Enter(Der::Context(0)).Read().encoded);
  return name;
}

}  // namespace

CERT_ALT_NAME_ENTRY DecodeGeneralName(Der::Reader& input, RecordWriter& out) {
  constexpr Der::Tag kNumberBits = 0x1F;
  const Der::Element element = input.Read();
  const int number = element.tag & kNumberBits;
  Require((element.tag | Der::kConstructed) == Der::Context(number), CRYPT_E_ASN1_BADTAG);
  const auto text = [&] {
    return out.Text(WString(element.content.begin(), element.content.end()));
  };

  CERT_ALT_NAME_ENTRY name{};
  name.dwAltNameChoice = number + 1;
  switch (name.dwAltNameChoice) {
    case CERT_ALT_NAME_OTHER_NAME:
      name.pOtherName = DecodeOtherName(Der::Reader(element.content), out);
      break;
    case CERT_ALT_NAME_RFC822_NAME:
      name.pwszRfc822Name = text();
      break;
    case CERT_ALT_NAME_DNS_NAME:
      name.pwszDNSName = text();
      break;
    case CERT_ALT_NAME_DIRECTORY_NAME:
      name.DirectoryName = out.Blob(element.content);
      break;
    case CERT_ALT_NAME_URL:
      name.pwszURL = text();
      break;
    case CERT_ALT_NAME_IP_ADDRESS:
      name.IPAddress = out.Blob(element.content);
      break;
    case CERT_ALT_NAME_REGISTERED_ID:
      name.pszRegisteredID = out.Text(Der::Reader(element.encoded).ReadOid(element.tag));
      break;
    default:  // the record has no member for the other choices
      break;
  }
  return name;
}

}  // namespace Dedidav::Platform
