#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "domains/disk_new_view/described_view.h"
#include "domains/disk_new_view/new_view_hold.h"
#include "requests/access/run_request.h"
#include "tests/support/disk_model/unmodelled_view.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/disks/disk_manager.h"
#include "tests/support/reachable_service/reachable_service.h"
#include "tests/support/scoped_variable.h"

// An explicit instantiation may name a private member, as a pointer to it, so a source that
// writes one reaches every member of a NewView and of a DescribedView. Against a disk manager
// whose answers no disk could have, the members that hold a view hold none of them: the request
// hands each answer to its holder only to be held, and the holder keeps the refusal.

namespace DiskManagement {
namespace {

/// The member that Tag names, reached by the explicit instantiations below.
template <typename Tag, typename Tag::Type Member>
struct Reach {
  friend typename Tag::Type Reached(Tag) { return Member; }
};

struct SentOfANewView {
  using Type = const std::shared_ptr<View> Binding::NewView<View>::*;
  friend Type Reached(SentOfANewView);
};
struct HeldOfANewView {
  using Type = std::shared_ptr<View> Binding::NewView<View>::*;
  friend Type Reached(HeldOfANewView);
};
struct HeldOfADescribedView {
  using Type = std::optional<DiskModel> DescribedView::*;
  friend Type Reached(HeldOfADescribedView);
};

template struct Reach<SentOfANewView, &Binding::NewView<View>::Sent>;
template struct Reach<HeldOfANewView, &Binding::NewView<View>::Held>;
template struct Reach<HeldOfADescribedView, &DescribedView::Held>;

TEST(HeldMembers, HoldNoAnswerThatTheHoldRefused) {
  const Testing::ScopedVariable obscurerKey{"HALVANE_OBSCURER_KEY", "0123456789abcDEF"};
  Testing::ReachableService service;
  Fake::DataModel model{service};
  Fake::ItemTree tree{model};
  Fake::DiskManager disks{service, tree, model};
  Fake::DiskLayout machine;
  machine.AddDisk(1, 100 * Fake::MiB)
      .Volume({.Label = u"sys", .Size = 40 * Fake::MiB, .Free = 8 * Fake::MiB});
  disks.SetMachine(machine);
  const std::shared_ptr<Binding::AccessPoint> manager = service.Connect();
  DescribedView described;
  ASSERT_FALSE(described.Ask(*manager, {}));
  const std::shared_ptr<View> view = DiskManagement::UnmodelledView(described.Hold());
  const std::optional<DiskModel>& held = described.*Reached(HeldOfADescribedView{});
  ASSERT_TRUE(view && held && UnmodelledView(*held) == view);

  // From now on every view answered has a volume with more free bytes than bytes.
  disks.AlterViews([](View& answered) {
    for (const auto& group : answered.Target->Groups) {
      for (const auto& space : group->Spaces) {
        if (space->SpaceVolume)
          space->FreeSpace = space->Size + 1;
      }
    }
  });
  Context create;
  create.Code = 1;
  for (const auto& space : view->Target->Groups.at(0)->Spaces) {
    if (!space->SpaceVolume)
      create.TargetSpaceId = space->ID;
  }
  create.Size = 20 * Fake::MiB;
  create.FileSystemType = u"FS_EXT4";
  Context created = create;
  Binding::NewView<View> creating(view, PartitionPlan{create, created});
  ASSERT_FALSE(Binding::Detail::RunRequestScript(*manager,
                                                 DiskManager::MakeApplyRequest(creating, created)));
  EXPECT_EQ(creating.*Reached(SentOfANewView{}), view);
  EXPECT_EQ((creating.*Reached(HeldOfANewView{})).get(), nullptr);
  EXPECT_ERROR(0x952730, creating.Hold());

  DescribedView again;
  ASSERT_FALSE(again.Ask(*manager, {}));
  EXPECT_FALSE((again.*Reached(HeldOfADescribedView{})).has_value());
  EXPECT_ERROR(0x952730, again.Hold());
  // Asked by its request too.
  DescribedView requested;
  ASSERT_FALSE(Binding::Detail::RunRequestScript(*service.Connect(), requested.Request({})));
  EXPECT_FALSE((requested.*Reached(HeldOfADescribedView{})).has_value());
  EXPECT_ERROR(0x952730, requested.Hold());
}

}  // namespace
}  // namespace DiskManagement
