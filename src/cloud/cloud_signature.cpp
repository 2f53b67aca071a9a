/*
 * Passes a page's requests on to the two entry points of the cloud client library that are bound
 * by ordinal, and turns a negative answer into an exception.
 */
#include "cloud/cloud_signature.h"

#include "cloud/client_library.h"

namespace Dedidav::PKI::CAdES {
namespace {

// Zero and positive answers count as success; a negative one is thrown unchanged.
void CheckAnswer(HRESULT answer) { Require(answer >= 0, answer); }

}  // namespace

Bytes CloudShowDocGetConfirm(const std::string& first, const std::string& second,
                             const std::string& third, const WString& fourth, ByteView document) {
  DWORD size = 0;
  const auto confirm = [&](BYTE* output) {
    CheckAnswer(BindConfirmDocument()(first.c_str(), second.c_str(), third.c_str(), fourth.c_str(),
                                      document.data(), Size(document), output, &size, nullptr));
  };
  confirm(nullptr);
  // The second call must have a buffer, even for an empty answer, or it would only ask for a size.
  const DWORD capacity = size;
  Bytes output(std::max<DWORD>(capacity, 1));
  confirm(output.data());
  // The answer may be shorter than announced: 100 bytes announced and 80 written give 80. The cap
  // keeps the byte added for an empty answer out of the result.
  output.resize(std::min(size, capacity));
  return output;
}

void CloudImportEncryptedKey(const std::string& first, const WString& second,
                             const std::string& third, ByteView key, int number,
                             const std::string& last) {
  CheckAnswer(BindImportKey()(first.c_str(), second.c_str(), third.c_str(), key.data(), Size(key),
                              number, last.c_str()));
}

}  // namespace Dedidav::PKI::CAdES
