// What both programs of OpenSSL's side need: the GOST engine, PEM files and owned handles.
#pragma once

#include <openssl/engine.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace Bench {

// Free is part of the type, so a handle is no larger than a bare pointer. It must return void,
// which BIO_free_all does and BIO_free does not.
template <typename T, void (*Free)(T*)>
struct Deleter {
  void operator()(T* handle) const { Free(handle); }
};
template <typename T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Deleter<T, Free>>;

using Bio = Owned<BIO, BIO_free_all>;
using Certificate = Owned<X509, X509_free>;
using Key = Owned<EVP_PKEY, EVP_PKEY_free>;

// Leaves through std::exit, so handles held by the callers' local variables are not freed.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "%s failed\n", what);
  ERR_print_errors_fp(stderr);
  std::exit(1);
}

template <typename T>
T* Check(T* result, const char* what) {
  if (result == nullptr) Fail(what);
  return result;
}

// Takes OpenSSL's status codes and lengths alike: 1 or a size of 1500 passes, 0 and -1 end the
// program.
inline void Check(int result, const char* what) {
  if (result <= 0) Fail(what);
}

// As `-engine gost` does for the command line.
inline void LoadGostEngine() {
  ENGINE_load_builtin_engines();
  ENGINE* const engine = Check(ENGINE_by_id("gost"), "loading the GOST engine");
  Check(ENGINE_init(engine), "starting the GOST engine");
  Check(ENGINE_set_default(engine, ENGINE_METHOD_ALL), "choosing the GOST engine");
  // Gives back only the reference from ENGINE_by_id; the one from ENGINE_init keeps the engine
  // working.
  ENGINE_free(engine);
}

inline Certificate ReadCertificate(const char* path) {
  // The path serves as the description, so a failure names the file.
  const Bio file(Check(BIO_new_file(path, "r"), path));
  return Certificate(Check(PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr), path));
}

inline Key ReadKey(const char* path) {
  const Bio file(Check(BIO_new_file(path, "r"), path));
  return Key(Check(PEM_read_bio_PrivateKey(file.get(), nullptr, nullptr, nullptr), path));
}

}  // namespace Bench
