/*
 * Keeps a process's trace settings in a shared memory region whose name carries the process id, so
 * that the modules of the process and a trace tool work on the same records. Module records grow
 * upwards from behind the process record and category records downwards from the region's end,
 * with memory committed as slots are reached. A slot is claimed through its use count but is
 * listed only once its cookie is set, which is why registration writes the cookie after the other
 * fields of the record.
 */
#include "support/tracing/store.h"

#include <atomic>

#include "base/error.h"
#include "support/module.h"

namespace Dedidav::Tracing {
namespace {

// Trace tools know the store and its event by these names.
constexpr const char* kRegionName = "AtlDebugAllocator_FileMappingNameStatic3";
constexpr const char* kChangeEvent = "AtlTraceModuleManager_ProcessAddedStatic3";

constexpr DWORD kPageSize = 4096;
constexpr DWORD kSlotsPerGroup = 10;
constexpr std::size_t kLongestName = 63;

using Atomic = std::atomic_ref<DWORD>;

// In a 64-bit process the upper half is lost: 0x7FF612340000 becomes 0x12340000. The result
// identifies an address but cannot be turned back into a pointer.
DWORD Low32(const void* address) {
  return static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(address));
}

// The count is loaded once, so the value compared is the value returned even if another process
// changes it meanwhile.
DWORD Bounded(DWORD& count, DWORD most) { return std::min(Atomic(count).load(), most); }

// Cuts the text to leave room for the zero: a field of 4 stores "abcdef" as "abc" and 0. The field
// must have at least one element.
void PutText(WStringView text, std::span<WCHAR> field) {
  field[text.copy(field.data(), field.size() - 1)] = 0;
}

Image ImageOf(HMODULE module) {
  Image image = {kNoCategory, 0, {}, {}, Low32(module)};
  const WString path = ModulePath(module);
  PutText(path, image.path);
  PutText(FileNameOf(path).substr(0, kLongestName), image.name);
  return image;
}

// The slots of one kind of record.
struct SlotTable {
  DWORD& count;
  DWORD most;
  DWORD& committedSize;
};

// Takes the first free slot, adding a group of them when there is none. `recordAt(number)` commits
// the record's memory; new memory is zeros, which is a free slot.
template <class RecordAt>
DWORD TakeSlot(const SlotTable& table, RecordAt&& recordAt) {
  for (DWORD number = 1; number <= table.most; ++number) {
    auto& record = recordAt(number);
    // With 10 slots counted and all taken, number 11 commits 11 to 20 (or up to the table's limit)
    // before raising the count to that. If two threads do this at once, only the one whose
    // exchange succeeds adds the group's size.
    if (DWORD count = Atomic(table.count).load(); count < number) {
      const DWORD last = std::min(number + kSlotsPerGroup - 1, table.most);
      for (DWORD added = number; added <= last; ++added) recordAt(added);
      if (Atomic(table.count).compare_exchange_strong(count, last)) {
        Atomic(table.committedSize) += kSlotsPerGroup * sizeof record;
      }
    }
    if (DWORD free = 0; Atomic(record.slot.useCount).compare_exchange_strong(free, 1))
      return number;
  }
  Throw(E_OUTOFMEMORY);
}

// A trace tool that lists the slot may be its last user.
void Release(Slot& slot) {
  // A use count of 2 falls to 1 and the cookie stays, so the record remains listed until its
  // second user lets go.
  if (--Atomic(slot.useCount) == 0) slot.cookie = 0;
}

}  // namespace

// The field is copied before the zero is looked for, so a write by another process cannot move the
// end of the text during the search.
WString TextOf(std::span<const WCHAR> field) {
  const WString copy(field.begin(), field.end());
  return WString(UpToZero(copy));
}

TraceModuleManager::TraceModuleManager()
    : region_(SharedRegion::Open(
          Format("%s_%x", kRegionName, static_cast<unsigned>(GetCurrentProcessId())), kRegionSize)),
      process_(static_cast<ProcessRecord*>(region_->Commit(0, kPageSize))) {
  if (region_->IsNew()) {
    process_->image = ImageOf(nullptr);
    process_->frontEnd = kPageSize;
    process_->recordSize = sizeof(ProcessRecord);
    process_->enabled = true;
    process_->processId = GetCurrentProcessId();
    process_->regionSize = kRegionSize;
    process_->creatorView = Low32(process_);
  }
  // Record offsets are computed from these sizes, so a region laid out with others is refused.
  Require(process_->recordSize == sizeof(ProcessRecord) && process_->regionSize == kRegionSize,
          ERROR_INVALID_DATA);
  // Counted only after the check: when a constructor throws, the destructor that takes the count
  // back does not run.
  ++Atomic(process_->viewCount);
}

TraceModuleManager::~TraceModuleManager() { --Atomic(process_->viewCount); }

ModuleRecord& TraceModuleManager::Module(DWORD number) const {
  Require(number >= 1 && number <= kMostModules, E_INVALIDARG);
  const std::size_t offset = sizeof(ProcessRecord) + (number - 1) * sizeof(ModuleRecord);
  return *static_cast<ModuleRecord*>(region_->Commit(offset, sizeof(ModuleRecord)));
}

CategoryRecord& TraceModuleManager::Category(DWORD number) const {
  Require(number >= 1 && number <= kMostCategories, E_INVALIDARG);
  // Category 1 ends exactly at the region's end and category 2 lies just below it, hence the
  // factor is the number itself, not the number minus 1.
  const std::size_t offset = kRegionSize - number * sizeof(CategoryRecord);
  return *static_cast<CategoryRecord*>(region_->Commit(offset, sizeof(CategoryRecord)));
}

std::vector<ModuleRecord*> TraceModuleManager::Modules() const {
  std::vector<ModuleRecord*> modules;
  for (DWORD number = 1; number <= Bounded(process_->moduleSlots, kMostModules); ++number) {
    if (ModuleRecord& module = Module(number); module.slot.cookie != 0) modules.push_back(&module);
  }
  return modules;
}

std::vector<CategoryRecord*> TraceModuleManager::CategoriesOf(const ModuleRecord& module) const {
  std::vector<CategoryRecord*> categories;
  for (DWORD number = 1; number <= Bounded(process_->categorySlots, kMostCategories); ++number) {
    CategoryRecord& category = Category(number);
    if (category.slot.cookie != 0 && category.moduleCookie == module.slot.cookie) {
      categories.push_back(&category);
    }
  }
  return categories;
}

DWORD TraceModuleManager::RegisterModule(HMODULE module) {
  const Image image = ImageOf(module);
  const DWORD number = TakeSlot({process_->moduleSlots, kMostModules, process_->frontEnd},
                                [&](DWORD slot) -> ModuleRecord& { return Module(slot); });
  ModuleRecord& record = Module(number);
  record.image = image;
  record.level = 0;
  record.status = Status::kInherit;
  record.reportFunction = 0;
  record.slot.cookie = ++Atomic(process_->lastCookie);
  Announce();
  return number;
}

DWORD TraceModuleManager::RegisterCategory(DWORD module, WStringView name) {
  ModuleRecord& owner = Module(module);
  const DWORD number = TakeSlot({process_->categorySlots, kMostCategories, process_->backSize},
                                [&](DWORD slot) -> CategoryRecord& { return Category(slot); });
  CategoryRecord& record = Category(number);
  record.level = 0;
  record.status = Status::kInherit;
  PutText(name, record.name);
  record.moduleCookie = owner.slot.cookie;
  // The list holds indexes, not numbers. Registering category 5 and then 6 for a new module leaves
  // 5 as the head, 4 behind it, and then kNoCategory.
  record.nextCategory =
      std::atomic_ref(owner.image.firstCategory).exchange(static_cast<LONG>(number - 1));
  ++Atomic(owner.image.categoryCount);
  record.slot.cookie = ++Atomic(process_->lastCookie);
  process_->settingsLoaded = false;
  Announce();
  return number;
}

void TraceModuleManager::UnregisterModule(DWORD module) {
  ModuleRecord& record = Module(module);
  record.image.firstCategory = kNoCategory;
  record.image.categoryCount = 0;
  // The categories go first, because CategoriesOf finds them by the module's cookie, which
  // releasing the module may clear.
  for (CategoryRecord* category : CategoriesOf(record)) Release(category->slot);
  Release(record.slot);
  Announce();
}

bool TraceModuleManager::ShouldTrace(DWORD module, DWORD category, UINT level) const {
  const ModuleRecord& owner = Module(module);
  const CategoryRecord& own = Category(category);
  if (owner.slot.cookie == 0 || own.slot.cookie == 0) return false;
  // The nearest setting that does not inherit decides alone: a module enabled at level 2 drops
  // level 3 even if the process allows 4.
  if (own.status != Status::kInherit) return own.status == Status::kEnabled && level <= own.level;
  if (owner.status != Status::kInherit) {
    return owner.status == Status::kEnabled && level <= owner.level;
  }
  return process_->enabled && level <= process_->level;
}

void TraceModuleManager::Announce() const { region_->Announce(kChangeEvent); }

}  // namespace Dedidav::Tracing
