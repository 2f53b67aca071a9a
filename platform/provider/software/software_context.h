/*
 * Declares the context that the software providers hand out, which joins a key family and key set
 * with at most one open container. The provider type and key set are fixed at construction, and
 * the container pointer is null for verification alone.
 */
#pragma once

#include "provider/provider.h"
#include "provider/software/open_container.h"

namespace Dedidav::Platform {

class SoftwareContext : public Context {
 public:
  // A verification context has no container.
  SoftwareContext(DWORD providerType, KeySet keySet, std::shared_ptr<OpenContainer> container)
      : providerType_(providerType),
        keyAlgorithm_(KeyAlgorithmOfProvider(providerType)),
        keySet_(keySet),
        container_(std::move(container)) {}

  const std::shared_ptr<OpenContainer>& container() const { return container_; }

  Bytes GetParam(DWORD parameter, DWORD flags) override;
  void SetParam(DWORD parameter, const BYTE* value, DWORD flags) override;
  std::vector<Bytes> Enumerate(DWORD parameter, DWORD flags) override;

  std::unique_ptr<Hash> CreateHash(ALG_ID algorithm, Key* macKey) override;

  std::unique_ptr<Key> GenerateKey(ALG_ID algorithm, DWORD flags) override;
  std::unique_ptr<Key> DeriveKey(ALG_ID algorithm, Hash& base) override;
  std::unique_ptr<Key> GetUserKey(DWORD keySpec) override;
  std::unique_ptr<Key> ImportPublicKey(ByteView publicKeyInfo) override;
  std::unique_ptr<Key> ImportKey(ByteView blob, Key* wrappingKey, DWORD flags) override;

 private:
  // The family decides which parameters, ciphers and filters apply. It comes from the key set,
  // while the digests are chosen by the provider type.
  bool IsGost() const { return keySet_.family == Family::kGost; }

  // Throws NTE_BAD_KEYSET in a verification context.
  const std::shared_ptr<OpenContainer>& RequireContainer() const;

  Bytes GetGostParam(DWORD parameter, DWORD flags);
  Bytes CertificateStore() const;
  Bytes ContainerName(DWORD flags) const;
  void SetExtension(const CERT_EXTENSION& extension);
  std::vector<Bytes> AlgorithmRecords() const;
  std::vector<Bytes> ContainerRecords(DWORD flags) const;

  DWORD providerType_;
  // A reference into what KeyAlgorithmOfProvider returns, which therefore has to outlive the
  // context.
  const KeyAlgorithm& keyAlgorithm_;
  KeySet keySet_;
  // Shared, because the keys from GetUserKey are given the same open container.
  std::shared_ptr<OpenContainer> container_;
};

}  // namespace Dedidav::Platform
