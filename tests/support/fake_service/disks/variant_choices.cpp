/*
 * Builds the choices that several kinds of change share: how groups and spaces are numbered, how
 * free room is split and in which order pieces are listed. Each function looks at the work at hand
 * to decide whether a choice is offered at all, and appends an entry whose Take runs later on the
 * work it is given. Most of these set a flag or a set of disks in the work, while the numbering
 * ones change the numbers at once through NumberAnew. Take's result tells whether the other way
 * can make a difference.
 */
#include "tests/support/fake_service/disks/variant_choices.h"

#include <algorithm>

namespace Fake::Variants {

// Spaces without a volume are passed over. The call to `change` stands left of the `||` so that it
// still runs for the volumes after the first changed one.
bool EveryLaid(Work& work, const std::function<bool(Space&, Volume&)>& change) {
  bool changed = false;
  for (const SpacePtr& space : work.Laid) {
    if (space->SpaceVolume)
      changed = change(*space, *space->SpaceVolume) || changed;
  }
  return changed;
}

bool EveryFileSystem(Work& work, const std::function<bool(Space&, FileSystem&)>& change) {
  return EveryLaid(work, [&](Space& space, Volume& volume) {
    // A volume without a file system counts as unchanged, and `change` is not called for it.
    return volume.VolumeFileSystem && change(space, *volume.VolumeFileSystem);
  });
}

void AddNumbering(Choices& choices, bool source) {
  // Adds the first multiple of 1000 above the largest number, so each result lies past all the old
  // ones: with 7 and 1234 the step is 2000, which gives 2007 and 3234. An empty list stays empty.
  const auto shifted = [](std::vector<std::uint32_t> ids) {
    const std::uint32_t top = ids.empty() ? 0 : *std::ranges::max_element(ids);
    for (std::uint32_t& id : ids)
      id += (top / 1000 + 1) * 1000;
    return ids;
  };
  // Gives the smallest number the place of the largest and so on: 2, 5, 1 becomes 2, 1, 5. The
  // ranks come from a sorted copy, because `ids` is overwritten on the way.
  const auto reversed = [](std::vector<std::uint32_t> ids) {
    std::vector<std::uint32_t> sorted = ids;
    std::ranges::sort(sorted);
    for (std::uint32_t& id : ids)
      id = sorted[sorted.size() - 1 - (std::ranges::lower_bound(sorted, id) - sorted.begin())];
    return ids;
  };
  choices.push_back(
      {"the numbers of groups and spaces", "all shifted past the view's own", [shifted](Work& w) {
         NumberAnew(w, false, shifted);
         return true;
       }});
  choices.push_back({"the numbers of groups and spaces", "the target's own numbers, reversed",
                     [reversed](Work& w) {
                       NumberAnew(w, false, reversed);
                       // With a single group the choice counts as not taken, though the numbers
                       // have been set by then.
                       return w.Answer.Target && w.Answer.Target->Groups.size() > 1;
                     }});
  if (source) {
    choices.push_back(
        {"the numbers of groups and spaces", "the source's, shifted", [shifted](Work& w) {
           NumberAnew(w, true, shifted);
           // Not taken where the answer carries no source machine.
           return w.Answer.Source != nullptr;
         }});
  }
}

void AddFreeRoomSplit(const Work& work, Choices& choices) {
  if (work.Touched.empty())
    return;
  choices.push_back({"how the free room is split", "each stretch in two free spaces", [](Work& w) {
                       w.Split = w.Touched;
                       // One stretch of at least two alignments on one disk is enough; where all
                       // are shorter, the choice reports that it has nothing to split.
                       return std::ranges::any_of(w.Free, [](const auto& disk) {
                         return std::ranges::any_of(disk.second, [](const auto& stretch) {
                           return stretch.second - stretch.first >= 2 * Alignment;
                         });
                       });
                     }});
  // A split that the documents allow no answer to a revision that moves a space to the start of
  // the free space in front, and which is made only where a test asks for it.
  if (const auto left = work.Asked.LeftAtStretchEnd) {
    // `left` is captured as an optional but is known to hold a value, as the entry is added only
    // inside this branch.
    choices.push_back({"how the free room is split",
                       "with the bytes asked at the end of each stretch", [left](Work& w) {
                         w.Split = w.Touched;
                         w.LeftAtEnd = *left;
                         return !w.Free.empty();
                       }});
  }
  // Another split on a sector boundary, at the edge of what the documents allow: past the first
  // sector of each stretch. The sample service's other way keeps to the split above.
  choices.push_back(
      {"where the free room is split", "past the first sector of each stretch", [](Work& w) {
         w.Split = w.Touched;
         // Refines the split rather than replacing it: Split must name the disks as well.
         w.SplitOnFirstSector = true;
         return std::ranges::any_of(w.Free, [](const auto& disk) {
           return std::ranges::any_of(disk.second, [](const auto& stretch) {
             return stretch.second - stretch.first >= 2 * Alignment;
           });
         });
       }});
}

void AddPieceOrder(const Work& work, Choices& choices) {
  if (work.Touched.empty())
    return;
  choices.push_back({"the order of a disk's own pieces", "reversed", [](Work& w) {
                       w.ReversePieces = true;
                       return true;
                     }});
  choices.push_back({"the order of the pieces of a group's copy of a disk",
                     "reversed, the disk's own list kept", [](Work& w) {
                       w.ReverseCopyPieces = true;
                       return true;
                     }});
}

void AddGatheredRoom(const Work& work, Choices& choices) {
  // Takes the work as a parameter because it is asked twice: about the work as it is now, and
  // about the one handed to Take. A disk that no group of the target lists is not dynamic.
  const auto dynamic = [](const Work& w, std::uint32_t disk) {
    const auto group = GroupListing(*w.Answer.Target, disk);
    return group && IsDynamic(group->Scheme);
  };
  // Decides only whether the choice is offered. Whether a dynamic disk has more than one stretch
  // to gather is seen in Take, from the free room of that moment.
  if (std::ranges::none_of(work.Touched, [&](std::uint32_t disk) { return dynamic(work, disk); }))
    return;
  choices.push_back({"how the free room is split",
                     "the stretches of a dynamic disk gathered into one free space",
                     [dynamic](Work& w) {
                       bool gathered = false;
                       for (const auto& [disk, stretches] : w.Free) {
                         if (dynamic(w, disk) && stretches.size() > 1) {
                           w.Gathered.insert(disk);
                           gathered = true;
                         }
                       }
                       return gathered;
                     }});
}

}  // namespace Fake::Variants
