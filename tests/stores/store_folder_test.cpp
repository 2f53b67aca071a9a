// A change of a store's folder that runs out of memory leaves the folder as any failed change does.

#include <gost_provider.h>

#include "base/der.h"
#include "crypt32/store_folder.h"
#include "support/expect.h"

namespace Dedidav::Platform {
namespace {

// The folder reads no field of it.
Bytes BlankCertificate() {
  const Bytes algorithm = Der::Sequence({Der::Oid(szOID_GOST_KEY_2012_256)});
  const Bytes name = Der::Sequence({});
  const Bytes time = Der::Time({});
  const Bytes bits = Der::BitString({});
  return Der::Sequence(
      {Der::Sequence({Der::Integer(1), algorithm, name, Der::Sequence({time, time}), name,
                      Der::Sequence({algorithm, bits})}),
       algorithm, bits});
}

TEST(StoreFolder, AChangeThatRunsOutOfMemoryStillCountsWhatItWrote) {
  const ProfileFolder files(Scope::kUser, "stores/out_of_memory");
  StoreFolder folder(files);
  std::size_t mirrored = 0;
  const auto mirror = [&](const std::map<Position, Item>& items) { mirrored = items.size(); };
  const Item item = MakeItem(ContentKind::kCertificate, BlankCertificate());

  EXPECT_THROW(folder.Change(mirror,
                             [&] {
                               folder.Write(1, item);
                               throw std::bad_alloc();
                             }),
               std::bad_alloc);
  EXPECT_TRUE(files.VersionOf("revision")) << "other processes must see the item that is written";
  folder.Read(mirror);
  EXPECT_EQ(mirrored, 1U);

  // The lock is gone with the change, and the next change takes it again.
  folder.Change(mirror, [&] { folder.Erase(1); });
  StoreFolder(files).Read(mirror);
  EXPECT_EQ(mirrored, 0U);
}

}  // namespace
}  // namespace Dedidav::Platform
