/*
 * Gives the platform layer direct access to keys in software containers, where CryptoAPI's own
 * calls do not reach. Import writes a new container and returns the names by which a certificate
 * can later find it. The other functions start from a provider handle, resolve it through the
 * shared handle table and work on the context or key behind it. Those that unwrap content keys
 * return secret bytes of their own, independent of the key objects used on the way.
 */
#include "provider/key_services.h"

#include <array>

#include "provider/handles.h"
#include "provider/software/container_key.h"
#include "provider/software/key_agreement.h"
#include "provider/software/key_transport.h"
#include "provider/software/pin_dialogs.h"
#include "provider/software/public_key.h"
#include "provider/software/reader.h"
#include "provider/software/software_context.h"
#include "provider/software/software_provider.h"

namespace Dedidav::Platform {
namespace {

// With 128 random bits in the name, two imports practically never choose the same container.
std::string RandomContainerName() {
  std::array<BYTE, 16> random{};
  Ossl::FillRandom(random);
  return "imported-" + ToLowerAscii(ToHex(random));
}

// Null unless the handle is open, of a software provider and has a container.
std::shared_ptr<OpenContainer> ContainerOf(HCRYPTPROV provider) {
  // Find, unlike Get, gives null for a released handle, so SharePin can answer false instead of
  // failing. `open` must outlive the bare `context` pointer taken from it.
  const auto open = ContextHandles().Find(provider);
  const auto* const context = open ? dynamic_cast<SoftwareContext*>(open->context.get()) : nullptr;
  return context != nullptr ? context->container() : nullptr;
}

}  // namespace

KeyLocation ImportPrivateKey(EVP_PKEY* key, DWORD keySpec, ByteView certificate, DWORD flags) {
  const Bytes publicKeyInfo = Ossl::Serialize(i2d_PUBKEY, key);
  // The algorithm is read from the key's own public half, so an unsupported key fails before the
  // user is asked for a PIN or a file is created.
  const KeyAlgorithm& algorithm = PublicKey(publicKeyInfo, keySpec).algorithm();
  const ContainerFile file({algorithm.family(), (flags & CRYPT_MACHINE_KEYSET) != 0},
                           RandomContainerName());
  const SecretBytes pin =
      (flags & CRYPT_USER_PROTECTED) != 0 ? AskForNewContainerPin(file.name()) : SecretBytes();

  Container container;
  // This follows the PIN itself and not CRYPT_USER_PROTECTED: the container is marked as having a
  // PIN exactly when the key below is written with a non-empty one.
  container.hasPin = !pin.empty();
  container.keys[keySpec] = {(flags & CRYPT_EXPORTABLE) != 0, publicKeyInfo, ToBytes(certificate),
                             WritePrivateKey(key, pin)};
  file.Create(std::move(container));

  // On Windows, only that RSA type signs SHA-2.
  const DWORD type = algorithm.family() == Family::kRsa ? PROV_RSA_AES : algorithm.providerType;
  return {ToWide(QualifiedContainerName(file.name(), CRYPT_UNIQUE)), SoftwareProviderName(type),
          type, keySpec};
}

bool SharePin(HCRYPTPROV from, HCRYPTPROV to) {
  const auto source = ContainerOf(from);
  const auto target = ContainerOf(to);
  return source && target && target->TakePinOf(*source);
}

std::shared_ptr<EVP_PKEY> PrivateKeyOf(HCRYPTPROV provider, DWORD keySpec) {
  const std::unique_ptr<Key> key = ContextOf(provider)->GetUserKey(keySpec);
  // The context may give a key of a kind that has no EVP_PKEY to hand out; the cast tells them
  // apart.
  auto* const pair = dynamic_cast<ContainerKey*>(key.get());
  Require(pair != nullptr, NTE_BAD_KEY);
  return pair->PrivateKey();
}

SecretBytes UnwrapAgreedKey(HCRYPTPROV provider, DWORD keySpec, ByteView originatorKeyInfo,
                            ALG_ID wrapping, ByteView wrapped) {
  const std::shared_ptr<Context> context = ContextOf(provider);
  const std::unique_ptr<Key> own = context->GetUserKey(keySpec);
  // Importing the originator's public key under our own key pair performs the agreement. `agreed`
  // is the resulting symmetric key, not a public one.
  const std::unique_ptr<Key> agreed =
      context->ImportKey(PublicKeyBlob(PUBLICKEYBLOB, 0, originatorKeyInfo), own.get(), 0);
  // The wrapping algorithm must be set before `agreed` is used to import the wrapped key.
  agreed->SetParam(KP_ALGID, reinterpret_cast<const BYTE*>(&wrapping));
  // The layout is that of a SIMPLEBLOB: the 8-byte header, the 4-byte identifier of the wrapping
  // algorithm, then `wrapped` from offset 12.
  Bytes blob = ToBytes(BytesOf(BLOBHEADER{SIMPLEBLOB, kBlobVersion, 0, CALG_GOST_28147}));
  Append(blob, BytesOf(DWORD(wrapping)));
  Append(blob, wrapped);
  const std::unique_ptr<Key> key = context->ImportKey(blob, agreed.get(), 0);
  const ByteView material = dynamic_cast<const SymmetricKey&>(*key).material();
  // `material` is only a view into `key`, which dies on return, so the bytes are copied out.
  return {material.begin(), material.end()};
}

SecretBytes UnwrapTransportedKey(HCRYPTPROV provider, DWORD keySpec, ByteView encryptedKey,
                                 std::size_t size) {
  // The temporary shared_ptr holds the private key until the decryption has returned.
  return DecryptTransportedKey(PrivateKeyOf(provider, keySpec).get(), encryptedKey, size);
}

bool IsContextOpen(HCRYPTPROV provider) { return ContextHandles().Find(provider) != nullptr; }

}  // namespace Dedidav::Platform
