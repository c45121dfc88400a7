#include "tests/support/fake_service/disks/variant_choices.h"

// The ways of an Apply, as its context tells them apart. A volume laid into free room (a creation,
// or a put) leaves the service its names, its start unless an offset is asked, and its
// SectorSize; a creation also its size unless one is asked, whether it is primary unless asked,
// and its file system unless one is asked. Every way but a revision leaves it the content's free
// bytes and counts; a creation, or any way that asks a file system, the file system's names for
// people; a revision its result, and whether a plan that asks nothing new gains a line at all.

namespace Fake::Variants {

namespace {

/// Whether the context of a revision asks nothing that its volume does not already have.
bool AsksNothingNew(const View& sent, const Context& asked) {
  const SpacePtr target = FindSpace(sent.Target.get(), asked.TargetSpaceId.value_or(0));
  const Volume* volume = target ? target->SpaceVolume.get() : nullptr;
  if (!volume || target->SubDisks.size() != 1)
    return false;
  const FileSystem* fs = volume->VolumeFileSystem.get();
  const auto same = [](const auto& field, const auto& value) { return !field || *field == value; };
  std::uint64_t from = target->SubDisks[0]->Start;
  ForEachSpace(sent.Target.get(), [&](const DiskGroup&, const SpacePtr& space) {
    const SubDisk* piece = space->SubDisks.empty() ? nullptr : space->SubDisks[0].get();
    if (!space->SpaceVolume && piece && piece->DiskID == target->SubDisks[0]->DiskID &&
        piece->Start + piece->Size == target->SubDisks[0]->Start)
      from = piece->Start;
  });
  const Text letter = asked.Letter ? Text(1, static_cast<char16_t>(*asked.Letter)) : Text();
  return same(asked.Size, target->Size) && same(asked.Offset, target->SubDisks[0]->Start - from) &&
         (!asked.FileSystemType || (fs && fs->FSType == *asked.FileSystemType)) &&
         same(asked.Label, volume->HumanName) && (!asked.Letter || letter == volume->Letter) &&
         same(asked.Active, volume->IsActive) && same(asked.Primary, volume->IsPrimary) &&
         same(asked.Boot, volume->IsBoot) && same(asked.System, volume->IsSystem);
}

/// A creation's own: whether the volume is primary, and its file system, where not asked.
void AddCreationChoices(const Context& asked, Choices& choices) {
  if (!asked.Primary) {
    choices.push_back({"whether the new volume is primary", "the other way", [](Work& w) {
                         return EveryLaid(w, [](Space&, Volume& volume) {
                           volume.IsPrimary = !volume.IsPrimary;
                           return true;
                         });
                       }});
  }
  if (asked.FileSystemType)
    return;
  choices.push_back({"whether the new volume has a file system", "none", [](Work& w) {
                       return EveryLaid(w, [](Space&, Volume& volume) {
                         return std::exchange(volume.VolumeFileSystem, nullptr) != nullptr;
                       });
                     }});
  choices.push_back({"the new volume's kind of file system", "another", [](Work& w) {
                       return EveryFileSystem(w, [](Space&, FileSystem& fs) {
                         fs.FSType = fs.FSType == u"FS_EXT4" ? u"FS_XFS" : u"FS_EXT4";
                         return true;
                       });
                     }});
}

/// A revision's own: the plan left as it was where nothing new is asked, and no result answered.
void AddRevisionChoices(const Work& work, Choices& choices) {
  if (AsksNothingNew(work.Sent, work.Asked.Asked)) {
    choices.push_back({"the plan", "left as it was, since nothing new is asked", [](Work& w) {
                         w.Answer = DeepCopy(w.Sent);
                         w.Answered.ResultPartitionId = w.Asked.Asked.TargetSpaceId;
                         w.Touched.clear();
                         return true;
                       }});
  }
  if (!work.Answered.ResultPartitionId)
    return;
  choices.push_back({"the result of a revision", "none answered", [](Work& w) {
                       w.Answered.ResultPartitionId.reset();
                       auto [kept, added] = SplitScript(w.Sent, w.Answer);
                       for (std::size_t at = added.find(" result="); at != added.npos;
                            at = added.find(" result=")) {
                         const std::size_t end = added.find_first_of(" \n", at + 1);
                         added.erase(at, end == added.npos ? added.npos : end - at);
                       }
                       w.Answer.Script = kept + added;
                       return true;
                     }});
}

}  // namespace

Choices ApplyChoices(const Work& work) {
  Choices choices;
  const Laying laying = LayingOf(work.Sent, work.Asked.Asked);
  const Context& asked = work.Asked.Asked;
  const bool intoFree = laying == Laying::Creation || laying == Laying::PutIntoFree;
  // The source numbered anew leaves the context naming its source as the view sent.
  AddNumbering(choices, true);
  AddFreeRoomSplit(work, choices);
  if (intoFree) {
    AddNewVolumeNames(choices, true);
    AddPlaceInRoom(choices, asked.Offset.has_value());
  }
  if (laying == Laying::Creation && !asked.Size)
    AddChosenSize(choices);
  if (laying == Laying::Creation)
    AddCreationChoices(asked, choices);
  if (laying != Laying::Revision)
    AddLaidContent(choices);
  if (laying == Laying::Creation || asked.FileSystemType) {
    choices.push_back({"the names for people of the file system", "others", [](Work& w) {
                         return EveryLaid(w, [](Space&, Volume& volume) {
                           volume.TypeShort += u" (laid)";
                           if (volume.VolumeFileSystem)
                             volume.VolumeFileSystem->FSTypeHuman += u" (laid)";
                           return true;
                         });
                       }});
  }
  AddPieceOrder(work, choices);
  if (laying == Laying::Revision)
    AddRevisionChoices(work, choices);
  AddGatheredRoom(work, choices);
  return choices;
}

}  // namespace Fake::Variants
