#pragma once

#include <mutex>

#include "provider/software/container_file.h"
#include "provider/software/key_material.h"

namespace Dedidav::Platform {

// A container as one context has it open: with the PIN that this context has received. The file is
// read anew for every operation, so what other contexts and processes do to it shows at once.
class OpenContainer {
 public:
  OpenContainer(ContainerFile file, bool silent) : file_(std::move(file)), silent_(silent) {}

  const ContainerFile& file() const { return file_; }

  // A wrong PIN gives SCARD_W_WRONG_CHV, and the one held before is forgotten. A container without
  // a PIN takes any, and is protected by it from the next key on.
  void SetPin(ByteView text);

  // Answers false when `other` is of another container or holds no PIN.
  bool TakePinOf(OpenContainer& other);

  // Asks the user for the new PIN. An empty one removes the protection.
  void ChangePin();

  // Never replaces a key: NTE_EXISTS.
  void AddKey(DWORD keySpec, EVP_PKEY* key, bool exportable);

  // Asks the user for the PIN if need be.
  SharedKey PrivateKey(DWORD keySpec);

 private:
  class Pin;

  std::shared_ptr<Pin> HeldPin();
  void Hold(std::shared_ptr<Pin> pin);

  // The PIN that opens the container; null when it has none.
  std::shared_ptr<Pin> CurrentPin(const Container& container);
  std::shared_ptr<Pin> AskForCurrentPin(const Container& container) const;

  static void Reprotect(Container& container, Pin* current, ByteView next);

  ContainerFile file_;
  bool silent_;
  std::mutex mutex_;
  std::shared_ptr<Pin> pin_;
};

}  // namespace Dedidav::Platform
