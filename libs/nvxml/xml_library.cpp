/*
 * Creates the library object at the first call and returns that same one afterwards.
 */
#include "nvxml/xml_library.h"

namespace Dedidav::Xml {

const XmlLibrary& XmlLibrary::Get() {
  static const XmlLibrary library;
  return library;
}

}  // namespace Dedidav::Xml
