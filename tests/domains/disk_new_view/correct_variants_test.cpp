#include <algorithm>
#include <functional>
#include <iostream>

#include <gtest/gtest.h>

#include "base/common/error_text.h"
#include "base/common/text_conversion.h"
#include "data/schema/unit_conversion.h"
#include "domains/disk_new_view/new_view_hold.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/disks/answer_variants.h"
#include "tests/support/fake_service/disks/disk_plan.h"
#include "tests/support/scoped_variable.h"

// Every other correct answer to each kind of change, as a disk manager that keeps to the documents
// may give it, taken by the hold: the answerer (Fake::AnswerVariants) takes each choice that the
// documents leave to the service another way within its bound, and reports every field that
// follows from it as a disk would. A variant refused is a correct answer refused.

namespace DiskManagement {
namespace {

using Fake::ChangeKind;
using Fake::DiskLayout;
using Fake::MiB;
using Fake::PlannedView;
using ViewPtr = std::shared_ptr<View>;

constexpr std::uint32_t ViewId = 7;
const ComputerIdentifier Backup{.SliceUri = u"arl:/srv/vault/system/B1", .Password = u"secret"};

/// Disk 1 holds boot and sys, disk 2 srv and free room, disk 3 is free and disk 4 blank.
DiskLayout Machine() {
  DiskLayout machine;
  machine.AddDisk(1, 100 * MiB)
      .Volume({.Letter = u"C", .Label = u"boot", .Size = 20 * MiB, .Active = true})
      .Volume({.Label = u"sys", .Size = 40 * MiB, .Free = 8 * MiB});
  machine.AddDisk(2, 100 * MiB).Volume({.Letter = u"D", .Label = u"srv", .Size = 40 * MiB});
  machine.AddDisk(3, 100 * MiB);
  machine.AddDisk(4, 100 * MiB, {.Scheme = u"PS_NONE"});
  return machine;
}

/// The backup holds disk 1 with boot, and disk 3 with data.
DiskLayout Backed() {
  DiskLayout backup;
  backup.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Label = u"boot", .Size = 20 * MiB});
  backup.AddDisk(3, 100 * MiB)
      .Volume({.FileSystem = u"FS_EXT4",
               .Label = u"data",
               .Size = 30 * MiB,
               .Free = 10 * MiB,
               .Guid = Common::MakeGuid("0DA7A000-0000-4000-8000-000000000003")});
  return backup;
}

PlannedView Opened(bool withSource) {
  PlannedView open{.Target = Machine()};
  if (withSource)
    Fake::AddLine(open, Fake::PlanSource(open, Backed(), Backup), Fake::RenumberStep);
  return open;
}

std::uint32_t SpaceOf(const Computer& machine, std::u16string_view strid) {
  for (const auto& group : machine.Groups) {
    for (const auto& space : group->Spaces) {
      if (space->SpaceVolume && space->SpaceVolume->Strid == strid)
        return space->ID;
    }
  }
  throw std::logic_error("no such volume");
}

std::uint32_t FreeSpaceOn(const Computer& machine, std::uint32_t diskId) {
  for (const auto& group : machine.Groups) {
    for (const auto& space : group->Spaces) {
      if (!space->SpaceVolume && space->SubDisks.at(0)->DiskID == diskId)
        return space->ID;
    }
  }
  throw std::logic_error("no free space");
}

/// A change as its caller holds it: the view sent, what was asked, the correct answer, and the
/// hold of an answer with what it answered of its own arguments (an Apply's context, a mapping's
/// checkpoints).
struct Kind {
  std::string Name;
  ViewPtr Sent;
  Fake::ChangeAsked Asked;
  View Answer;
  std::function<void(const ViewPtr&, const Fake::AnswerVariant&)> Hold;
};

/// The change planned into the view as the fake disk manager plans it.
template <typename Plan>
View Planned(PlannedView open, Plan plan) {
  Fake::AddLine(open, plan(open), Fake::RenumberStep);
  return Fake::ViewOf(ViewId, open);
}

template <typename Change>
std::function<void(const ViewPtr&, const Fake::AnswerVariant&)> Holding(Change change) {
  return [change](const ViewPtr& sent, const Fake::AnswerVariant& variant) {
    Binding::ViewHold<View>::Hold(sent, std::make_shared<View>(variant.Answer), change);
  };
}

Kind Copy(const char* name, CopyDiskOptions options, std::uint32_t source, bool withSource) {
  const PlannedView open = Opened(withSource);
  Fake::ChangeAsked asked{.Kind = options.MBROnly ? ChangeKind::CopyMbr : ChangeKind::Copy,
                          .SourceDisk = source,
                          .TargetDisk = 3,
                          .CopyOptions = options};
  return {name, std::make_shared<View>(Fake::ViewOf(ViewId, open)), asked,
          Planned(open,
                  [&](PlannedView& view) { return Fake::PlanCopyDisk(view, source, 3, options); }),
          Holding(DiskCopy{.Source = source,
                           .Target = 3,
                           .MbrOnly = options.MBROnly,
                           .MayResize = !options.MBROnly && !options.DisableVolumesResize})};
}

Kind Deletion(const char* name, std::u16string_view strid) {
  const PlannedView open = Opened(false);
  auto sent = std::make_shared<View>(Fake::ViewOf(ViewId, open));
  const std::uint32_t space = SpaceOf(*sent->Target, strid);
  return {name,
          sent,
          {.Kind = ChangeKind::Delete, .Space = space},
          Planned(open, [&](PlannedView& view) { return Fake::PlanDelete(view, space); }),
          Holding(SpaceDeletion{.Space = space})};
}

/// An Apply of the context, which `complete` fills in from the view sent.
Kind Applied(const char* name, ChangeKind kind, bool withSource,
             const std::function<Context(const View&)>& complete) {
  const PlannedView open = Opened(withSource);
  auto sent = std::make_shared<View>(Fake::ViewOf(ViewId, open));
  const Context asked = complete(*sent);
  Context answered = asked;
  View answer = Planned(
      open, [&](PlannedView& view) { return Fake::PlanApply(view, answered, Fake::RenumberStep); });
  return {name,
          sent,
          {.Kind = kind, .Asked = asked, .Answered = answered},
          std::move(answer),
          [asked](const ViewPtr& before, const Fake::AnswerVariant& variant) {
            Binding::ViewHold<View>::Hold(before, std::make_shared<View>(variant.Answer),
                                          PartitionPlan{asked, variant.Answered});
          }};
}

Kind Conversion() {
  const PlannedView open = Opened(false);
  const ConvertDiskOptions options{.PsType = u"PS_GPT"};
  return {"ConvertDisk",
          std::make_shared<View>(Fake::ViewOf(ViewId, open)),
          {.Kind = ChangeKind::Convert, .Disk = 4, .Scheme = u"PS_GPT"},
          Planned(open,
                  [&](PlannedView& view) {
                    return Fake::PlanConvertDisk(view, Object{.ID = 4u}, options);
                  }),
          Holding(DiskConversion{.Disk = 4, .Scheme = u"PS_GPT"})};
}

Kind Sourcing() {
  const PlannedView open = Opened(false);
  return {
      "SetSource",
      std::make_shared<View>(Fake::ViewOf(ViewId, open)),
      {.Kind = ChangeKind::Source},
      Planned(open, [&](PlannedView& view) { return Fake::PlanSource(view, Backed(), Backup); }),
      Holding(SourceSetting{Backup})};
}

/// A setting, which the service answers with the view as it was sent.
template <typename Change>
Kind Set(const char* name, Change change, RestoreBackupOptions recovery = {}) {
  auto sent = std::make_shared<View>(Fake::ViewOf(ViewId, Opened(true)));
  return {name, sent, {.Kind = ChangeKind::Setting, .Recovery = recovery}, *sent, Holding(change)};
}

Kind DisksMapped() {
  const PlannedView open = Opened(true);
  const std::list<Object> sources{Object{.ID = 2u}};
  std::vector<Checkpoint> checkpoints;
  View answer = Planned(open, [&](PlannedView& view) {
    return Fake::PlanAutomapDisks(view, ViewId, sources, checkpoints);
  });
  return {"AutomapDisks",
          std::make_shared<View>(Fake::ViewOf(ViewId, open)),
          {.Kind = ChangeKind::AutomapDisks, .Sources = sources, .Checkpoints = checkpoints},
          std::move(answer),
          [sources](const ViewPtr& before, const Fake::AnswerVariant& variant) {
            Binding::ViewHold<View>::Hold(before, std::make_shared<View>(variant.Answer),
                                          DiskAutomapping{sources, variant.Checkpoints});
          }};
}

Kind VolumesMapped() {
  const PlannedView open = Opened(true);
  const std::list<Object> sources{Object{.Strid = u"vol-3-1"}};
  // As the recovery asks: into free room only.
  const VolumesAutomapOptions options{.AllowMapToExistingVolumes = false};
  std::vector<Checkpoint> checkpoints;
  View answer = Planned(open, [&](PlannedView& view) {
    return Fake::PlanAutomapVolumes(view, ViewId, sources, options, checkpoints,
                                    Fake::RenumberStep);
  });
  return {"AutomapVolumes",
          std::make_shared<View>(Fake::ViewOf(ViewId, open)),
          {.Kind = ChangeKind::AutomapVolumes,
           .Sources = sources,
           .VolumeOptions = options,
           .Checkpoints = checkpoints},
          std::move(answer),
          [sources, options](const ViewPtr& before, const Fake::AnswerVariant& variant) {
            Binding::ViewHold<View>::Hold(
                before, std::make_shared<View>(variant.Answer),
                VolumeAutomapping{sources, options, variant.Checkpoints, {}});
          }};
}

/// A fixture of every kind, and of each path of a kind that leaves the service other choices.
const std::vector<std::function<Kind()>>& Kinds() {
  static const std::vector<std::function<Kind()>> kinds = {
      [] { return Copy("CopyDisk", {.DisableVolumesResize = true}, 1, false); },
      [] { return Copy("CopyDisk resizing", {.DisableVolumesResize = false}, 1, false); },
      [] { return Copy("CopyDisk from the source", {.DisableVolumesResize = true}, 2, true); },
      [] { return Copy("CopyDisk mbr", {.MBROnly = true}, 1, false); },
      [] { return Deletion("Delete", u"vol-2-1"); },
      [] { return Deletion("Delete beside free room", u"vol-1-2"); },
      [] {
        return Applied("Apply create", ChangeKind::Create, false, [](const View& sent) {
          return Context{.Size = 20 * MiB,
                         .FileSystemType = u"FS_FAT32",
                         .Label = u"HALVANE SZ",
                         .TargetSpaceId = FreeSpaceOn(*sent.Target, 2),
                         .Code = 1};
        });
      },
      [] {
        return Applied("Apply create at an offset", ChangeKind::Create, false,
                       [](const View& sent) {
                         return Context{.Offset = 30 * MiB,
                                        .Size = 20 * MiB,
                                        .FileSystemType = u"FS_FAT32",
                                        .Label = u"HALVANE SZ",
                                        .Primary = true,
                                        .TargetSpaceId = FreeSpaceOn(*sent.Target, 2),
                                        .Code = 1};
                       });
      },
      [] {
        return Applied("Apply create of no size", ChangeKind::Create, false, [](const View& sent) {
          return Context{.TargetSpaceId = FreeSpaceOn(*sent.Target, 3), .Code = 1};
        });
      },
      [] {
        return Applied("Apply revise", ChangeKind::Revise, false, [](const View& sent) {
          return Context{
              .Size = 50 * MiB, .TargetSpaceId = SpaceOf(*sent.Target, u"vol-2-1"), .Code = 2};
        });
      },
      [] {
        return Applied("Apply revise at an offset", ChangeKind::Revise, false,
                       [](const View& sent) {
                         return Context{.Offset = 0,
                                        .Size = 50 * MiB,
                                        .TargetSpaceId = SpaceOf(*sent.Target, u"vol-2-1"),
                                        .Code = 2};
                       });
      },
      [] {
        return Applied(
            "Apply revise asking nothing new", ChangeKind::Revise, false, [](const View& sent) {
              return Context{
                  .Size = 40 * MiB, .TargetSpaceId = SpaceOf(*sent.Target, u"vol-2-1"), .Code = 2};
            });
      },
      [] {
        return Applied("Apply revise to a file system", ChangeKind::Revise, false,
                       [](const View& sent) {
                         return Context{.FileSystemType = u"FS_EXT4",
                                        .TargetSpaceId = SpaceOf(*sent.Target, u"vol-2-1"),
                                        .Code = 2};
                       });
      },
      [] {
        return Applied("Apply put into free room at an offset", ChangeKind::Put, true,
                       [](const View& sent) {
                         return Context{.Offset = 10 * MiB,
                                        .Size = 40 * MiB,
                                        .FileSystemType = u"FS_EXT4",
                                        .TargetSpaceId = FreeSpaceOn(*sent.Target, 3),
                                        .SourceSpaceId = SpaceOf(*sent.Source, u"vol-3-1"),
                                        .Code = 0};
                       });
      },
      [] {
        return Applied("Apply put into free room", ChangeKind::Put, true, [](const View& sent) {
          return Context{.TargetSpaceId = FreeSpaceOn(*sent.Target, 3),
                         .SourceSpaceId = SpaceOf(*sent.Source, u"vol-3-1"),
                         .Code = 0};
        });
      },
      [] {
        return Applied("Apply put onto a volume", ChangeKind::Put, true, [](const View& sent) {
          return Context{.TargetSpaceId = SpaceOf(*sent.Target, u"vol-2-1"),
                         .SourceSpaceId = SpaceOf(*sent.Source, u"vol-3-1"),
                         .Code = 0};
        });
      },
      Conversion,
      Sourcing,
      [] { return Set("SetRestoreBackupOptions", RecoverySetting{}); },
      [] {
        const RestoreBackupOptions verified{.ValidateBefore = true, .ValidateAfter = true};
        return Set("SetRestoreBackupOptions verifying", RecoverySetting{verified}, verified);
      },
      [] { return Set("ApplyDrivers", Setting::Drivers); },
      [] { return Set("SetSourceSelection", Setting::Selection); },
      DisksMapped,
      VolumesMapped,
  };
  return kinds;
}

class CorrectVariants : public testing::TestWithParam<std::size_t> {};

TEST_P(CorrectVariants, TakesEveryOtherCorrectAnswer) {
  // The views' secrets are compared as they travel, obscured.
  const Testing::ScopedVariable key("HALVANE_OBSCURER_KEY", "0123456789abcdef");
  const Kind kind = Kinds()[GetParam()]();
  const auto unit = [](const auto& value) { return Por::Serialization::SerializeToUnit(value); };
  const std::vector<Fake::AnswerVariant> variants =
      Fake::AnswerVariants(*kind.Sent, kind.Asked, kind.Answer);
  // Every kind may at least number the groups and spaces anew.
  EXPECT_GE(variants.size(), 2u);
  for (const Fake::AnswerVariant& variant : variants) {
    // A variant is another answer, or it proves nothing.
    EXPECT_FALSE(unit(variant.Answer) == unit(kind.Answer) &&
                 unit(variant.Answered) == unit(kind.Asked.Answered) &&
                 variant.Checkpoints.size() == kind.Asked.Checkpoints.size() &&
                 std::ranges::equal(variant.Checkpoints, kind.Asked.Checkpoints,
                                    [&](const Checkpoint& one, const Checkpoint& other) {
                                      return unit(one) == unit(other);
                                    }))
        << variant.Name();
    const Common::Error error = Testing::ErrorOf([&] { kind.Hold(kind.Sent, variant); });
    EXPECT_EQ(error.GetCode(), Common::ErrorCode{})
        << kind.Name << ": a correct answer refused: " << variant.Name() << "\n"
        << Common::Utf16ToUtf8(Common::FormatErrorText(error));
  }
  std::cout << kind.Name << ": " << variants.size() << " correct variants\n";
  for (const Fake::AnswerVariant& variant : variants)
    std::cout << "  " << variant.Choice << ", " << variant.How << "\n";
}

INSTANTIATE_TEST_SUITE_P(EachKind, CorrectVariants, testing::Range<std::size_t>(0, Kinds().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           std::string name = Kinds()[info.param]().Name;
                           std::erase_if(name, [](char c) { return !std::isalnum(c); });
                           return name;
                         });

}  // namespace
}  // namespace DiskManagement
