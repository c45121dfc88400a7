#include <algorithm>

#include "tests/support/fake_service/disks/variant_choices.h"

// The choices of a volume that a change lays, which copies, Applies and mappings of volumes share.

namespace Fake::Variants {

void AddNewVolumeNames(Choices& choices, bool number) {
  choices.push_back({"the new volume's Strid", "another of its own", [](Work& w) {
                       return EveryLaid(w, [&](Space&, Volume& volume) {
                         volume.Strid = Unused(w, volume.Strid, OfVolume(&Volume::Strid));
                         return true;
                       });
                     }});
  choices.push_back({"the new volume's MountStrid", "another of its own", [](Work& w) {
                       return EveryLaid(w, [&](Space& space, Volume&) {
                         space.MountStrid = Unused(w, space.MountStrid, [](const Space& each) {
                           return each.MountStrid;
                         });
                         return true;
                       });
                     }});
  choices.push_back({"the new volume's MountStrid", "none", [](Work& w) {
                       return EveryLaid(w, [](Space& space, Volume&) {
                         return !std::exchange(space.MountStrid, Text()).empty();
                       });
                     }});
  choices.push_back(
      {"the new volume's VolumeGuid", "one that no other volume carries", [](Work& w) {
         unsigned salt = 0;
         return EveryLaid(w, [&](Space&, Volume& volume) {
           volume.VolumeGuid = OtherGuid(w, ++salt);
           return true;
         });
       }});
  choices.push_back({"the new volume's VolumeGuid", "none", [](Work& w) {
                       return EveryLaid(w, [](Space&, Volume& volume) {
                         return !std::exchange(volume.VolumeGuid, Common::Guid{}).IsNull();
                       });
                     }});
  choices.push_back({"the new volume's DevicePath", "another of its own", [](Work& w) {
                       return EveryLaid(w, [&](Space&, Volume& volume) {
                         volume.DevicePath = Unused(w, u"/dev/laid", OfVolume(&Volume::DevicePath));
                         return true;
                       });
                     }});
  choices.push_back({"the new volume's DeviceName", "another of its own", [](Work& w) {
                       return EveryLaid(w, [&](Space&, Volume& volume) {
                         volume.DeviceName = Unused(w, u"laid", OfVolume(&Volume::DeviceName));
                         return true;
                       });
                     }});
  if (!number)
    return;
  choices.push_back(
      {"the new volume's Number", "another that its disk does not carry", [](Work& w) {
         return EveryLaid(w, [&](Space& space, Volume& volume) {
           volume.Number = TopNumberOn(*w.Answer.Target, space.SubDisks.at(0)->DiskID) + 3;
           return true;
         });
       }});
}

void AddPlaceInRoom(Choices& choices, bool offsetAsked) {
  if (!offsetAsked) {
    choices.push_back({"where the new volume starts", "at the end of its room", [](Work& w) {
                         return EveryLaid(w, [&](Space& space, Volume&) {
                           const auto [from, to] = w.BoundOf(space);
                           const std::uint64_t start = to - space.Size;
                           if (start == space.SubDisks.at(0)->Start || to < from + space.Size)
                             return false;
                           w.Relay(space, start, space.Size);
                           return true;
                         });
                       }});
  }
  choices.push_back({"the new volume's SectorSize", "its disk's, or 0", [](Work& w) {
                       return EveryLaid(w, [&](Space& space, Volume& volume) {
                         const auto disk =
                             MachineDisk(*w.Answer.Target, space.SubDisks.at(0)->DiskID);
                         volume.SectorSize = volume.SectorSize == 0 && disk ? disk->SectorSize : 0;
                         return true;
                       });
                     }});
}

void AddChosenSize(Choices& choices) {
  choices.push_back(
      {"the new volume's size", "half as large, its file system with it", [](Work& w) {
         return EveryLaid(w, [&](Space& space, Volume& volume) {
           const std::uint64_t used = UsedBytes(space);
           const std::uint64_t size =
               std::max(AlignDown(space.Size / 2), AlignDown(used) + Alignment);
           return Shrink(w, space, volume, size, used);
         });
       }});
}

void AddLaidContent(Choices& choices) {
  choices.push_back({"the laid volume's FreeSpace", "another count up to its size", [](Work& w) {
                       return EveryLaid(w, [](Space& space, Volume&) {
                         space.FreeSpace =
                             space.FreeSpace == space.Size ? space.Size / 2 : space.Size;
                         return true;
                       });
                     }});
  choices.push_back(
      {"the laid file system's BlockSize", "twice as large, the counts following", [](Work& w) {
         return EveryFileSystem(w, [](Space& space, FileSystem& fs) {
           const std::uint64_t was = IsPowerOfTwo(fs.BlockSize) ? fs.BlockSize : 512;
           fs.BlockSize = was * 2;
           fs.BlockCount = space.Size / fs.BlockSize;
           fs.FreeBlockCount = std::min(fs.FreeBlockCount * was / fs.BlockSize, fs.BlockCount);
           return true;
         });
       }});
  choices.push_back(
      {"the laid file system's FreeBlockCount", "another count up to its blocks", [](Work& w) {
         return EveryFileSystem(w, [](Space&, FileSystem& fs) {
           fs.FreeBlockCount =
               fs.FreeBlockCount == fs.BlockCount ? fs.BlockCount / 2 : fs.BlockCount;
           return true;
         });
       }});
}

}  // namespace Fake::Variants
