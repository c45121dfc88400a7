#include <optional>
#include <string>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "domains/disk_new_view/change_asked.h"
#include "domains/disk_new_view/change_expectation.h"
#include "domains/disk_new_view/room_and_pieces.h"
#include "messages/disk_new_view.h"

// A context sent to Apply: a volume revised, created, or put onto a volume or into free space.

namespace DiskManagement {

using namespace Detail;
using Common::Format;

namespace {

template <typename Value>
std::string Word(std::string_view name, const std::optional<Value>& value) {
  return value ? " " + std::string(name) + "=" + Decimal(*value) : "";
}

std::string ApplyLine(const Context& asked, const std::optional<std::uint32_t>& result) {
  return "Apply code=" + Decimal(asked.Code) + Word("target", asked.TargetSpaceId) +
         Word("source", asked.SourceSpaceId) + Word("offset", asked.Offset) +
         Word("size", asked.Size) +
         (asked.FileSystemType ? " fs=" + Common::Utf16ToUtf8(*asked.FileSystemType) : "") +
         Word("result", result);
}

/// What a context asks of a volume beside its place, size and file system: its label (its file
/// system's `Label`, the volume's `HumanName` and the space's `DisplayName`), its letter and its
/// flags, each where asked.
void GiveAsked(Space& space, const Context& context) {
  if (!space.SpaceVolume)
    return;
  Volume& volume = *space.SpaceVolume;
  if (context.Label) {
    space.DisplayName = *context.Label;
    volume.HumanName = *context.Label;
    if (volume.VolumeFileSystem)
      volume.VolumeFileSystem->Label = *context.Label;
  }
  if (context.Letter)
    volume.Letter = Text(1, static_cast<char16_t>(*context.Letter));
  const auto flag = [](bool& field, const std::optional<bool>& asked) {
    if (asked)
      field = *asked;
  };
  flag(volume.IsActive, context.Active);
  flag(volume.IsPrimary, context.Primary);
  flag(volume.IsBoot, context.Boot);
  flag(volume.IsSystem, context.System);
}

/// A volume that a creation made, on the disk of `into`: empty, and nothing but what the context
/// asks (its place, size, file system, label, letter and flags), on the sectors of its disk, with
/// what the service alone can know taken from the answer within its bounds: the space's ID and
/// `MountStrid`, the bytes that it counts free up to its size, the volume's number, strid, GUID
/// (carried by no other volume), device path and whether it is primary where none is asked, and
/// its file system's block size (its count of blocks then its size in them), free blocks up to
/// that count and names for people. A bound broken is taken at the bound, so that the comparison
/// names the field and both values.
SpacePtr Created(const Computer& sent, const Computer& answered, const Space& placed,
                 const Space& into, std::uint64_t start, std::uint64_t size,
                 const Context& context) {
  const std::uint32_t disk = into.SubDisks.front()->DiskID;
  auto made = std::make_shared<Space>();
  made->ID = IdFor(&sent, placed);
  made->Size = size;
  made->SubDisks = {std::make_shared<SubDisk>(SubDisk{disk, start, size})};
  made->GroupID = placed.GroupID;
  made->PsType = into.PsType;
  made->IsPartOfComposite = into.IsPartOfComposite;
  made->FreeSpace = std::min(placed.FreeSpace, size);
  made->MountStrid = placed.MountStrid;
  const Volume& there = *placed.SpaceVolume;
  auto volume = std::make_shared<Volume>();
  volume->Number = there.Number;
  volume->Strid = there.Strid;
  volume->DevicePath = there.DevicePath;
  volume->TypeShort = there.TypeShort;
  volume->IsPrimary = there.IsPrimary;
  volume->SectorSize = there.SectorSize == 0 ? 0 : SectorSizeOf(sent, disk);
  bool shared = false;
  ForEachSpace(answered, [&](const SpacePtr& space, const DiskGroup&) {
    shared = shared || (space.get() != &placed && space->SpaceVolume &&
                        space->SpaceVolume->VolumeGuid == there.VolumeGuid);
  });
  if (!shared || there.VolumeGuid == Common::Guid{})
    volume->VolumeGuid = there.VolumeGuid;
  if (there.VolumeFileSystem) {
    const FileSystem& laid = *there.VolumeFileSystem;
    auto system = std::make_shared<FileSystem>();
    system->Size = size;
    system->BlockSize = BlockSizeOf(laid, size);
    system->BlockCount = system->BlockSize ? size / system->BlockSize : 0;
    system->FreeBlockCount = std::min(laid.FreeBlockCount, system->BlockCount);
    system->FSType = context.FileSystemType.value_or(laid.FSType);
    system->FSTypeHuman = laid.FSTypeHuman;
    volume->VolumeFileSystem = std::move(system);
  } else if (context.FileSystemType) {
    volume->VolumeFileSystem =
        std::make_shared<FileSystem>(FileSystem{.Size = size, .FSType = *context.FileSystemType});
  }
  made->SpaceVolume = std::move(volume);
  GiveAsked(*made, context);
  return made;
}

constexpr std::uint32_t CreateCode = 1;
constexpr std::uint32_t ReviseCode = 2;

/// What the context asked, and what the answer says of it, as the paths of Apply read them.
struct Applied {
  const View& Sent;
  const View& Answered;
  const Context& Asked;
  const std::optional<std::uint32_t>& Result;
  /// The space that the context names, in the view sent, and its first piece.
  std::uint32_t Into = 0;
  const SpacePtr& Named;
  SubDisk Place;
  /// The view expected, which the path lays its volume into, and the answer's target.
  Computer& Target;
  const Computer& Now;
};

/// The volume made takes the place of the space asked, and the disk's free room is what is left.
Expectation Lay(Expectation expected, const Applied& apply, SpacePtr made) {
  const std::uint32_t disk = apply.Place.DiskID;
  const Room taken = PiecesOf(*made, disk);
  if (ReplaceSpace(apply.Target, apply.Into, made)) {
    LayFreeRoom(apply.Target, *apply.Sent.Target, apply.Now, disk, PiecesOf(*apply.Named, disk),
                taken);
    Settle(apply.Target, apply.Now, disk);
  }
  return expected;
}

/// The file system of a volume put from a source: the one asked, else the source's.
void GiveFileSystemOfSource(Space& made, const Context& context, const Space* source,
                            const Space* placed) {
  if (context.FileSystemType)
    GiveFileSystem(made, *context.FileSystemType, placed);
  else if (const Text* system = FileSystemOf(source))
    GiveFileSystem(made, *system, placed);
}

/// A revision: the volume itself, under its strid, of the size, place and file system asked.
Expectation Revised(Expectation expected, const Applied& apply) {
  const Context& context = apply.Asked;
  const std::optional<std::uint32_t>& result = apply.Result;
  const std::uint32_t disk = apply.Place.DiskID;
  expected.PlanOptional = true;
  const Text& strid = apply.Named->SpaceVolume->Strid;
  Text broken;
  const SpacePtr placed = result ? ResultOf(apply.Answered, *result, broken) : nullptr;
  if (!broken.empty())
    return Broken(std::move(expected), broken);
  if (placed && placed->SpaceVolume->Strid != strid)
    return Broken(std::move(expected), Format(Msg::NewViewResultOther, *result,
                                              placed->SpaceVolume->Strid, apply.Into, strid));
  const SpacePtr there = VolumeOfStrid(&apply.Now, strid);
  if (context.Size && there && there->Size != *context.Size)
    return Broken(std::move(expected),
                  placed ? Format(Msg::NewViewResultSize, *result, there->Size, *context.Size)
                         : Format(Msg::NewViewVolumeSize, strid, there->Size, *context.Size));
  const Text* system = FileSystemOf(there.get());
  if (context.FileSystemType && placed && system && *system != *context.FileSystemType)
    return Broken(std::move(expected), Format(Msg::NewViewResultFileSystem, *result, *system));
  const SpacePtr revised = OneSpace(&apply.Target, apply.Into);
  if (!revised || revised->SubDisks.size() != 1)
    return expected;
  SubDisk& piece = *revised->SubDisks.front();
  if (context.Offset && there && there->SubDisks.size() == 1 && there->SubDisks.front() &&
      there->SubDisks.front()->DiskID == disk)
    piece.Start = there->SubDisks.front()->Start;
  if (context.Size) {
    piece.Size = *context.Size;
    Resize(*revised, *context.Size);
  }
  if (context.FileSystemType)
    GiveFileSystem(*revised, *context.FileSystemType, there.get());
  GiveAsked(*revised, context);
  LayFreeRoom(apply.Target, *apply.Sent.Target, apply.Now, disk, PiecesOf(*apply.Named, disk),
              PiecesOf(*revised, disk));
  Settle(apply.Target, apply.Now, disk);
  return expected;
}

/// Put over a volume: the volume keeps its strid, its place and its size but where one is asked.
Expectation PutOntoVolume(Expectation expected, const Applied& apply, const SpacePtr& placed,
                          const SpacePtr& source) {
  const Context& context = apply.Asked;
  const SpacePtr& asked = apply.Named;
  const Text& strid = placed->SpaceVolume->Strid;
  if (strid != asked->SpaceVolume->Strid)
    return Broken(std::move(expected), Format(Msg::NewViewResultOther, *apply.Result, strid,
                                              apply.Into, asked->SpaceVolume->Strid));
  SpacePtr made = Made(apply.Sent.Target.get(), placed, *asked, apply.Place.Start,
                       context.Size.value_or(asked->Size));
  if (!context.Size) {
    // A volume of several pieces keeps them all.
    made->SubDisks.clear();
    for (const auto& piece : asked->SubDisks)
      made->SubDisks.push_back(Copy(piece));
  }
  if (context.Code != CreateCode)
    GiveFileSystemOfSource(*made, context, source.get(), placed.get());
  return Lay(std::move(expected), apply, std::move(made));
}

/// What of a volume made in the free space asked breaks its bounds, if anything: it is a new
/// volume, of one piece inside that space.
Text OutsideFreeSpace(const Applied& apply, const Space& placed) {
  const Text& strid = placed.SpaceVolume->Strid;
  if (VolumeOfStrid(apply.Sent.Target.get(), strid))
    return Format(Msg::NewViewResultNotNew, *apply.Result, strid);
  const SubDisk& place = apply.Place;
  const SubDisk* piece = placed.SubDisks.size() == 1 ? placed.SubDisks.front().get() : nullptr;
  const std::uint64_t end = place.Start + place.Size;
  if (!piece || piece->DiskID != place.DiskID || piece->Start < place.Start || piece->Start > end ||
      piece->Size > end - piece->Start)
    return Format(Msg::NewViewResultOutside, *apply.Result, apply.Into, place.DiskID, place.Start,
                  end);
  return {};
}

/// A creation in the free space: a new volume inside it, at the offset asked, of the size asked,
/// or else of the size that the answer gives it.
Expectation CreatedInFreeSpace(Expectation expected, const Applied& apply, const SpacePtr& placed) {
  if (Text outside = OutsideFreeSpace(apply, *placed); !outside.empty())
    return Broken(std::move(expected), std::move(outside));
  const Context& context = apply.Asked;
  const SubDisk& piece = *placed->SubDisks.front();
  const std::uint64_t start = context.Offset ? apply.Place.Start + *context.Offset : piece.Start;
  const std::uint64_t size = context.Size.value_or(piece.Size);
  return Lay(std::move(expected), apply,
             Created(*apply.Sent.Target, apply.Now, *placed, *apply.Named, start, size, context));
}

/// A volume put from a source into the free space: a new volume inside it, where the answer puts
/// it, of the size asked, or else of the source's size as far as the room allows.
Expectation PutIntoFreeSpace(Expectation expected, const Applied& apply, const SpacePtr& placed,
                             const SpacePtr& source) {
  if (Text outside = OutsideFreeSpace(apply, *placed); !outside.empty())
    return Broken(std::move(expected), std::move(outside));
  const Context& context = apply.Asked;
  const SubDisk& piece = *placed->SubDisks.front();
  std::uint64_t size = piece.Size;
  if (context.Size)
    size = *context.Size;
  else if (source)
    size = std::min(source->Size, apply.Place.Size);
  SpacePtr made = Made(apply.Sent.Target.get(), placed, *apply.Named, piece.Start, size);
  GiveFileSystemOfSource(*made, context, source.get(), placed.get());
  if (source)
    HoldLaid(*made, *source, SectorSizeOf(*apply.Sent.Target, apply.Place.DiskID));
  return Lay(std::move(expected), apply, std::move(made));
}

}  // namespace

Expectation ExpectationOf(const View& sent, const View& answered, const PartitionPlan& change) {
  const Context& context = change.Asked;
  const std::optional<std::uint32_t>& result = change.Answered.ResultPartitionId;
  Expectation expected{.Asked = ChangeAsked(&sent, change), .Implied = CopyOf(sent)};
  // A context that names no space plans nothing.
  if (!context.TargetSpaceId)
    return expected;
  const std::uint32_t into = *context.TargetSpaceId;
  expected.Lines = {ApplyLine(context, result)};
  const SpacePtr asked = OneSpace(sent.Target.get(), into);
  if (!asked || asked->SubDisks.empty() || !asked->SubDisks.front() || !answered.Target)
    return expected;
  const Applied apply{.Sent = sent,
                      .Answered = answered,
                      .Asked = context,
                      .Result = result,
                      .Into = into,
                      .Named = asked,
                      .Place = *asked->SubDisks.front(),
                      .Target = *expected.Implied->Target,
                      .Now = *answered.Target};
  const bool revision =
      context.Code == ReviseCode || (context.Code != CreateCode && !context.SourceSpaceId);
  if (asked->SpaceVolume && revision)
    return Revised(std::move(expected), apply);

  // A volume made is answered with its space; one put there without it leaves the view as it
  // was, and its caller, which needs the space, refuses the answer.
  if (!result && context.Code == CreateCode)
    return Broken(std::move(expected), Format(Msg::NewViewNoResult));
  if (!result)
    return expected;
  Text broken;
  const SpacePtr placed = ResultOf(answered, *result, broken);
  if (!placed)
    return Broken(std::move(expected), broken);
  const SpacePtr source =
      context.SourceSpaceId
          ? OneSpace(sent.Source ? sent.Source.get() : sent.Target.get(), *context.SourceSpaceId)
          : nullptr;
  if (asked->SpaceVolume)
    return PutOntoVolume(std::move(expected), apply, placed, source);
  if (context.Code == CreateCode)
    return CreatedInFreeSpace(std::move(expected), apply, placed);
  return PutIntoFreeSpace(std::move(expected), apply, placed, source);
}

}  // namespace DiskManagement
