// The containers in the profile, one file each.
#pragma once

#include <functional>

#include "provider/software/algorithms.h"
#include "provider/software/container.h"

namespace Dedidav::Platform {

// The containers of one family that belong to the user, or to the machine.
struct KeySet {
  Family family;
  bool machine;

  bool operator==(const KeySet&) const = default;
};

// In ascending order. A damaged container is left out.
std::vector<std::string> ListContainers(KeySet keySet);

// A container that is missing gives NTE_BAD_KEYSET. A damaged one gives NTE_KEYSET_ENTRY_BAD, and
// is never written over.
class ContainerFile {
 public:
  ContainerFile(KeySet keySet, std::string_view name) : keySet_(keySet), name_(name) {}

  const std::string& name() const { return name_; }
  bool operator==(const ContainerFile&) const = default;

  // A name that is taken gives NTE_EXISTS.
  void Create(Container container) const;
  Container Load() const;

  // Loads, changes and stores, while nobody else can. If `change` throws, nothing is stored.
  void Update(const std::function<void(Container&)>& change) const;
  void Remove() const;

 private:
  KeySet keySet_;
  std::string name_;
};

}  // namespace Dedidav::Platform
