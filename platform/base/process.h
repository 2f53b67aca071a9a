// Services that each system gives in its own way: platform/windows and platform/system have them.
#pragma once

#include <memory>
#include <optional>

#include "base/text.h"

namespace Dedidav {

// The security identifier of the user for whom this thread acts, as "S-1-...". Nothing when the
// thread acts for nobody.
std::optional<WString> CurrentUserSid();

// The address at which this thread's stack begins.
const void* CurrentStackBase();

// Memory that the modules of this process share by its name, and that another process of the same
// user can reach. It starts as zeros, and lasts while a view of it does.
class SharedRegion {
 public:
  // Makes the region, unless the process has one of that name.
  static std::unique_ptr<SharedRegion> Open(const std::string& name, std::size_t size);

  virtual ~SharedRegion() = default;

  // Whether `Open` made the region.
  virtual bool IsNew() const = 0;

  // The address of a part of the region, which is backed by memory from then on.
  virtual void* Commit(std::size_t offset, std::size_t size) = 0;

  // Tells a process that watches the region, and waits on the event of that name, of a change.
  virtual void Announce(const char* event) = 0;
};

}  // namespace Dedidav
