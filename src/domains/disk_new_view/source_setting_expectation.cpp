#include <algorithm>
#include <set>
#include <vector>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "domains/disk_new_view/change_asked.h"
#include "domains/disk_new_view/change_expectation.h"
#include "domains/disk_new_view/refuse.h"
#include "domains/disk_new_view/room_and_pieces.h"
#include "domains/disk_new_view/service_choices.h"
#include "messages/disk_new_view.h"

// The view's source read from a backup.

namespace DiskManagement {

using namespace Detail;
using Common::Format;

namespace {

/// The machine that the backup holds, but for what ties its items together, and what the service
/// keeps of its encryption, are read from the backup.
constexpr Choice FromBackup[] = {{Chosen::Source, Bound::AsRead},
                                 {Chosen::CryptoInformation, Bound::Any}};

/// The source as the backup holds it is the service's to tell, but not what ties its items
/// together: each disk is the one of its strid that a group lists, of that group and that ID (on
/// the group's copy too, which lists the disk's pieces), and its own pieces lie on it. That a
/// space is as large as its pieces, and a disk's ID names one disk, the description of every view
/// holds (view_validity.h); disks that carry one ID twice keep their IDs and pieces here, so that
/// its refusal names both.
void TieSource(Computer& source) {
  std::set<std::uint32_t> ids;
  const bool twins = std::ranges::any_of(source.Disks, [&](const std::shared_ptr<Disk>& disk) {
    return disk && !ids.insert(disk->ID).second;
  });
  for (const auto& group : source.Groups) {
    for (const auto& member : group ? group->Disks : std::vector<std::shared_ptr<Disk>>()) {
      if (member)
        member->GroupID = group->ID;
    }
  }
  for (const auto& disk : source.Disks) {
    if (!disk)
      continue;
    for (const auto& group : source.Groups) {
      for (const auto& member : group ? group->Disks : std::vector<std::shared_ptr<Disk>>()) {
        if (member && member->Strid == disk->Strid && member->NtNumber == disk->NtNumber) {
          disk->ID = twins ? disk->ID : member->ID;
          disk->GroupID = group->ID;
        }
      }
    }
    for (const auto& piece : twins ? std::vector<std::shared_ptr<SubDisk>>() : disk->SubDisks) {
      if (piece)
        piece->DiskID = disk->ID;
    }
  }
  // A group's copy of a disk lists the disk's own pieces.
  for (const auto& disk : twins ? std::vector<std::shared_ptr<Disk>>() : source.Disks) {
    for (const auto& group : disk ? source.Groups : std::vector<std::shared_ptr<DiskGroup>>()) {
      for (const auto& member : group ? group->Disks : std::vector<std::shared_ptr<Disk>>()) {
        if (!member || member->ID != disk->ID)
          continue;
        member->SubDisks.clear();
        for (const auto& piece : disk->SubDisks)
          member->SubDisks.push_back(Copy(piece));
      }
    }
  }
}

/// A space of the source numbered as one of its groups, with which spaces share one count.
Text SpaceNumberedAsGroup(const Computer& source) {
  Text found;
  for (const SpacePtr& space : SpacesOf(source)) {
    for (const auto& group : source.Groups) {
      if (!found.empty() || !group || group->ID != space->ID)
        continue;
      const SubDisk* first = space->SubDisks.empty() ? nullptr : space->SubDisks.front().get();
      const Text name = space->SpaceVolume
                            ? Format(Msg::NewViewItemVolume, space->SpaceVolume->Strid, space->ID)
                            : Format(Msg::NewViewItemFree, space->ID, first ? first->DiskID : 0,
                                     first ? first->Start : 0);
      Text disks;
      for (const auto& member : group->Disks)
        disks +=
            (disks.empty() ? u"" : u", ") + Common::Utf8ToUtf16(Decimal(member ? member->ID : 0));
      found =
          Format(Msg::NewViewSpaceIdShared, Format(Msg::NewViewItemOfSource, name), space->ID,
                 Format(Msg::NewViewItemOfSource, Format(Msg::NewViewItemGroup, group->ID, disks)));
    }
  }
  return found;
}

}  // namespace

const std::span<const Choice> Detail::SourceChoices = FromBackup;

Expectation ExpectationOf(const View& sent, const View& answered, const SourceSetting& change) {
  Expectation expected{.Asked = ChangeAsked(&sent, change),
                       .Lines = {"SetSource " + Common::Utf16ToUtf8(change.Backup.SliceUri)},
                       .Implied = CopyOf(sent)};
  if (!answered.Source)
    Refuse(expected.Asked, Format(Msg::NewViewNoSource));
  // Where it was read from, and with what, are what was sent.
  View& view = *expected.Implied;
  if (Leaves(FromBackup, Chosen::Source)) {
    view.Source = Copy(answered.Source);
    TieSource(*view.Source);
  }
  if (const Text shared = view.Source ? SpaceNumberedAsGroup(*view.Source) : Text();
      !shared.empty())
    return Broken(std::move(expected), shared);
  if (Leaves(FromBackup, Chosen::CryptoInformation))
    view.CryptoInformation = answered.CryptoInformation;
  view.SourceArchiveUri = change.Backup.SliceUri;
  view.Password = change.Backup.Password;
  view.LoginCredentials = change.Backup.LoginCredentials;
  return expected;
}

}  // namespace DiskManagement
