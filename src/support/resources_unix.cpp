// A shared object has no resources, so the string table is compiled in.

#include "base/error.h"
#include "support/resources.h"

namespace Dedidav {

std::string LoadText(UINT id) {
#define TEXT_CASE(id, text) \
  case id:                  \
    return text;
  switch (id) { STRING_TABLE(TEXT_CASE) }
#undef TEXT_CASE
  Throw(HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
}

}  // namespace Dedidav
