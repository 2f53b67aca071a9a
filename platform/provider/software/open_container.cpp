/*
 * Guards the private keys of one container with the PIN that a context holds, asking the user when
 * that PIN is absent or no longer fits. Each operation loads the container, finds a Pin that opens
 * it, and then reads a key or rewrites the container through file_.Update. All keys of a container
 * are kept under one PIN, which Reprotect maintains by encrypting them anew together. The mutex
 * covers just the pointer to the held Pin, so no dialog runs under it.
 */
#include "provider/software/open_container.h"

#include <openssl/crypto.h>

#include "provider/software/pin_dialogs.h"

namespace Dedidav::Platform {
namespace {

constexpr int kPinAttempts = 3;

}  // namespace

// A PIN with the keys that it has opened, so that the slow derivation runs once for each.
class OpenContainer::Pin {
 public:
  explicit Pin(ByteView text) : text_(text.begin(), text.end()) {}

  ByteView text() const { return text_; }

  bool Is(ByteView text) const {
    return text.size() == text_.size() &&
           CRYPTO_memcmp(text.data(), text_.data(), text.size()) == 0;
  }

  // Tries the first key alone, which stands for the rest because they share one PIN. The container
  // must hold at least one key.
  bool Opens(const Container& container) {
    return Decrypt(container.keys.begin()->second) != nullptr;
  }

  SharedKey Open(const StoredKey& stored) {
    SharedKey key = Decrypt(stored);
    Require(key != nullptr, SCARD_W_WRONG_CHV);
    return key;
  }

 private:
  SharedKey Decrypt(const StoredKey& stored) {
    const std::lock_guard lock(mutex_);
    // A failed attempt leaves a null entry, which is tried again next time. An empty PIN is never
    // tried and counts as wrong.
    SharedKey& key = opened_[stored.privateKey];
    if (!key && !text_.empty()) key = DecryptPrivateKey(stored.privateKey, text_);
    return key;
  }

  SecretBytes text_;
  std::mutex mutex_;
  std::map<SecretBytes, SharedKey> opened_;  // by their encrypted form
};

void OpenContainer::SetPin(ByteView text) {
  std::shared_ptr<Pin> pin = HeldPin();
  // The same text keeps the old Pin object, and with it the keys already decrypted.
  if (!pin || !pin->Is(text)) pin = std::make_shared<Pin>(text);
  // Dropped before the check, so that any failure below leaves no PIN held.
  Hold(nullptr);
  const Container container = file_.Load();
  Require(!container.hasPin || pin->Opens(container), SCARD_W_WRONG_CHV);
  Hold(pin);
}

bool OpenContainer::TakePinOf(OpenContainer& other) {
  const std::shared_ptr<Pin> pin = other.HeldPin();
  if (!pin || other.file_ != file_) return false;
  // Both contexts now share one Pin object, so a key that either has opened needs no second
  // derivation in the other.
  Hold(pin);
  return true;
}

void OpenContainer::ChangePin() {
  Require(!silent_, NTE_SILENT_CONTEXT);
  const Container before = file_.Load();
  Require(!before.keys.empty(), NTE_NO_KEY);
  const std::shared_ptr<Pin> current = CurrentPin(before);
  const auto next = std::make_shared<Pin>(AskForNewContainerPin(file_.name()));
  // The new PIN is held only after the update succeeds; if it throws, the context keeps the
  // current one.
  file_.Update([&](Container& container) { Reprotect(container, current.get(), next->text()); });
  Hold(next);
}

void OpenContainer::AddKey(DWORD keySpec, EVP_PKEY* key, bool exportable) {
  const std::shared_ptr<Pin> current = CurrentPin(file_.Load());
  // Read after CurrentPin, which may just have asked for the PIN and held it. In a container
  // without a PIN, `current` is null but `held` may come from SetPin, and then protects the new
  // key and the existing ones.
  const std::shared_ptr<Pin> held = HeldPin();
  const ByteView pin = held ? held->text() : ByteView();
  const StoredKey stored{
      exportable, Ossl::Serialize(i2d_PUBKEY, key), {}, WritePrivateKey(key, pin)};
  file_.Update([&](Container& container) {
    Require(!container.keys.contains(keySpec), NTE_EXISTS);
    Reprotect(container, current.get(), pin);
    container.keys.emplace(keySpec, stored);
  });
}

SharedKey OpenContainer::PrivateKey(DWORD keySpec) {
  Container container = file_.Load();
  const StoredKey& key = container.KeyOf(keySpec);
  return container.hasPin ? CurrentPin(container)->Open(key) : ParsePrivateKey(key.privateKey);
}

std::shared_ptr<OpenContainer::Pin> OpenContainer::HeldPin() {
  const std::lock_guard lock(mutex_);
  return pin_;
}

void OpenContainer::Hold(std::shared_ptr<Pin> pin) {
  const std::lock_guard lock(mutex_);
  pin_ = std::move(pin);
}

std::shared_ptr<OpenContainer::Pin> OpenContainer::CurrentPin(const Container& container) {
  if (!container.hasPin) return nullptr;
  std::shared_ptr<Pin> pin = HeldPin();
  if (pin && pin->Opens(container)) return pin;
  Hold(nullptr);  // if there was one, it has been changed elsewhere
  pin = AskForCurrentPin(container);
  Hold(pin);
  return pin;
}

std::shared_ptr<OpenContainer::Pin> OpenContainer::AskForCurrentPin(
    const Container& container) const {
  Require(!silent_, NTE_SILENT_CONTEXT);
  for (int attempt = 0; attempt < kPinAttempts; ++attempt) {
    auto pin =
        std::make_shared<Pin>(AskForContainerPin(file_.name(), /*lastWasWrong=*/attempt > 0));
    if (pin->Opens(container)) return pin;
  }
  Throw(SCARD_W_WRONG_CHV);
}

// The file is not locked while the user is asked, so `current` may be out of date by now.
void OpenContainer::Reprotect(Container& container, Pin* current, ByteView next) {
  // Catches a container that was given a PIN after `current` was determined. If the PIN was
  // changed instead, Open below throws the same error.
  Require(!container.hasPin || current != nullptr, SCARD_W_WRONG_CHV);
  for (auto& [keySpec, stored] : container.keys) {
    const SharedKey key =
        container.hasPin ? current->Open(stored) : ParsePrivateKey(stored.privateKey);
    stored.privateKey = WritePrivateKey(key.get(), next);
  }
  container.hasPin = !next.empty();
  // The keys may have been parsed from their unprotected form, and those copies must not outlast
  // it.
  ForgetParsedPrivateKeys();
}

}  // namespace Dedidav::Platform
