// A PFX password is a secret: no copy that the module makes of it is freed unwiped. Each block that
// the C++ runtime frees in this program is searched for it, while a page imports a file.
#include <malloc.h>
#include <openssl/pkcs12.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "frame/in_process_page.h"
#include "ossl/ossl.h"
#include "support/encoding.h"

namespace {

// Long enough that no text keeps it inside its own object.
constexpr char kPassword[] = "пароль, который нигде не остаётся";

std::atomic<bool> g_watching = false;
std::atomic<int> g_unwipedCopies = 0;

bool Holds(const void* block, std::size_t size, std::string_view pattern) {
  return memmem(block, size, pattern.data(), pattern.size()) != nullptr;
}

void Inspect(void* block) {
  if (!g_watching || block == nullptr) return;
  static const std::u16string wide = Dedidav::ToWide(kPassword);
  const std::size_t size = malloc_usable_size(block);
  if (Holds(block, size, kPassword) ||
      Holds(block, size, {reinterpret_cast<const char*>(wide.data()), wide.size() * 2})) {
    ++g_unwipedCopies;
  }
}

}  // namespace

// Every form but the aligned ones, which pair among themselves, so that no block is freed by
// another allocator than the one that gave it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new(std::size_t size) {
  if (void* block = operator new(size, std::nothrow)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return operator new(size, std::nothrow);
}
void operator delete(void* block) noexcept {
  Inspect(block);
  std::free(block);
}
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { operator delete(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { operator delete(block); }

namespace Dedidav {
namespace {

using Pkcs12 = Ossl::Owned<PKCS12, PKCS12_free>;

constexpr unsigned kRsaBits = 2048;

std::string MakePfx() {
  const Ossl::Key key(EVP_RSA_gen(kRsaBits));
  const Pkcs12 pfx(PKCS12_create(kPassword, nullptr, key.get(), nullptr, nullptr, 0, 0, 0, 0, 0));
  std::string text = EncodeBase64(Ossl::Serialize(i2d_PKCS12, pfx.get()));
  StripWhitespace(text);
  return text;
}

class PfxPassword : public InProcessPage {};

// The script's texts are made before the search begins, so that only the module's copies count.
TEST_F(PfxPassword, LeavesNoCopyBehind) {
  Evaluate("pfx = '" + MakePfx() + "', password = '" + kPassword + "'");
  const std::string import = "zavuzed.CreateObject('CAPICOM.Store').ImportPFX(pfx, password)";
  g_watching = true;
  const std::string result = Evaluate(import);
  g_watching = false;
  EXPECT_EQ(result, "undefined");
  EXPECT_EQ(g_unwipedCopies, 0);
}

}  // namespace
}  // namespace Dedidav
