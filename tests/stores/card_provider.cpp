// A GOST provider with smart-card readers. Each folder in $TEST_READERS is a reader; with the
// subfolder "card" it has a card, whose serialized store is "card/store". The provider's media
// filter is the file $TEST_MEDIA, and the readers show only while that says "SCARD".

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "gost_provider.h"
#include "provider/provider.h"

namespace Dedidav::Platform {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  Require(file.is_open(), NTE_NOT_FOUND);
  return {std::istreambuf_iterator<char>(file), {}};
}

class Readers : public Context {
  Bytes GetParam(DWORD parameter, DWORD) override {
    Require(parameter == PP_MEDIA_FILTER, NTE_BAD_TYPE);
    return TextParam(ReadFile(media_));
  }

  void SetParam(DWORD parameter, const BYTE* value, DWORD) override {
    Require(parameter == PP_MEDIA_FILTER, NTE_BAD_TYPE);
    std::ofstream(media_) << (value ? reinterpret_cast<const char*>(value) : "");
  }

  std::vector<Bytes> Enumerate(DWORD parameter, DWORD) override {
    Require(parameter == PP_ENUMREADERS && ReadFile(media_) == GOST_MEDIA_SMART_CARD, NTE_BAD_TYPE);
    std::vector<Bytes> records;
    for (const fs::path& reader :
         std::set<fs::path>(fs::directory_iterator(getenv("TEST_READERS")), {})) {
      records.push_back(TextParam("nickname"));
      Append(records.back(), AsBytes(reader.filename().native()));  // without its terminator
    }
    return records;
  }

  const fs::path media_ = getenv("TEST_MEDIA");
};

class Card : public Context {
 public:
  explicit Card(fs::path folder) : folder_(std::move(folder)) {
    Require(fs::exists(folder_), NTE_BAD_KEYSET);
  }

 private:
  Bytes GetParam(DWORD parameter, DWORD flags) override {
    Require(parameter == PP_USER_CERTSTORE && flags == CRYPT_SERIALIZED_STORE, NTE_BAD_TYPE);
    return ToBytes(AsBytes(ReadFile(folder_ / "store")));
  }

  const fs::path folder_;
};

class CardProvider : public Provider {
 public:
  CardProvider() : Provider(WIDE("Test cards"), PROV_GOST_2012_256) {}

  std::shared_ptr<Context> Acquire(const std::string& container, DWORD flags) override {
    if (flags == CRYPT_VERIFYCONTEXT) return std::make_shared<Readers>();
    const std::string_view prefix = GOST_DEVICE_PREFIX;
    Require(flags == CRYPT_SILENT && container.starts_with(prefix), NTE_BAD_KEYSET_PARAM);
    return std::make_shared<Card>(fs::path(getenv("TEST_READERS")) /
                                  container.substr(prefix.size()) / "card");
  }
};

const bool g_installed = (InstallProvider(std::make_shared<CardProvider>()), true);

}  // namespace
}  // namespace Dedidav::Platform
