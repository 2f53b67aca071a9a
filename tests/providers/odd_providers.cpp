// Providers whose answers are out of the ordinary, but allowed: readers whose records grow, a
// container list that starts with an empty record, algorithms of every class and of none, and key
// specifications of 3, 2 and 0. Their containers hold no keys.

#include <gost_provider.h>

#include "provider/provider.h"

namespace Dedidav::Platform {
namespace {

constexpr DWORD kExchangeStep = 8;
constexpr DWORD kSignatureStep = 16;

Bytes Texts(std::initializer_list<std::string_view> texts) {
  Bytes record;
  for (const std::string_view text : texts) Append(record, TextParam(text));
  return record;
}

Bytes Reader(std::initializer_list<std::string_view> texts, BYTE carrierFlags) {
  Bytes record = Texts(texts);
  record.push_back(carrierFlags);
  return record;
}

// Each is longer than the one before, but for the last, which lacks its media, its flags and the
// zero that ends its name.
std::vector<Bytes> ReaderRecords() {
  Bytes cut = Texts({"cut"});
  Append(cut, AsBytes(std::string_view("Cut short")));
  return {Reader({"", "Empty", GOST_MEDIA_NONE}, 0xC8),
          Reader({"card", "A reader with a card", GOST_MEDIA_SMART_CARD}, 1),
          Reader({"token", "A reader whose name is longer than the others", "TOKEN"}, 2), cut};
}

const char* const kContainers[] = {"\\\\.\\Odd\\first", "\\\\.\\Odd\\second, with a longer name"};

std::vector<Bytes> ContainerRecords() {
  std::vector<Bytes> records = {{}};
  for (const char* name : kContainers) records.push_back(TextParam(name));
  return records;
}

Bytes Algorithm(ALG_ID id, DWORD least, DWORD most) {
  PROV_ENUMALGS_EX record{};
  record.aiAlgid = id;
  record.dwMinLen = least;
  record.dwMaxLen = most;
  record.dwDefaultLen = (least + most) / 2;
  return ToBytes(BytesOf(record));
}

// In the order of the classes: none, signature, message and data encryption, hash, key exchange.
std::vector<Bytes> AlgorithmRecords() {
  return {Algorithm(0x0001, 0, 0),
          Algorithm(CALG_GOST_SIGN_2012_256, 512, 512),
          Algorithm(0x4001, 1, 3),
          Algorithm(CALG_GOST_28147, 256, 256),
          Algorithm(CALG_SHA_256, 256, 256),
          Algorithm(CALG_RSA_KEYX, 1024, 4096),
          Algorithm(CALG_GOST_EXCHANGE_2012_256, 512, 512)};
}

class OddContext : public Context {
 public:
  OddContext(DWORD keySpec, std::string container)
      : keySpec_(keySpec), container_(std::move(container)) {}

 private:
  Bytes GetParam(DWORD parameter, DWORD) override {
    switch (parameter) {
      case PP_KEYSPEC:
        return NumberParam(keySpec_);
      case PP_KEYX_KEYSIZE_INC:
        return NumberParam(kExchangeStep);
      case PP_SIG_KEYSIZE_INC:
        return NumberParam(kSignatureStep);
      case PP_FULL_CONTAINER:
      case PP_UNIQUE_CONTAINER:
        Require(!container_.empty(), NTE_BAD_KEYSET);
        return TextParam(container_);
      default:
        Throw(NTE_BAD_TYPE);  // among them the key time control
    }
  }

  std::vector<Bytes> Enumerate(DWORD parameter, DWORD) override {
    switch (parameter) {
      case PP_ENUMALGS_EX:
        return AlgorithmRecords();
      case PP_ENUMCONTAINERS:
        return ContainerRecords();
      default:
        return ReaderRecords();
    }
  }

  const DWORD keySpec_;
  const std::string container_;
};

class OddProvider : public Provider {
 public:
  OddProvider(WStringView name, DWORD type, DWORD keySpec)
      : Provider(name, type), keySpec_(keySpec) {}

  std::shared_ptr<Context> Acquire(const std::string& container, DWORD flags) override {
    if ((flags & CRYPT_VERIFYCONTEXT) == 0) {
      Require(std::ranges::count(kContainers, container) != 0, NTE_BAD_KEYSET);
      return std::make_shared<OddContext>(keySpec_, container);
    }
    return std::make_shared<OddContext>(keySpec_, "");
  }

 private:
  const DWORD keySpec_;
};

const bool g_installed = [] {
  InstallProvider(std::make_shared<OddProvider>(WIDE("Test without keys"), 92, 0));
  InstallProvider(std::make_shared<OddProvider>(WIDE("Test signature keys"), 91, AT_SIGNATURE));
  InstallProvider(
      std::make_shared<OddProvider>(WIDE("Test odd records"), 90, AT_KEYEXCHANGE | AT_SIGNATURE));
  return true;
}();

}  // namespace
}  // namespace Dedidav::Platform
