/*
 * Puts every fixture of the table through one parameterised test. For each, the test asks the
 * answerer for the other correct answers, checks that the fake's answer and each variant have no
 * documented faults and that a variant really differs, and then holds the variant, expecting no
 * error. The table of kinds is built once and is addressed by index, both by the test and by the
 * function that names its instances. Fixtures themselves are built afresh at each call.
 */
#include <algorithm>
#include <functional>
#include <iostream>

#include <gmock/gmock.h>

#include "base/common/error_text.h"
#include "base/common/text_conversion.h"
#include "data/schema/unit_conversion.h"
#include "domains/disk_new_view/new_view_hold.h"
#include "tests/domains/disk_new_view/change_fixture.h"
#include "tests/domains/disk_new_view/documented_view.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/disks/answer_variants.h"
#include "tests/support/scoped_variable.h"

// Every other correct answer to each kind of change, as a disk manager that keeps to the documents
// may give it, taken by the hold: the answerer (Fake::AnswerVariants) takes each choice that the
// documents leave to the service another way within its bound, and reports every field that
// follows from it as a disk would. A variant refused is a correct answer refused. Each answer, the
// fake's and every variant, is besides held to what the documents compute of it from the view sent
// alone (DocumentedFaults), so that a field that the fake and the hold compute alike, and otherwise
// than the documents, is seen.

namespace DiskManagement {
namespace {

using Fake::ChangeKind;
using Fake::DiskLayout;
using Fake::MiB;
using Table::FreeSpaceOn;
using Table::SpaceOf;

/// Disk 1 holds boot and sys, disk 2 srv and free room, disk 3 is free and disk 4 blank.
DiskLayout Machine() {
  // The fixtures rely on this layout by number and strid: vol-1-2 is sys, vol-2-1 is srv, copies
  // go onto disk 3 and the conversion takes disk 4. Reordering the volumes or disks changes what
  // those fixtures test.
  DiskLayout machine;
  machine.AddDisk(1, 100 * MiB)
      .Volume({.Letter = u"C", .Label = u"boot", .Size = 20 * MiB, .Active = true})
      .Volume({.Label = u"sys", .Size = 40 * MiB, .Free = 8 * MiB});
  machine.AddDisk(2, 100 * MiB).Volume({.Letter = u"D", .Label = u"srv", .Size = 40 * MiB});
  machine.AddDisk(3, 100 * MiB);
  machine.AddDisk(4, 100 * MiB, {.Scheme = u"PS_NONE"});
  return machine;
}

/// The backup's data has 10 MiB free.
constexpr Table::ChangeFixtures Changes{Machine, 10 * MiB};
// Its backup is the same as that of Changes; the machine alone differs.
constexpr Table::ChangeFixtures InDynamicGroup{Table::DynamicMachine, 10 * MiB};

/// A fixture of every kind, and of each path of a kind that leaves the service other choices.
const std::vector<std::function<Table::Fixture()>>& Kinds() {
  // Built on the first call and kept for the whole run, so an index names the same fixture
  // wherever it is used, and the returned reference stays valid.
  static const std::vector<std::function<Table::Fixture()>> kinds = [] {
    std::vector<std::function<Table::Fixture()>> kinds = {
        [] { return Changes.Copy("CopyDisk", {.DisableVolumesResize = true}, 1, false); },
        [] { return Changes.Copy("CopyDisk resizing", {.DisableVolumesResize = false}, 1, false); },
        [] {
          return Changes.Copy("CopyDisk from the source", {.DisableVolumesResize = true}, 2, true);
        },
        [] { return Changes.Copy("CopyDisk mbr", {.MBROnly = true}, 1, false); },
        // The signature modes that leave the service more than a new one, or nothing.
        [] {
          return Changes.Copy(
              "CopyDisk, whichever signature fits",
              {.NTSignatureMode = NtSignatureMode::NT_SIGNATURE_AUTO, .DisableVolumesResize = true},
              1, false);
        },
        [] {
          return Changes.Copy(
              "CopyDisk mbr, the source's signature",
              {.NTSignatureMode = NtSignatureMode::NT_SIGNATURE_COPY, .MBROnly = true}, 1, false);
        },
        [] { return Changes.Deletion("Delete", u"vol-2-1"); },
        [] { return Changes.Deletion("Delete beside free room", u"vol-1-2"); },
        [] {
          return Changes.Applied("Apply create", ChangeKind::Create, false, [](const View& sent) {
            // Without an offset, the start of the volume in the free room of disk 2 is left to the
            // service.
            return Context{.Size = 20 * MiB,
                           .FileSystemType = u"FS_FAT32",
                           .Label = u"HALVANE SZ",
                           .TargetSpaceId = FreeSpaceOn(*sent.Target, 2),
                           .Code = 1};
          });
        },
        [] {
          return Changes.Applied("Apply create at an offset", ChangeKind::Create, false,
                                 [](const View& sent) {
                                   // srv takes 40 of the 100 MiB of disk 2, so the 30 + 20 = 50
                                   // MiB that this asks for still fit the room behind it.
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
          return Changes.Applied(
              "Apply create of no size", ChangeKind::Create, false, [](const View& sent) {
                // Asks nothing but the place, so the size is the service's to choose as well.
                return Context{.TargetSpaceId = FreeSpaceOn(*sent.Target, 3), .Code = 1};
              });
        },
        [] {
          return Changes.Applied("Apply revise", ChangeKind::Revise, false, [](const View& sent) {
            // Grows srv from 40 to 50 MiB and says nothing of the start.
            return Context{
                .Size = 50 * MiB, .TargetSpaceId = SpaceOf(*sent.Target, u"vol-2-1"), .Code = 2};
          });
        },
        [] {
          return Changes.Applied(
              "Apply revise at an offset", ChangeKind::Revise, false, [](const View& sent) {
                // An offset of 0 is a value asked for, unlike an offset left out, so this pins the
                // start that the fixture before it leaves open.
                return Context{.Offset = 0,
                               .Size = 50 * MiB,
                               .TargetSpaceId = SpaceOf(*sent.Target, u"vol-2-1"),
                               .Code = 2};
              });
        },
        [] {
          return Changes.Applied(
              "Apply revise asking nothing new", ChangeKind::Revise, false, [](const View& sent) {
                // 40 MiB is the size that srv already has, so the request is a revision that asks
                // for no difference.
                return Context{.Size = 40 * MiB,
                               .TargetSpaceId = SpaceOf(*sent.Target, u"vol-2-1"),
                               .Code = 2};
              });
        },
        [] {
          return Changes.Applied(
              "Apply revise to a file system", ChangeKind::Revise, false, [](const View& sent) {
                // The file system is asked without a size, the reverse of the revisions above.
                return Context{.FileSystemType = u"FS_EXT4",
                               .TargetSpaceId = SpaceOf(*sent.Target, u"vol-2-1"),
                               .Code = 2};
              });
        },
        [] {
          return Changes.Applied(
              "Apply put into free room at an offset", ChangeKind::Put, true, [](const View& sent) {
                // Asks for 40 MiB where the backup's data has 30, so the copy has to grow, and it
                // ends at 10 + 40 = 50 MiB of the room on the empty disk 3.
                return Context{.Offset = 10 * MiB,
                               .Size = 40 * MiB,
                               .FileSystemType = u"FS_EXT4",
                               .TargetSpaceId = FreeSpaceOn(*sent.Target, 3),
                               .SourceSpaceId = SpaceOf(*sent.Source, u"vol-3-1"),
                               .Code = 0};
              });
        },
        [] {
          return Changes.Applied(
              "Apply put into free room", ChangeKind::Put, true, [](const View& sent) {
                // The same source and target as in the fixture above, but with the offset, size
                // and file system left open.
                return Context{.TargetSpaceId = FreeSpaceOn(*sent.Target, 3),
                               .SourceSpaceId = SpaceOf(*sent.Source, u"vol-3-1"),
                               .Code = 0};
              });
        },
        [] {
          return Changes.Applied(
              "Apply put onto a volume", ChangeKind::Put, true, [](const View& sent) {
                // srv is 40 MiB and the data put onto it 30, so the volume written over is larger
                // than its source.
                return Context{.TargetSpaceId = SpaceOf(*sent.Target, u"vol-2-1"),
                               .SourceSpaceId = SpaceOf(*sent.Source, u"vol-3-1"),
                               .Code = 0};
              });
        },
        [] { return Changes.Conversion(); },
        [] { return Changes.Sourcing(); },
        [] { return Changes.Set("SetRestoreBackupOptions", RecoverySetting{}); },
        [] {
          // The options are given twice, in the change that is held and in what the fixture
          // records as asked. The two have to agree, or the variants would be made for another
          // request than the one the hold checks.
          const RestoreBackupOptions verified{.ValidateBefore = true, .ValidateAfter = true};
          return Changes.Set("SetRestoreBackupOptions verifying", RecoverySetting{verified},
                             verified);
        },
        [] { return Changes.Set("ApplyDrivers", Setting::Drivers); },
        [] { return Changes.Set("SetSourceSelection", Setting::Selection); },
        [] { return Changes.DisksMapped(); },
        [] { return Changes.VolumesMapped(false); },
    };
    // These are appended to the same table so that the dynamic machine's fixtures go through the
    // same checks; they call InDynamicGroup, not Changes.
    for (auto& fixture : Table::DynamicGroupFixtures(InDynamicGroup))
      kinds.push_back(std::move(fixture));
    return kinds;
  }();
  return kinds;
}

// The parameter is an index into Kinds(), not a fixture, so that the fixture is built inside the
// test.
class CorrectVariants : public testing::TestWithParam<std::size_t> {};

TEST_P(CorrectVariants, TakesEveryOtherCorrectAnswer) {
  // The views' secrets are compared as they travel, obscured.
  const Testing::ScopedVariable key("HALVANE_OBSCURER_KEY", "0123456789abcdef");
  // Built after the key is set, which stays in force until the test ends, so planning, comparing
  // and holding all work under one key.
  const Table::Fixture kind = Kinds()[GetParam()]();
  // Compares values by their serialised form, and so by content: two views that hold equal
  // machines behind different pointers count as equal.
  const auto unit = [](const auto& value) { return Por::Serialization::SerializeToUnit(value); };
  const std::vector<Fake::AnswerVariant> variants =
      Fake::AnswerVariants(*kind.Sent, kind.Asked, kind.Answer);
  // Every kind may at least number the groups and spaces anew.
  EXPECT_GE(variants.size(), 2u);
  // The fake's answer is checked first, because the variants are derived from it; a fault reported
  // here explains the same fault in them.
  EXPECT_THAT(Table::DocumentedFaults(*kind.Sent, kind.Asked, kind.Answer), testing::IsEmpty())
      << kind.Name << ": the fake's own answer";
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
    // The variant's own context and checkpoints are passed along, since kind.Asked still records
    // those of the fake's answer.
    EXPECT_THAT(Table::DocumentedFaults(*kind.Sent, kind.Asked, variant.Answer, &variant.Answered,
                                        &variant.Checkpoints),
                testing::IsEmpty())
        << variant.Name();
    const Common::Error error = Testing::ErrorOf([&] {
      // Calls HoldAnswer and not Hold, which would pair the variant's view with the fake's own
      // arguments. Each hold gets a new View object, so the variant is still there to be printed
      // below.
      kind.HoldAnswer(kind.Sent, std::make_shared<View>(variant.Answer), variant.Answered,
                      variant.Checkpoints);
      ;
    });
    // A default code means that the hold raised no error. The expectation does not end the test,
    // so one run reports every refused variant of the kind, with the text of its error.
    EXPECT_EQ(error.GetCode(), Common::ErrorCode{})
        << kind.Name << ": a correct answer refused: " << variant.Name() << "\n"
        << Common::Utf16ToUtf8(Common::FormatErrorText(error, {}));
  }
  // Lists the choices that were varied, so that the log shows what a passing run covered.
  std::cout << kind.Name << ": " << variants.size() << " correct variants\n";
  for (const Fake::AnswerVariant& variant : variants)
    std::cout << "  " << variant.Choice << ", " << variant.How << "\n";
}

INSTANTIATE_TEST_SUITE_P(EachKind, CorrectVariants, testing::Range<std::size_t>(0, Kinds().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           // Builds the whole fixture just to read its name, and does so before a
                           // test body has set its key, so building a fixture must not depend on
                           // that key.
                           std::string name = Kinds()[info.param]().Name;
                           // GoogleTest does not accept spaces or punctuation in a test name, so
                           // "CopyDisk mbr" becomes "CopyDiskmbr". Names have to stay distinct
                           // once stripped: two that differ in punctuation alone would collide,
                           // and duplicates are refused.
                           std::erase_if(name, [](char c) { return !std::isalnum(c); });
                           return name;
                         });

}  // namespace
}  // namespace DiskManagement
