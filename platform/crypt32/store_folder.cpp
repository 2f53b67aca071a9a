#include "crypt32/store_folder.h"

#include <charconv>
#include <cinttypes>

#include "crypt32/serialized_store.h"

namespace Dedidav::Platform {
namespace {

constexpr char kRevisionFile[] = "revision";

std::string FileAt(Position position) { return Format("%08" PRIu64 ".sst", position); }

// 0 for a file that is no item.
Position PositionOf(const std::string& file) {
  std::int64_t number = 0;
  std::from_chars(file.data(), file.data() + file.size(), number);
  return number > 0 && file == FileAt(number) ? number : 0;
}

}  // namespace

void StoreFolder::Read(const Mirror& mirror) {
  Version version = CurrentVersion();
  if (version == mirrored_) return;
  std::map<Position, Item> items;
  for (const std::string& file : folder_.List()) {
    const Position position = PositionOf(file);
    if (position == 0) continue;
    lastPosition_ = std::max(lastPosition_, position);
    if (std::optional<Item> item = ReadItem(file)) items.emplace(position, std::move(*item));
  }
  mirror(std::move(items));
  mirrored_ = std::move(version);
}

void StoreFolder::Change(const Mirror& mirror, const std::function<void()>& change) {
  const LockedFolder locked(folder_);
  Read(mirror);
  locked_ = &locked;
  changed_ = false;
  // Also a change that ends for a lack of memory leaves no pointer to the lock, and what it wrote
  // is counted as a revision.
  const auto finish = [&](HRESULT result) {
    locked_ = nullptr;
    if (!changed_) return;
    // The change is on the disk: a revision that cannot be written does not make it a failure.
    Attempt([&] { locked.Write(kRevisionFile, {}, readers()); });
    mirrored_ = result == S_OK ? std::optional(CurrentVersion()) : std::nullopt;
  };
  const HRESULT result = AttemptCode(change, [&] { finish(E_OUTOFMEMORY); });
  finish(result);
  CheckHr(result);
}

void StoreFolder::Write(Position position, const Item& item) {
  changed_ = true;
  locked_->Write(FileAt(position), SerializeStore({&item, 1}), readers());
}

void StoreFolder::Erase(Position position) {
  changed_ = true;
  locked_->Remove(FileAt(position));
}

StoreFolder::Version StoreFolder::CurrentVersion() const {
  return {folder_.VersionOf("."), folder_.VersionOf(kRevisionFile)};
}

// A passing failure, such as a lack of memory, is thrown: it must not make an item vanish.
std::optional<Item> StoreFolder::ReadItem(const std::string& file) const {
  std::optional<SecretBytes> serialized;
  const HRESULT read = Attempt([&] { serialized = folder_.Read(file); }).result();
  Require(read == S_OK || HRESULT_FROM_WIN32(read) == E_ACCESSDENIED, read);
  if (read == S_OK && !serialized) return std::nullopt;  // removed since the listing

  std::vector<Item> items;
  if (serialized) {
    const HRESULT parsed = Attempt([&] { items = ParseSerializedStore(*serialized); }).result();
    Require(parsed != E_OUTOFMEMORY, parsed);
  }
  if (items.size() == 1) return std::move(items.front());
  folder_.ReportDamage(file, "a certificate or CRL");
  return std::nullopt;
}

Readers StoreFolder::readers() const {
  return folder_.scope() == Scope::kMachine ? Readers::kEveryone : Readers::kOwner;
}

}  // namespace Dedidav::Platform
