/*
 * Serves a key pair of a container: it signs, and reads and stores the certificate. The public
 * half is loaded once, at construction, while the certificate and the exportable flag are read
 * from the file at each call. The private key is asked of the open container only when it is used.
 */
#include "provider/software/container_key.h"

#include "base/call_budget.h"
#include "base/der.h"

namespace Dedidav::Platform {
namespace {

constexpr FILETIME kNever = {~DWORD{0}, ~DWORD{0}};

// CryptSetKeyParam takes no size, so a certificate is as long as it says. Its header is read byte
// by byte, in order to touch nothing beyond it.
ByteView DerElementAt(const BYTE* start) {
  Require(start != nullptr, ERROR_INVALID_PARAMETER);
  std::optional<Der::Header> header;
  // For the header 30 82 01 0A, sizes 1 to 3 give nothing and size 4 completes it. The length is
  // then 266, and the view covers 4 + 266 = 270 bytes.
  for (std::size_t size = 1; !header; ++size) header = Der::ParseHeader({start, size});
  Require(header->length.has_value(), NTE_BAD_DATA);
  return {start, header->size + *header->length};
}

}  // namespace

// The base is initialized before the members, so `container` is still set when the file is loaded
// and is moved from only afterwards.
ContainerKey::ContainerKey(std::shared_ptr<OpenContainer> container, DWORD keySpec)
    : PublicKey(container->file().Load().KeyOf(keySpec).publicKeyInfo, keySpec),
      container_(std::move(container)) {}

Bytes ContainerKey::GetParam(DWORD parameter) {
  switch (parameter) {
    case KP_PERMISSIONS:
      return NumberParam(container_->file().Load().KeyOf(keySpec()).exportable ? CRYPT_EXPORT : 0);
    case KP_CERTIFICATE:
      return Certificate();
    case KP_EXPIRATION:
      return ToBytes(BytesOf(kNever));
    default:
      return PublicKey::GetParam(parameter);
  }
}

void ContainerKey::SetParam(DWORD parameter, const BYTE* value) {
  Require(parameter == KP_CERTIFICATE, NTE_BAD_TYPE);
  SetCertificate(DerElementAt(value));
}

Bytes ContainerKey::Sign(Hash& hash) {
  ChargeWork(Work::kPublicKeyOperation);
  const DigestAlgorithm& digest = SignedDigest(hash);
  const auto context =
      StartOperation(EVP_PKEY_sign_init, container_->PrivateKey(keySpec()).get(), digest);
  // Finish closes a hash to more data, so it waits until the private key and the context have been
  // obtained.
  const ByteView value = hash.Finish();
  Bytes signature(SignatureSize());
  std::size_t size = signature.size();
  Ossl::Check(EVP_PKEY_sign(context.get(), signature.data(), &size, value.data(), value.size()));
  Require(size == signature.size(), NTE_FAIL);
  // CryptoAPI has the bytes of a signature in the opposite order to OpenSSL: 01 02 03 becomes 03
  // 02 01.
  return Reversed(signature);
}

Bytes ContainerKey::Certificate() const {
  Bytes certificate = container_->file().Load().KeyOf(keySpec()).certificate;
  Require(!certificate.empty(), SCARD_E_NO_SUCH_CERTIFICATE);
  return certificate;
}

void ContainerKey::SetCertificate(ByteView encoded) {
  const auto certificate = Ossl::Parse<Ossl::Certificate>(d2i_X509, encoded, NTE_BAD_DATA);
  const ASN1_BIT_STRING* const key = Ossl::Check(X509_get0_pubkey_bitstr(certificate.get()));
  // Only a certificate for this very key is stored; the comparison comes before Update, so a
  // mismatch leaves the file untouched.
  Require(Equal(bits(), {key->data, std::size_t(key->length)}), NTE_BAD_PUBLIC_KEY);
  container_->file().Update(
      [&](Container& container) { container.KeyOf(keySpec()).certificate = ToBytes(encoded); });
}

}  // namespace Dedidav::Platform
