#pragma once

#include <string_view>

#include "base/handle.h"
#include "base/text.h"

namespace Dedidav::Tracing {

// A file that any number of threads and processes append lines to.
class LogFile {
 public:
  // Takes a path, or a bare name for the folder of log files. False when it cannot be opened.
  bool Open(const WString& name);

  explicit operator bool() const { return static_cast<bool>(file_); }

  // Puts the local time before the line.
  void Write(std::string_view line) const;

 private:
  bool OpenPath(const WString& path);

  KernelHandle file_;
};

}  // namespace Dedidav::Tracing
