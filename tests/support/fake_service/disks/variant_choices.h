#pragma once

#include <functional>
#include <vector>

#include "tests/support/fake_service/disks/answer_work.h"

// The choices that the documents leave to the service, as each kind of change declares them: each
// a change of the answer being made that takes the choice another way. A kind lists its own in
// its file; the choices that several kinds share are declared here.

namespace Fake::Variants {

/// A choice of a kind, as a change of the work that takes it otherwise; false where the change
/// leaves that choice nothing to take.
struct Choice {
  const char* Name;
  const char* How;
  std::function<bool(Work&)> Take;
};

using Choices = std::vector<Choice>;

/// Changes each volume that the change lays, or each one's file system; whether any changed.
bool EveryLaid(Work& work, const std::function<bool(Space&, Volume&)>& change);
bool EveryFileSystem(Work& work, const std::function<bool(Space&, FileSystem&)>& change);

/// Changes a field of the target's disk as `change` makes it of its own value, and gives each
/// group's copy of the disk the same (the field's empty value where the machine lists no such
/// disk).
template <typename T, typename Change>
void ChangeOnDiskAndCopies(Work& work, std::uint32_t diskId, T Disk::*field, Change change) {
  T value{};
  if (const auto own = MachineDisk(*work.Answer.Target, diskId))
    value = (*own).*field = change((*own).*field);
  for (const auto& group : work.Answer.Target->Groups) {
    for (auto& copy : group->Disks) {
      if (copy && copy->ID == diskId)
        (*copy).*field = value;
    }
  }
}

/// The numbers of groups and spaces, of the target and, with `source`, of the source.
void AddNumbering(Choices& choices, bool source);
/// How the free room of the disks that the change touches is split, and the order in which each
/// of them lists its own pieces, and each group's copy of it its pieces.
void AddFreeRoomSplit(const Work& work, Choices& choices);
void AddPieceOrder(const Work& work, Choices& choices);
/// Of the disks of a dynamic group that the change touches: the stretches of a disk's free room
/// gathered into one free space.
void AddGatheredRoom(const Work& work, Choices& choices);

/// Of a volume laid anew: its names (and, with `number`, its Number on its disk).
void AddNewVolumeNames(Choices& choices, bool number);
/// Of a volume laid into free room: where it starts, unless an offset is asked, and its
/// SectorSize.
void AddPlaceInRoom(Choices& choices, bool offsetAsked);
/// Of a volume laid into free room at a size of the service's: the size.
void AddChosenSize(Choices& choices);
/// Of a volume laid with a content: its free bytes and its file system's counts.
void AddLaidContent(Choices& choices);

/// The choices of each kind, in the order in which the answerer takes them.
Choices CopyChoices(const Work& work);
Choices ApplyChoices(const Work& work);
Choices DeletionChoices(const Work& work);
Choices ConversionChoices(const Work& work);
Choices DiskMappingChoices(const Work& work);
Choices VolumeMappingChoices(const Work& work);
Choices SourceChoices(const Work& work);
Choices SettingChoices(const Work& work);

}  // namespace Fake::Variants
