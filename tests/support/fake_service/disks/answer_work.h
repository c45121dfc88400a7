#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/fake_service/disks/answer_variants.h"

// What the kinds of change share in the making of other correct answers (see AnswerVariants): the
// answer being made, the lookups of its items, the free room that its disks report, and the
// numbering of groups and spaces anew. Written from the documents of the disk manager alone.

namespace Fake::Variants {

using namespace DiskManagement;

using Text = std::u16string;
using SpacePtr = std::shared_ptr<Space>;
using Pieces = std::vector<std::shared_ptr<SubDisk>>;
/// Stretches of a disk's bytes, each [start, end).
using Stretches = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

/// Where the answerer lays a start or splits free room, and the least it makes a volume grow.
inline constexpr std::uint64_t Alignment = 1024 * 1024;

bool IsDynamic(std::u16string_view scheme);
bool IsPowerOfTwo(std::uint64_t value);
std::uint64_t AlignDown(std::uint64_t value);
Text Decimal(std::uint64_t value);

/// Calls `visit(group, space)` for each space of each group of the machine, if there is one.
template <typename Visit>
void ForEachSpace(const Computer* machine, Visit visit) {
  if (!machine)
    return;
  for (const auto& group : machine->Groups) {
    for (const auto& space : group ? group->Spaces : std::vector<SpacePtr>{}) {
      if (space)
        visit(*group, space);
    }
  }
}

/// The lookups: the first item of the number or strid, or null.
SpacePtr FindSpace(const Computer* machine, std::uint32_t id);
SpacePtr FindVolume(const Computer* machine, std::u16string_view strid);
std::shared_ptr<Disk> MachineDisk(const Computer& machine, std::uint32_t id);
/// The group that lists the disk.
std::shared_ptr<DiskGroup> GroupListing(const Computer& machine, std::uint32_t diskId);
bool LiesOn(const Space& space, std::uint32_t diskId);
/// The highest number of a volume on the disk, but the one of `except`; 0 where there is none.
std::uint32_t TopNumberOn(const Computer& machine, std::uint32_t diskId,
                          const Space* except = nullptr);
/// A space's Size less its FreeSpace, none where FreeSpace is larger.
std::uint64_t UsedBytes(const Space& space);

/// The way the context lays its volume, as the documents tell the paths of an Apply apart.
enum class Laying { Revision, Creation, PutIntoFree, PutOntoVolume };

Laying LayingOf(const View& sent, const Context& asked);

/// One answer being made: the correct one, changed choice by choice, with what each change
/// carries along.
class Work {
public:
  Work(const View& sent, const ChangeAsked& asked, const View& answer);
  /// Reports the disks of the answer, as it is, each as a change that touches it would.
  Work(const View& sent, const ChangeAsked& asked, View answer,
       const std::set<std::uint32_t>& disks, const std::set<std::uint32_t>& split);

  const View& Sent;
  const ChangeAsked& Asked;
  View Answer;
  Context Answered;
  std::vector<Checkpoint> Checkpoints;
  /// The strids of the volumes that the change lays, as the service's own answer named them.
  std::vector<Text> LaidStrids;
  /// The spaces that the change lays, in the answer.
  std::vector<SpacePtr> Laid;
  /// The disks of the target that the change touches, and the free room of each.
  std::set<std::uint32_t> Touched;
  std::map<std::uint32_t, Stretches> Free;
  /// The disks whose stretches of free room are each laid out as two free spaces: parted in the
  /// middle, or past their first sector of the disk where `SplitOnFirstSector`.
  std::set<std::uint32_t> Split;
  bool SplitOnFirstSector = false;
  /// Where set, each stretch of the disks of `Split` is parted so many bytes before its end
  /// instead (a stretch of no more bytes is left whole); where 0, followed by a free space of 0
  /// bytes at its end.
  std::optional<std::uint64_t> LeftAtEnd;
  /// Whether a disk lists its own pieces from its end, and each group's copy of it its pieces so.
  bool ReversePieces = false;
  bool ReverseCopyPieces = false;
  /// The disks of dynamic groups whose stretches of free room are gathered into one free space.
  std::set<std::uint32_t> Gathered;

  /// How an Apply lays its volume; nothing for a change of another kind.
  std::optional<Laying> Lays() const;
  bool LaysNewVolumes() const;

  std::uint32_t FreshId() { return ++LastId; }

  /// Moves a laid space to another place on its disk, of another size: the room that it leaves
  /// becomes free, and the room that it takes is no longer.
  void Relay(Space& space, std::uint64_t start, std::uint64_t size);

  /// Where a laid space may lie on its disk: the free space asked of an Apply, the stretch of
  /// the free room of the view sent that holds it of a mapping, and the target disk of a copy.
  std::pair<std::uint64_t, std::uint64_t> BoundOf(const Space& laid) const;

  /// Leaves the disk as the view sent held it, and its free spaces, once the change lays nothing
  /// on it any more.
  void RestoreAsSent(std::uint32_t diskId);

  /// Reports on every disk that the change touches what follows from its spaces, as the
  /// documents say a disk does: its free spaces, its list of pieces and the groups' copies of it.
  void ReportDerived();

  static Stretches FreeStretchesOf(const Computer& machine, std::uint32_t disk);
  static Stretches With(const Stretches& stretches, std::uint64_t start, std::uint64_t end);
  static Stretches Without(const Stretches& stretches, std::uint64_t start, std::uint64_t end);

private:
  std::uint32_t LastId = 0;

  void CountIds(const Computer* machine);
  void MeasureFree();
  void FindLaid();
  void FindTouched();
  /// Takes the free spaces of the disk out of their groups: their numbers, to be given again in
  /// order by NextNumber.
  std::vector<std::uint32_t> TakeFreeSpaces(std::uint32_t diskId);
  std::uint32_t NextNumber(std::vector<std::uint32_t>& numbers);
  /// As the view sent names the free spaces of the disk, else those of the machine.
  Text FreeSpaceName(std::uint32_t disk) const;
  void LayFreeRoom(std::uint32_t diskId);
};

/// The new lines of the plan, after those sent.
std::pair<std::string, std::string> SplitScript(const View& sent, const View& answer);

/// The words of a plan's new lines rewritten: the result of an Apply, and, with `arrows`, the
/// target of each arrow of a mapping, where the map gives them another number.
std::string RenumberLines(const std::string& lines, bool arrows,
                          const std::map<std::uint32_t, std::uint32_t>& numbers);

/// Numbers the target's groups and spaces (or the source's) anew, as `number` gives each of the
/// numbers in the order of a walk; the context answered, the checkpoints and the plan's new
/// lines follow.
void NumberAnew(
    Work& work, bool source,
    const std::function<std::vector<std::uint32_t>(std::vector<std::uint32_t>)>& number);

/// A laid volume made smaller, in its place, keeping the bytes and blocks that it uses: its free
/// bytes and its file system's counts follow its new size. False where it would not be smaller.
bool Shrink(Work& work, Space& space, Volume& volume, std::uint64_t size, std::uint64_t used);

/// A text that no volume of either view carries in the field, `base` and a number.
Text Unused(const Work& work, const Text& base, const std::function<Text(const Space&)>& field);
/// A field of a space's volume, or the empty text.
std::function<Text(const Space&)> OfVolume(Text Volume::*field);
/// A GUID that no volume of either view carries.
Common::Guid OtherGuid(const Work& work, unsigned salt);

}  // namespace Fake::Variants
