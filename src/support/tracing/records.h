// The layout of the trace settings store, which trace tools in other processes read and write. It
// is the same in every build: addresses and handles are cut to 32 bits, and are never read back.
//
//   process record | module records -> ... <- category records
#pragma once

#include <windows.h>

#include <cstddef>

namespace Dedidav::Tracing {

constexpr DWORD kRegionSize = 0x400000;

// The end of a list of categories.
constexpr LONG kNoCategory = -1;

enum class Status : DWORD { kInherit = 0, kEnabled = 1, kDisabled = 2 };

// What the records of the process and of a module begin with.
struct Image {
  LONG firstCategory;
  DWORD categoryCount;
  WCHAR path[MAX_PATH];
  WCHAR name[256];
  DWORD handle;
};

// A slot is taken while it has users, and then has a cookie that no other slot has had.
struct Slot {
  DWORD useCount;
  DWORD cookie;
};

struct ProcessRecord {
  Image image;
  DWORD frontEnd;  // the offset at which the committed front of the region ends
  DWORD backSize;  // the size of its committed back
  DWORD recordSize;
  DWORD reserved;
  DWORD level;
  BYTE settingsLoaded;
  BYTE enabled;
  BYTE namesCategories;
  BYTE namesLocations;
  DWORD processId;
  DWORD regionSize;
  DWORD viewCount;
  DWORD creatorView;
  DWORD moduleSlots;
  DWORD categorySlots;
  DWORD lastCookie;
};

struct ModuleRecord {
  Image image;
  DWORD level;
  Status status;
  Slot slot;
  DWORD reportFunction;
};

struct CategoryRecord {
  DWORD level;
  Status status;
  Slot slot;
  DWORD moduleCookie;
  LONG nextCategory;
  WCHAR name[64];
};

static_assert(sizeof(ProcessRecord) == 1096 && offsetof(ProcessRecord, level) == 1060);
static_assert(sizeof(ModuleRecord) == 1064 && offsetof(ModuleRecord, level) == 1044);
static_assert(sizeof(CategoryRecord) == 152 && offsetof(CategoryRecord, name) == 24);

// The counts that keep the two kinds of records from meeting.
constexpr DWORD kMostModules = 1000;
constexpr DWORD kMostCategories = 20000;
static_assert(sizeof(ProcessRecord) + kMostModules * sizeof(ModuleRecord) +
                  kMostCategories * sizeof(CategoryRecord) <=
              kRegionSize);

}  // namespace Dedidav::Tracing
