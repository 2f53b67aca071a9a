#include "keys/reader_list.h"

#include "gost_provider.h"

namespace Dedidav {
namespace {

// Three terminated texts and one byte, without lengths or alignment.
ReaderRecord SplitRecord(std::string_view rest) {
  const auto takeText = [&] {
    const std::string_view text = UpToZero(rest);
    rest.remove_prefix(std::min(text.size() + 1, rest.size()));
    return ToWide(text, CP_ACP);
  };
  ReaderRecord reader{takeText(), takeText(), takeText()};
  if (!rest.empty()) reader.carrierFlags = static_cast<BYTE>(rest.front());
  return reader;
}

}  // namespace

std::vector<ReaderRecord> ListReaders(HCRYPTPROV provider, DWORD flags) {
  std::vector<ReaderRecord> readers;
  for (const Bytes& record : EnumProvParam(provider, PP_ENUMREADERS, flags)) {
    readers.push_back(SplitRecord(AsText(record)));
  }
  return readers;
}

}  // namespace Dedidav
