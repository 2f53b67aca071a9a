// What recognition has read from a document.
#pragma once

#include <string>

#include "support/collection.h"

namespace Dedidav::PKI::CAdES {

// One field. Its texts are the library's bytes, whether or not they are UTF-8.
class CPPCadesIDScannerCollectionItemObject {
 public:
  CPPCadesIDScannerCollectionItemObject(std::string name, bool accepted, std::string value)
      : name_(std::move(name)), accepted_(accepted), value_(std::move(value)) {}

  HRESULT get_FieldName(std::string* name) const {
    return Guard([&] { *name = name_; });
  }

  // Pages get a number: 1 or 0.
  HRESULT get_IsAccepted(int* accepted) const {
    *accepted = accepted_;
    return S_OK;
  }

  HRESULT get_Value(std::string* value) const {
    return Guard([&] { *value = value_; });
  }

 private:
  std::string name_;
  bool accepted_;
  std::string value_;
};

using CPPCadesIDScannerCollectionObject = CPPCadesCollection<CPPCadesIDScannerCollectionItemObject>;

struct RecognizedFields {
  using List = CPPCadesIDScannerCollectionObject;

  std::shared_ptr<List> strings = std::make_shared<List>();
  std::shared_ptr<List> forensic = std::make_shared<List>();
  std::shared_ptr<List> images = std::make_shared<List>();
};

}  // namespace Dedidav::PKI::CAdES
