// A system store on the disk: a folder with one file for each item, so that a change touches one
// file and damage spoils one item. A file is a serialized store, named by the item's position.
#pragma once

#include <functional>

#include "crypt32/item.h"
#include "system/profile.h"

namespace Dedidav::Platform {

// Orders the items of a store. It counts from 1 and has gaps.
using Position = std::uint64_t;

class StoreFolder {
 public:
  // Is given all items, whenever they may differ from what this object last read or wrote.
  using Mirror = std::function<void(std::map<Position, Item>)>;

  explicit StoreFolder(ProfileFolder folder) : folder_(std::move(folder)) {}

  void Read(const Mirror& mirror);

  // Locks the folder, reads it, and runs `change`, which alone may call Write and Erase.
  void Change(const Mirror& mirror, const std::function<void()>& change);
  void Write(Position position, const Item& item);
  void Erase(Position position);

  // Damaged files count, so that a new item never takes the place of one.
  Position lastPosition() const { return lastPosition_; }

 private:
  // The folder's own time stamp shows what an administrator or a killed process did, but is too
  // coarse for two changes in quick succession. So each change ends by replacing an empty file,
  // whose version is exact.
  using Version = std::pair<std::optional<FileVersion>, std::optional<FileVersion>>;

  Version CurrentVersion() const;
  std::optional<Item> ReadItem(const std::string& file) const;
  Readers readers() const;

  ProfileFolder folder_;
  std::optional<Version> mirrored_;
  Position lastPosition_ = 0;
  const LockedFolder* locked_ = nullptr;
  bool changed_ = false;
};

}  // namespace Dedidav::Platform
