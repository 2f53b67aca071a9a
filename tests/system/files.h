/*
 * Writes and reads whole profile files as text for the tests; a file that Read does not find gives
 * empty text.
 */
#pragma once

#include <string>

#include "system/profile.h"

namespace Dedidav::Platform {

inline void PutFile(Scope scope, std::string_view file, std::string_view text) {
  LockedFolder(ProfileFolder(scope)).Write(file, AsBytes(text));
}

inline std::string FileText(Scope scope, std::string_view file) {
  return std::string(AsText(ProfileFolder(scope).Read(file).value_or(SecretBytes())));
}

}  // namespace Dedidav::Platform
