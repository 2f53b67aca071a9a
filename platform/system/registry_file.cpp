#include "system/registry_file.h"

#include <array>
#include <cctype>
#include <chrono>
#include <mutex>
#include <set>

#include "system/registry_syntax.h"
#include "system/settings_text.h"

namespace Dedidav::Platform {
namespace {

constexpr std::string_view kFirstLine = "Windows Registry Editor Version 5.00";

bool IsWithin(std::string_view section, const std::string& key) {
  return section == key || section.starts_with(key + "\\");
}

// A list of bytes goes on after a backslash. Looking at the next line keeps a list that was cut
// short from taking its neighbour with it.
bool IsContinued(std::string_view line, std::string_view next) {
  line = TrimBlanks(line);
  next = TrimBlanks(next);
  return line.ends_with('\\') && !line.starts_with(';') && !next.empty() &&
         std::isxdigit(static_cast<BYTE>(next.front()));
}

// "[root\path]" in lower case, without its brackets. Nothing for a key of another root: the
// user's file has no say in the machine's settings.
std::optional<std::string> ParseHeading(std::string_view line, std::string_view root) {
  if (!line.ends_with(']')) return std::nullopt;
  std::string section = ToLowerAscii(line.substr(1, line.size() - 2));
  if (section.ends_with('\\')) section.pop_back();
  if (!IsWithin(section, ToLowerAscii(root))) return std::nullopt;
  return section;
}

// Each object that a page makes asks for policies and settings, so what a file held is kept, and
// the file is read again only when its version differs. A version is trusted only once the file
// is older than the step of a file system's clock, which is a second on some: until then a
// change in place of the same size could keep all of it, and the file is read at every open.
constexpr std::chrono::seconds kFileClockStep(2);

bool IsSettled(const std::optional<FileVersion>& version) {
  if (!version) return true;
  const auto changed = std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds((*version)[2]) + std::chrono::nanoseconds((*version)[3])));
  return std::chrono::system_clock::now() - changed > kFileClockStep;
}

}  // namespace

std::string_view RegistryFileName(Scope scope) {
  return scope == Scope::kUser ? "user.reg" : "machine.reg";
}

RegistryFile::RegistryFile(const ProfileFolder& folder)
    : fileName_(RegistryFileName(folder.scope())),
      root_(folder.scope() == Scope::kUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE") {
  if (const auto content = folder.Read(fileName_)) {
    hasUtf8Mark_ = AsText(*content).starts_with(kUtf8Mark);
    Parse(SplitLines(*content), folder);
  }
  if (entries_.empty()) entries_.push_back({std::string(kFirstLine)});
}

void RegistryFile::Parse(const std::vector<std::string>& lines, const ProfileFolder& folder) {
  std::optional<std::string> section;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::size_t number = index + 1;
    Entry& entry = entries_.emplace_back(Entry{lines[index]});
    std::string joined(TrimBlanks(entry.text));
    while (index + 1 < lines.size() && IsContinued(lines[index], lines[index + 1])) {
      entry.text += "\n" + lines[++index];
      joined.pop_back();
      joined += TrimBlanks(lines[index]);
    }
    if (joined.empty() || joined.starts_with(';') || joined == kFirstLine) continue;

    // A heading that is damaged, even in its first bracket, ends the section before it all the
    // same.
    const bool isHeading = joined.starts_with('[') || (joined.ends_with(']') && joined[0] != '"');
    if (isHeading) {
      section = ParseHeading(joined, root_);
    } else if (section) {
      entry.value = ParseRegistryValue(joined);
    }
    if (isHeading || entry.value) entry.section = section;
    if (!entry.section) folder.ReportDamage(fileName_, Format("line %zu", number));
  }
}

std::string RegistryFile::FullName(WStringView key) const {
  return std::string(root_) + (key.empty() ? "" : "\\") + ToNarrow(key);
}

std::optional<std::vector<RegistryValue>> RegistryFile::ValuesOf(WStringView key) const {
  const std::string section = ToLowerAscii(FullName(key));
  bool exists = key.empty();
  std::vector<RegistryValue> values;
  std::set<WString> names;
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (!entry->section || !IsWithin(*entry->section, section)) continue;
    exists = true;
    if (entry->section != section || !entry->value) continue;
    if (names.insert(ToLowerAscii(entry->value->name)).second) values.push_back(*entry->value);
  }
  if (!exists) return std::nullopt;
  std::reverse(values.begin(), values.end());
  return values;
}

void RegistryFile::AddKey(WStringView key) {
  const std::string name = FullName(key);
  const std::string section = ToLowerAscii(name);
  const auto belongs = [&](const Entry& entry) { return entry.section == section; };
  if (std::any_of(entries_.begin(), entries_.end(), belongs)) return;
  entries_.push_back({""});
  entries_.push_back({"[" + name + "]", section});
}

void RegistryFile::SetValue(WStringView key, const RegistryValue& value) {
  AddKey(key);
  const std::string section = ToLowerAscii(FullName(key));
  const auto belongs = [&](const Entry& entry) { return entry.section == section; };
  std::erase_if(entries_, [&](const Entry& entry) {
    return belongs(entry) && entry.value &&
           ToLowerAscii(entry.value->name) == ToLowerAscii(value.name);
  });
  const auto last = std::find_if(entries_.rbegin(), entries_.rend(), belongs);
  entries_.insert(last.base(), {FormatRegistryValue(value), section, value});
}

void RegistryFile::Save(const LockedFolder& folder) const {
  // Without its mark, a file whose first line starts with the bytes of UTF-16's mark would be
  // read as UTF-16 the next time, and all of it lost.
  std::string text(hasUtf8Mark_ ? kUtf8Mark : "");
  for (const Entry& entry : entries_) text += entry.text + "\n";
  folder.Write(fileName_, AsBytes(text), Readers::kEveryone);
}

std::shared_ptr<const RegistryFile> CurrentRegistryFile(Scope scope) {
  struct Parsed {
    std::string folder;
    std::optional<FileVersion> version;
    std::shared_ptr<const RegistryFile> file;
  };
  static std::mutex mutex;
  static std::array<Parsed, 2> parsed;  // the user's and the machine's
  Parsed& kept = parsed[scope == Scope::kUser ? 0 : 1];

  const ProfileFolder folder(scope);
  const std::optional<FileVersion> version = folder.VersionOf(RegistryFileName(scope));
  {
    const std::lock_guard lock(mutex);
    if (kept.file && kept.folder == folder.path() && kept.version == version) return kept.file;
  }
  // Read without the lock: tracing the damage that it finds opens keys itself.
  auto file = std::make_shared<const RegistryFile>(folder);
  if (IsSettled(version)) {
    const std::lock_guard lock(mutex);
    kept = {folder.path(), version, file};
  }
  return file;
}

const RegistryValue* FindValue(const std::vector<RegistryValue>& values, WStringView name) {
  const WString wanted = ToLowerAscii(name);
  for (const RegistryValue& value : values) {
    if (ToLowerAscii(value.name) == wanted) return &value;
  }
  return nullptr;
}

}  // namespace Dedidav::Platform
