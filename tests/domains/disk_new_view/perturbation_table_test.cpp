#include <functional>
#include <iostream>
#include <map>
#include <set>

#include <gmock/gmock.h>

#include "base/common/error_text.h"
#include "base/common/text_conversion.h"
#include "domains/disk_new_view/error_codes.h"
#include "domains/disk_new_view/new_view_hold.h"
#include "tests/domains/disk_new_view/change_fixture.h"
#include "tests/domains/disk_new_view/documented_view.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/disks/perturbations.h"
#include "tests/support/scoped_variable.h"

// The hold of a new view against every perturbation of the correct answer to each kind of change,
// along each path that a kind can take (a put onto a volume and into free space, a revision and a
// creation with and without an offset, a copy with and without resizing, a mapping into free room
// and onto a volume): the answer that the fake disk manager plans, changed in one field, one
// piece, one listing or one line at a time; each field of what the change may touch given the
// value that another item carries there; and fields that follow each other changed together.
// Each is refused naming the item, the field, the value implied and the value answered, but those
// that are the service's own choice for the kind (see Fake::Perturb), under which the view is
// taken. What is the service's choice the table reads from docs/wire.md's own rows
// (documented_choices.h), not from the client's data of its choices, so that a choice widened in
// the client alone is a perturbation taken; and each correct answer is held, before it is
// perturbed, to what the documents compute of it (documented_view.h). The table prints, per kind,
// how many of each part it ran and how many were choices taken.
//
// The value implied is the correct answer's, or, of the number of a space or a group itself, the
// view sent's number of the same item. Where the service gives that number and the client cannot
// know it (a space that the change makes, or one that it renumbers), the value implied is the
// bound that the service must keep, which the refusal names: "a number of its own", which no
// other item carries.
//
// A disk given the number of another disk of its machine makes twin disks, which the hold refuses
// as it refuses every other perturbation, naming both.

namespace DiskManagement {
namespace {

using Fake::ChangeKind;
using Fake::DiskLayout;
using Fake::MiB;
using Table::FreeSpaceOn;
using Table::SpaceOf;

/// Disk 1 holds boot and sys, disk 2 srv and logs with free room before and after logs, disk 3 is
/// free and disk 4 blank. Some volumes carry a GUID and a device path, for an answer to give
/// another volume.
DiskLayout Machine() {
  DiskLayout machine;
  machine.AddDisk(1, 100 * MiB)
      .Volume({.Letter = u"C",
               .Label = u"boot",
               .Size = 20 * MiB,
               .Active = true,
               .Guid = Common::MakeGuid("B0070000-0000-4000-8000-000000000001"),
               .DevicePath = u"/dev/sda1"})
      .Volume({.Label = u"sys", .Size = 40 * MiB, .Free = 8 * MiB});
  machine.AddDisk(2, 100 * MiB)
      .Volume({.Letter = u"D",
               .Label = u"srv",
               .Size = 40 * MiB,
               .Free = 10 * MiB,
               .Guid = Common::MakeGuid("5E770000-0000-4000-8000-000000000002"),
               .DevicePath = u"/dev/sdb1"})
      .Free(25 * MiB)
      .Volume({.Letter = u"L", .Label = u"logs", .Size = 20 * MiB, .Free = 12 * MiB});
  machine.AddDisk(3, 100 * MiB);
  machine.AddDisk(4, 100 * MiB, {.Scheme = u"PS_NONE"});
  return machine;
}

/// The backup's data has no bytes free.
constexpr Table::ChangeFixtures Changes{Machine, 0};
constexpr Table::ChangeFixtures InDynamicGroup{Table::DynamicMachine, 0};

/// Each kind of change, as its callers hold it.
const std::vector<std::function<Table::Fixture()>>& Kinds() {
  static const std::vector<std::function<Table::Fixture()>> kinds = [] {
    std::vector<std::function<Table::Fixture()>> kinds = {
        [] { return Changes.Copy("CopyDisk", {.DisableVolumesResize = true}, 1, false); },
        [] {
          return Changes.Copy("CopyDisk resized by the service", {.DisableVolumesResize = false}, 1,
                              false);
        },
        [] {
          return Changes.Copy("CopyDisk mbr", {.MBROnly = true, .DisableVolumesResize = true}, 1,
                              false);
        },
        // Each signature mode: the source's, the target's own, and whichever fits.
        [] {
          return Changes.Copy(
              "CopyDisk, the source's signature",
              {.NTSignatureMode = NtSignatureMode::NT_SIGNATURE_COPY, .DisableVolumesResize = true},
              1, false);
        },
        [] {
          return Changes.Copy(
              "CopyDisk, the target's own signature",
              {.NTSignatureMode = NtSignatureMode::NT_SIGNATURE_LITE, .DisableVolumesResize = true},
              1, false);
        },
        [] {
          return Changes.Copy(
              "CopyDisk mbr, whichever signature fits",
              {.NTSignatureMode = NtSignatureMode::NT_SIGNATURE_AUTO, .MBROnly = true}, 1, false);
        },
        [] { return Changes.Deletion("Delete", u"vol-2-1"); },
        [] {
          return Changes.Applied("Apply create", ChangeKind::Create, false, [](const View& sent) {
            return Context{.Size = 10 * MiB,
                           .FileSystemType = u"FS_FAT32",
                           .Label = u"HALVANE SZ",
                           .TargetSpaceId = FreeSpaceOn(sent, 2),
                           .Code = 1};
          });
        },
        [] {
          return Changes.Applied(
              "Apply create at an offset", ChangeKind::Create, false, [](const View& sent) {
                // Of no size and no file system: the rest of the free space, in the
                // service's.
                return Context{
                    .Offset = 2 * MiB, .TargetSpaceId = FreeSpaceOn(sent, 2, 1), .Code = 1};
              });
        },
        [] {
          return Changes.Applied("Apply revise", ChangeKind::Revise, false, [](const View& sent) {
            return Context{.Size = 50 * MiB, .TargetSpaceId = SpaceOf(sent, u"vol-2-1"), .Code = 2};
          });
        },
        [] {
          // A file system asked, which opens its names for people to the service.
          return Changes.Applied("Apply revise to a file system", ChangeKind::Revise, false,
                                 [](const View& sent) {
                                   return Context{.FileSystemType = u"FS_EXT4",
                                                  .TargetSpaceId = SpaceOf(sent, u"vol-2-1"),
                                                  .Code = 2};
                                 });
        },
        [] {
          return Changes.Applied("Apply revise at an offset", ChangeKind::Revise, false,
                                 [](const View& sent) {
                                   // Into the free space in front of logs, 5 MiB from its start.
                                   return Context{.Offset = 5 * MiB,
                                                  .Size = 15 * MiB,
                                                  .TargetSpaceId = SpaceOf(sent, u"vol-2-2"),
                                                  .Code = 2};
                                 });
        },
        [] {
          return Changes.Applied(
              "Apply put from the source", ChangeKind::Put, true, [](const View& sent) {
                return Context{.TargetSpaceId = FreeSpaceOn(sent, 3),
                               .SourceSpaceId = SpaceOf(*sent.Source, u"vol-3-1"),
                               .Code = 0};
              });
        },
        [] {
          return Changes.Applied(
              "Apply put of a size", ChangeKind::Put, true, [](const View& sent) {
                // Larger than data, which fills its 30 MiB: a size that holds what it uses.
                return Context{.Size = 40 * MiB,
                               .TargetSpaceId = FreeSpaceOn(sent, 3),
                               .SourceSpaceId = SpaceOf(*sent.Source, u"vol-3-1"),
                               .Code = 0};
              });
        },
        [] {
          return Changes.Applied(
              "Apply put onto a volume", ChangeKind::Put, true, [](const View& sent) {
                return Context{.TargetSpaceId = SpaceOf(sent, u"vol-2-1"),
                               .SourceSpaceId = SpaceOf(*sent.Source, u"vol-3-1"),
                               .Code = 0};
              });
        },
        [] {
          return Changes.Applied(
              "Apply put onto a volume at an offset", ChangeKind::Put, true, [](const View& sent) {
                // logs, 5 MiB into the free space in front of it.
                return Context{.Offset = 5 * MiB,
                               .TargetSpaceId = SpaceOf(sent, u"vol-2-2"),
                               .SourceSpaceId = SpaceOf(*sent.Source, u"vol-1-1"),
                               .Code = 0};
              });
        },
        [] { return Changes.Conversion(); },
        [] { return Changes.Sourcing(); },
        [] { return Changes.Set("SetRestoreBackupOptions", RecoverySetting{}); },
        [] {
          // A validation asked leaves the view's VerifyAfter to the service: as sent, or as asked.
          const RestoreBackupOptions verified{.ValidateAfter = true};
          return Changes.Set("SetRestoreBackupOptions verifying after", RecoverySetting{verified},
                             verified);
        },
        [] { return Changes.Set("ApplyDrivers", Setting::Drivers); },
        [] { return Changes.Set("SetSourceSelection", Setting::Selection); },
        [] { return Changes.DisksMapped(); },
        [] { return Changes.VolumesMapped(false); },
        [] { return Changes.VolumesMapped(true); },
    };
    for (auto& fixture : Table::DynamicGroupFixtures(InDynamicGroup))
      kinds.push_back(std::move(fixture));
    return kinds;
  }();
  return kinds;
}

/// How the hold met one perturbation.
enum class Outcome {
  Refused,
  RefusedUnnamed,
  Passed,
  ChoiceTaken,
  ChoiceRefused,
  OtherError,
};

struct Tally {
  /// Of each part of the table, how many perturbations it ran and how many were choices taken.
  std::map<Fake::Perturbation::Kind, std::pair<std::size_t, std::size_t>> Parts;
  std::map<Outcome, std::vector<std::string>> Seen;
};

/// Whether the text holds the value as a word of its own: a number not as a piece of another.
bool HoldsValue(const std::string& text, const std::string& value) {
  const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (std::size_t at = text.find(value); at != std::string::npos; at = text.find(value, at + 1)) {
    const std::size_t end = at + value.size();
    if ((at == 0 || !isWord(text[at - 1]) || !isWord(value.front())) &&
        (end == text.size() || !isWord(text[end]) || !isWord(value.back())))
      return true;
  }
  return false;
}

/// Whether the refusal names the item, the field, the value implied and the value answered.
bool Names(const std::string& text, const Fake::Perturbation& perturbation) {
  const bool item = std::ranges::any_of(perturbation.ItemNames, [&](const std::string& name) {
    return text.find(name) != std::string::npos;
  });
  const auto holds = [&](const std::string& value) {
    return value.empty() || HoldsValue(text, value);
  };
  // Where the service chooses the value within a bound (a copy's size, where it may resize), the
  // refusal names the bound in the place of the value implied, which the client cannot know.
  const bool bounded = text.find(" where the change implies at most ") != std::string::npos;
  // A file system's kind, where one is asked, is named as the file system of the result.
  const bool kindNamed = perturbation.FieldName == "FSType" &&
                         text.find(" with the file system ") != std::string::npos;
  const bool named = (perturbation.FieldName.empty() ||
                      text.find(perturbation.FieldName) != std::string::npos || kindNamed) &&
                     (holds(perturbation.Implied) || bounded ||
                      (!perturbation.ImpliedAsSent.empty() && holds(perturbation.ImpliedAsSent)) ||
                      (!perturbation.ImpliedBound.empty() &&
                       text.find(perturbation.ImpliedBound) != std::string::npos)) &&
                     holds(perturbation.Answered);
  // Of fields changed together, the refusal may name any one of them.
  const bool namedOther =
      std::ranges::any_of(perturbation.OrNaming, [&](const Fake::Perturbation::Naming& other) {
        return text.find(other.FieldName) != std::string::npos &&
               (holds(other.Implied) ||
                (!perturbation.ImpliedBound.empty() &&
                 text.find(perturbation.ImpliedBound) != std::string::npos)) &&
               holds(other.Answered);
      });
  return item && (named || namedOther);
}

Outcome Meet(const Table::Fixture& kind, const Fake::Perturbation& perturbation,
             std::string& told) {
  try {
    const Common::Error error =
        Testing::ErrorOf([&] { kind.Hold(std::make_shared<View>(perturbation.Answer())); });
    told = Common::Utf16ToUtf8(Common::FormatErrorText(error, {}));
    if (error.GetCode() == Common::ErrorCode{}) {
      if (perturbation.Choice)
        return Outcome::ChoiceTaken;
      return Outcome::Passed;
    }
    if (perturbation.Choice)
      return Outcome::ChoiceRefused;
    if (error.GetCode() != Code::NewViewContradicted)
      return Outcome::OtherError;
    if (Names(told, perturbation))
      return Outcome::Refused;
    return Outcome::RefusedUnnamed;
  } catch (const std::exception& thrown) {
    told = std::string("threw: ") + thrown.what();
    return Outcome::OtherError;
  }
}

class PerturbationTable : public testing::TestWithParam<std::size_t> {};

TEST_P(PerturbationTable, RefusesEveryPerturbationButTheServicesChoices) {
  // The views' secrets are compared as they travel, obscured.
  const Testing::ScopedVariable key("HALVANE_OBSCURER_KEY", "0123456789abcdef");
  constexpr std::size_t Shown = 4;
  const std::map<Outcome, const char*> faults = {
      {Outcome::Passed, "taken, though not the service's choice"},
      {Outcome::RefusedUnnamed, "refused without naming the item, the field and both values"},
      {Outcome::ChoiceRefused, "refused, though the service's choice"},
      {Outcome::OtherError, "refused with another error"},
  };
  {
    const Table::Fixture kind = Kinds()[GetParam()]();
    std::string told;
    const Common::Error correct =
        Testing::ErrorOf([&] { kind.Hold(std::make_shared<View>(kind.Answer)); });
    ASSERT_EQ(correct.GetCode(), Common::ErrorCode{}) << correct;
    // The answer perturbed is itself as the documents compute it, not only as the fake plans it.
    EXPECT_THAT(Table::DocumentedFaults(*kind.Sent, kind.Asked, kind.Answer), testing::IsEmpty());

    Tally tally;
    for (const Fake::Perturbation& perturbation :
         Fake::Perturb(*kind.Sent, kind.Answer, kind.Asked.Kind, kind.MayResize,
                       kind.Asked.Recovery, kind.Asked.CopyOptions.NTSignatureMode)) {
      const Outcome outcome = Meet(kind, perturbation, told);
      auto& [ran, taken] = tally.Parts[perturbation.Of];
      ++ran;
      taken += outcome == Outcome::ChoiceTaken;
      static const std::map<Fake::Perturbation::Kind, std::string> tags = {
          {Fake::Perturbation::Kind::Single, "(single) "},
          {Fake::Perturbation::Kind::OtherItems, "(other item's value) "},
          {Fake::Perturbation::Kind::Pairs, "(together) "}};
      tally.Seen[outcome].push_back(tags.at(perturbation.Of) + perturbation.Describe() + " {" +
                                    perturbation.Implied + " / " + perturbation.Answered + "}" +
                                    (told.empty() ? "" : " [" + told.substr(0, 600) + "]"));
    }
    using Part = Fake::Perturbation::Kind;
    std::cout << kind.Name << ":";
    for (const auto& [part, what] : {std::pair{Part::Single, "single fields"},
                                     std::pair{Part::OtherItems, "other items' values"},
                                     std::pair{Part::Pairs, "fields together"}})
      std::cout << " " << what << " " << tally.Parts[part].first << " (" << tally.Parts[part].second
                << " choices taken),";
    for (const auto& [outcome, what] : faults)
      std::cout << " " << tally.Seen[outcome].size() << " " << what << ",";
    std::cout << "\n";
    for (const auto& [outcome, what] : faults) {
      const std::vector<std::string>& seen = tally.Seen[outcome];
      for (std::size_t i = 0; i < std::min(seen.size(), Shown); ++i)
        std::cout << "  " << what << ": " << seen[i] << "\n";
      EXPECT_TRUE(seen.empty()) << seen.size() << " " << what << ", the first: " << seen[0];
    }
  }
}

// What a mapping lays is its source's content: a context answered with another source than the
// one sent in its place is refused, naming the context, its SourceSpaceId and the source sent.
TEST(PerturbationTable, RefusesAMappingFromAnotherSourceThanTheOneSent) {
  const Testing::ScopedVariable key("HALVANE_OBSCURER_KEY", "0123456789abcdef");
  for (const bool onto : {false, true}) {
    SCOPED_TRACE(onto ? "onto a volume" : "into free room");
    const Table::Fixture kind = Changes.VolumesMapped(onto);
    std::vector<Checkpoint> answered = kind.Asked.Checkpoints;
    for (Checkpoint& checkpoint : answered) {
      for (auto& context : checkpoint.Contexts) {
        context = std::make_shared<Context>(*context);
        context->SourceSpaceId = 99999;
      }
    }
    const Common::Error error = Testing::ErrorOf(
        [&] { kind.HoldAnswer(kind.Sent, std::make_shared<View>(kind.Answer), {}, answered); });
    EXPECT_EQ(error.GetCode(), Code::NewViewContradicted) << error;
    EXPECT_THAT(Common::Utf16ToUtf8(Common::FormatErrorText(error, {})),
                testing::HasSubstr("answers volumesCheckpoints.0.Contexts.0 with SourceSpaceId "
                                   "99999, where the source sent in that place is "));
  }
}

INSTANTIATE_TEST_SUITE_P(EachKind, PerturbationTable,
                         testing::Range<std::size_t>(0, Kinds().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           std::string name = Kinds()[info.param]().Name;
                           std::erase_if(name, [](char c) { return !std::isalnum(c); });
                           return name;
                         });

}  // namespace
}  // namespace DiskManagement
