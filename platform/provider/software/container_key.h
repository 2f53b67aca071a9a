#pragma once

#include "provider/software/open_container.h"
#include "provider/software/public_key.h"

namespace Dedidav::Platform {

// A key pair in a container. Only the use of its private half needs the PIN.
class ContainerKey : public PublicKey {
 public:
  // Throws NTE_NO_KEY when the container has no such key.
  ContainerKey(std::shared_ptr<OpenContainer> container, DWORD keySpec);

  Bytes GetParam(DWORD parameter) override;
  void SetParam(DWORD parameter, const BYTE* value) override;
  Bytes Sign(Hash& hash) override;

  // Asks for the PIN when it is needed.
  SharedKey PrivateKey() const { return container_->PrivateKey(keySpec()); }

 private:
  Bytes Certificate() const;
  void SetCertificate(ByteView encoded);

  std::shared_ptr<OpenContainer> container_;
};

}  // namespace Dedidav::Platform
