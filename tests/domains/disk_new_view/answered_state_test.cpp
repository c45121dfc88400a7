#include <functional>

#include <gtest/gtest.h>

#include "domains/disk_new_view/described_view.h"
#include "domains/disk_new_view/new_view_hold.h"
#include "requests/access/run_request.h"
#include "tests/support/disk_model/unmodelled_view.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/reachable_service/reachable_service.h"
#include "tests/support/scoped_variable.h"

// The fake disk manager, answering with other choices, keeps the view that it answered as the
// view's state, as a disk does: the next change of the view starts from where the answer put a
// volume, at the size and in the blocks that it answered, and the hold takes that answer against
// the view answered before. A fake that answered a start, a size or a block size otherwise and
// then planned on from its own would answer the next change with the volume moved back.

namespace DiskManagement {
namespace {

using Fake::DiskLayout;
using Fake::MiB;

const Space* Find(const View& view, const std::function<bool(const Space&)>& wanted) {
  for (const auto& group : view.Target->Groups) {
    for (const auto& space : group->Spaces) {
      if (space && wanted(*space))
        return space.get();
    }
  }
  return nullptr;
}

TEST(AnsweredState, IsWhereTheNextChangeOfTheViewStarts) {
  const Testing::ScopedVariable obscurerKey{"HALVANE_OBSCURER_KEY", "0123456789abcDEF"};
  Testing::ReachableService service;
  Fake::DataModel model{service};
  Fake::ItemTree tree{model};
  Fake::DiskManager disks{service, tree, model};
  DiskLayout machine;
  // The fake's own creation starts right after sys, at 41 MiB, in blocks of 4096 bytes.
  machine.AddDisk(1, 100 * MiB).Volume({.Label = u"sys", .Size = 40 * MiB, .Free = 8 * MiB});
  disks.SetMachine(machine);
  disks.AnswerWithOtherChoices();
  const std::shared_ptr<Binding::AccessPoint> manager = service.Connect();
  DescribedView described;
  ASSERT_FALSE(described.Ask(*manager, {}));
  std::shared_ptr<View> view = DiskManagement::UnmodelledView(described.Hold());

  // Asked a size and no start, the first answer takes every choice at once: a start at the end
  // of the room, blocks twice as large, other names.
  Context create;
  create.Code = 1;
  create.TargetSpaceId = Find(*view, [](const Space& space) { return !space.SpaceVolume; })->ID;
  create.Size = 20 * MiB;
  create.FileSystemType = u"FS_EXT4";
  Context created = create;
  Binding::NewView<View> creating(view, PartitionPlan{create, created});
  ASSERT_FALSE(Binding::Detail::RunRequestScript(*manager,
                                                 DiskManager::MakeApplyRequest(creating, created)));
  view = DiskManagement::UnmodelledView(creating.Hold());
  const Space* made =
      Find(*view, [&](const Space& space) { return space.ID == created.ResultPartitionId; });
  ASSERT_TRUE(made && made->SpaceVolume && made->SpaceVolume->VolumeFileSystem);
  const std::uint64_t start = made->SubDisks.at(0)->Start;
  const std::uint64_t blockSize = made->SpaceVolume->VolumeFileSystem->BlockSize;
  EXPECT_EQ(start, 80 * MiB);
  EXPECT_EQ(blockSize, 8192u);

  // Made a MiB smaller where it starts, the volume stays where the first answer put it, in its
  // blocks, and under the strid that it answered.
  Context revise;
  revise.Code = 2;
  revise.TargetSpaceId = made->ID;
  revise.Size = made->Size - MiB;
  Context revised = revise;
  const std::u16string strid = made->SpaceVolume->Strid;
  Binding::NewView<View> revising(view, PartitionPlan{revise, revised});
  ASSERT_FALSE(Binding::Detail::RunRequestScript(*manager,
                                                 DiskManager::MakeApplyRequest(revising, revised)));
  ASSERT_NO_THROW(view = DiskManagement::UnmodelledView(revising.Hold()));
  const Space* now = Find(*view, [&](const Space& space) {
    return space.SpaceVolume && space.SpaceVolume->Strid == strid;
  });
  ASSERT_TRUE(now && now->SpaceVolume->VolumeFileSystem);
  EXPECT_EQ(now->SubDisks.at(0)->Start, start);
  EXPECT_EQ(now->Size, *revise.Size);
  EXPECT_EQ(now->SpaceVolume->VolumeFileSystem->BlockSize, blockSize);
  EXPECT_EQ(now->SpaceVolume->VolumeFileSystem->BlockCount, *revise.Size / blockSize);
}

}  // namespace
}  // namespace DiskManagement
