/*
 * Binds the enveloped XML class to the names that a page's script uses: Encrypt and Decrypt as
 * methods, Content to read and write, and Algorithm and Recipients as objects that script can get
 * but not replace.
 */
#include "xml/enveloped_xml.h"

#include "script/binding.h"
#include "xml/script/classes.h"

namespace Dedidav::PKI::CAdES {

using EnvelopedXMLWrapper = ScriptableWrapper<CPPCadesEnvelopedXMLObject>;

void RegisterEnvelopedXMLMembers(ScriptableClass& table) {
  using Enveloped = CPPCadesEnvelopedXMLObject;
  Members<EnvelopedXMLWrapper>(table)
      .Method<&Enveloped::Encrypt>("Encrypt", {.parentsDialogs = true})
      .Method<&Enveloped::Decrypt>("Decrypt", {.parentsDialogs = true})
      .Property<&Enveloped::get_Content, &Enveloped::put_Content>("Content")
      .ReadOnly<&Enveloped::get_Algorithm>("Algorithm")
      .ReadOnly<&Enveloped::get_Recipients>("Recipients");
}

}  // namespace Dedidav::PKI::CAdES
