#include <algorithm>
#include <optional>
#include <string>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "domains/disk_new_view/change_asked.h"
#include "domains/disk_new_view/change_expectation.h"
#include "domains/disk_new_view/disk_reckoning.h"
#include "domains/disk_new_view/room_and_pieces.h"
#include "domains/disk_new_view/service_choices.h"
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

/// A volume that a creation made, `piece` of the disk of the free space `into`: empty, and
/// nothing but what the context asks (its place, size, file system, label, letter and flags); the
/// rest is the service's (Creation), which the caller takes from the answer: whether it has a file
/// system at all where `systemChosen`.
SpacePtr Created(const Space& placed, const Space& into, std::uint32_t id, const SubDisk& piece,
                 bool systemChosen) {
  auto made = std::make_shared<Space>(Space{.ID = id,
                                            .Size = piece.Size,
                                            .SubDisks = {std::make_shared<SubDisk>(piece)},
                                            .PsType = into.PsType,
                                            .IsPartOfComposite = into.IsPartOfComposite});
  made->SpaceVolume = std::make_shared<Volume>();
  // A file system where one is asked; else whether it lays one, and of which kind, is the
  // service's.
  if (!systemChosen || placed.SpaceVolume->VolumeFileSystem)
    made->SpaceVolume->VolumeFileSystem =
        std::make_shared<FileSystem>(FileSystem{.Size = piece.Size});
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

/// What the context asked, which opens or closes the choices; `laidSystem` where the file system
/// asked is laid on a volume that had none.
Circumstances AskedOf(const Context& context, bool laidSystem = false) {
  return {.FileSystemAsked = context.FileSystemType.has_value(),
          .FileSystemLaid = laidSystem,
          .OffsetAsked = context.Offset.has_value(),
          .SizeAsked = context.Size.has_value()};
}

// What each path of Apply leaves to the service, in the order that the hold takes them, and
// the bounds of the layout that it leaves beside them.

/// A revision: the names for people of the file system asked, and the blocks of one that it lays on
/// a volume that had none.
constexpr Choice Revision[] = {
    {Chosen::BlockSize, Bound::PowerOfTwo, When::FileSystemLaid},
    {Chosen::FreeBlockCount, Bound::UpToBlockCount, When::FileSystemLaid},
    {Chosen::FSTypeHuman, Bound::Any, When::FileSystemAsked},
    {Chosen::TypeShort, Bound::Any, When::FileSystemAsked},
    {Chosen::FreeRoom, Bound::CoversTheRoom}};
/// A put onto a volume: the target volume with the source's content.
constexpr Choice Onto[] = {{Chosen::FreeSpace, Bound::FreeBlocks},
                           {Chosen::BlockSize, Bound::PowerOfTwo},
                           {Chosen::FreeBlockCount, Bound::UpToBlockCount},
                           {Chosen::FSTypeHuman, Bound::Any, When::FileSystemAsked},
                           {Chosen::TypeShort, Bound::Any, When::FileSystemAsked},
                           {Chosen::FreeRoom, Bound::CoversTheRoom}};
/// A creation: a new volume, of nothing but what the context asks.
constexpr Choice Creation[] = {{Chosen::MountStrid, Bound::OwnOrEmpty},
                               {Chosen::FreeSpace, Bound::FreeBlocks},
                               {Chosen::Strid, Bound::OwnName},
                               {Chosen::VolumeGuid, Bound::OwnOrEmpty},
                               {Chosen::DevicePath, Bound::OwnOrEmpty},
                               {Chosen::DeviceName, Bound::OwnOrEmpty},
                               {Chosen::Number, Bound::OwnOnItsDisk},
                               {Chosen::IsPrimary, Bound::Any},
                               {Chosen::SectorSize, Bound::DiskSectorOrNone},
                               {Chosen::TypeShort, Bound::Any},
                               {Chosen::BlockSize, Bound::PowerOfTwo},
                               {Chosen::FreeBlockCount, Bound::UpToBlockCount},
                               {Chosen::FSTypeHuman, Bound::Any},
                               {Chosen::FSType, Bound::Any, When::NoFileSystemAsked},
                               {Chosen::ID, Bound::OwnNumber},
                               {Chosen::Start, Bound::InsideItsRoom, When::NoOffsetAsked},
                               {Chosen::Size, Bound::InsideItsRoom, When::NoSizeAsked},
                               {Chosen::FileSystem, Bound::Any, When::NoFileSystemAsked},
                               {Chosen::FreeRoom, Bound::CoversTheRoom}};
/// A put into a free space: the source's volume under a new identity.
constexpr Choice Into[] = {{Chosen::MountStrid, Bound::OwnOrEmpty},
                           {Chosen::FreeSpace, Bound::FreeBlocks},
                           {Chosen::Strid, Bound::OwnName},
                           {Chosen::VolumeGuid, Bound::OwnOrEmpty},
                           {Chosen::DevicePath, Bound::OwnOrEmpty},
                           {Chosen::DeviceName, Bound::OwnOrEmpty},
                           {Chosen::Number, Bound::OwnOnItsDisk},
                           {Chosen::SectorSize, Bound::DiskSectorOrNone},
                           {Chosen::BlockSize, Bound::PowerOfTwo},
                           {Chosen::FreeBlockCount, Bound::UpToBlockCount},
                           {Chosen::FSTypeHuman, Bound::Any, When::FileSystemAsked},
                           {Chosen::TypeShort, Bound::Any, When::FileSystemAsked},
                           {Chosen::ID, Bound::OwnNumber},
                           {Chosen::Start, Bound::InsideItsRoom, When::NoOffsetAsked},
                           {Chosen::FreeRoom, Bound::CoversTheRoom}};

/// Where a creation or a put into a free space may lay its volume (InsideItsRoom): a volume new
/// to the view sent, of one piece inside the free space asked. That it lies over no other space,
/// and on whole sectors of its disk, the validity of the view answered holds. Returns what a
/// refusal says of the first bound that the answer breaks, else nothing.
Text OutsideItsRoom(const Applied& apply, const Space& placed) {
  const Text& strid = placed.SpaceVolume->Strid;
  if (VolumeOfStrid(apply.Sent.Target.get(), strid))
    return Format(Msg::NewViewResultNotNew, *apply.Result, strid);
  const SubDisk& place = apply.Place;
  const SubDisk* piece = placed.SubDisks.size() == 1 ? placed.SubDisks.front().get() : nullptr;
  const std::uint64_t end = place.Start + place.Size;
  if (!piece || piece->DiskID != place.DiskID || piece->Start < place.Start || piece->Start > end ||
      piece->Size > end - piece->Start)
    return Format(Msg::NewViewResultOutside, *apply.Result, apply.Into, place.DiskID, place.Start,
                  end, FirstPieceOf(placed));
  return {};
}

/// Where the service's choices for the volume that the answer lays in `placed` are measured.
ChoiceScope ScopeOf(const Applied& apply, const Space& placed, bool laidNew,
                    bool laidSystem = false) {
  return {.Sent = *apply.Sent.Target,
          .Answered = apply.Now,
          .Answer = placed,
          .Disk = apply.Place.DiskID,
          .SectorSize = SectorSizeOf(*apply.Sent.Target, apply.Place.DiskID),
          .New = laidNew,
          .Asked = AskedOf(apply.Asked, laidSystem)};
}

/// The start that a revision's offset names: that many bytes from the start of the free space
/// that ends where the volume starts on its disk in the view sent, else from the volume's own.
std::uint64_t OffsetFrom(const Computer& sent, const SubDisk& volume) {
  const SubDisk* free = FreePieceInFront(sent, volume);
  return free ? free->Start : volume.Start;
}

/// The volume made takes the place of the space asked, and the free room of each disk under the
/// space asked (a spanned volume lies on several) is what is left, split as the path's `choices`
/// allow.
Expectation Lay(Expectation expected, const Applied& apply, SpacePtr made,
                std::span<const Choice> choices) {
  std::vector<std::uint32_t> disks = DisksUnder(*apply.Named);
  if (std::ranges::find(disks, apply.Place.DiskID) == disks.end())
    disks.push_back(apply.Place.DiskID);
  std::vector<Room> taken;
  for (const std::uint32_t disk : disks)
    taken.push_back(PiecesOf(*made, disk));
  if (ReplaceSpace(apply.Target, apply.Into, made)) {
    for (std::size_t i = 0; i < disks.size(); ++i) {
      LayFreeRoom(apply.Target, *apply.Sent.Target, apply.Now, disks[i],
                  PiecesOf(*apply.Named, disks[i]), taken[i], choices);
      Settle(apply.Target, apply.Now, disks[i]);
    }
  }
  return expected;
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
  // A file system keeps what it holds: a volume shrunk below the bytes that its file system uses,
  // with no new file system asked, cannot be, and the change should have failed.
  if (const std::uint64_t used = UsedBytes(*apply.Named); context.Size && !context.FileSystemType &&
                                                          FileSystemOf(apply.Named.get()) &&
                                                          *context.Size < used)
    return Broken(std::move(expected),
                  Format(Msg::NewViewRevisedBelowUsed, apply.Into, strid, *context.Size, used));
  const Text* system = FileSystemOf(there.get());
  if (context.FileSystemType && placed && system && *system != *context.FileSystemType)
    return Broken(std::move(expected), Format(Msg::NewViewResultFileSystem, *result, *system));
  const SpacePtr revised = OneSpace(&apply.Target, apply.Into);
  if (!revised || revised->SubDisks.size() != 1)
    return expected;
  SubDisk& piece = *revised->SubDisks.front();
  // Where an offset is asked, it says where the volume starts.
  if (context.Offset)
    piece.Start = OffsetFrom(*apply.Sent.Target, apply.Place) + *context.Offset;
  if (context.Size) {
    piece.Size = *context.Size;
    Resize(*revised, *context.Size);
  }
  if (context.FileSystemType && there) {
    const bool laid = GiveFileSystem(*revised, *context.FileSystemType);
    if (Text out = TakeChoices(Revision, *revised, ScopeOf(apply, *there, false, laid));
        !out.empty())
      return Broken(std::move(expected), std::move(out));
  }
  GiveAsked(*revised, context);
  LayFreeRoom(apply.Target, *apply.Sent.Target, apply.Now, disk, PiecesOf(*apply.Named, disk),
              PiecesOf(*revised, disk), Revision);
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
  // The volume where it is, under its names, holding the source's content; where an offset is
  // asked, it starts there, as a revision does.
  SpacePtr made = PutOnto(*asked, *source, context.Size, context.FileSystemType);
  made->ID = IdFor(apply.Sent.Target.get(), *placed);
  // Of the size asked, else of the target's, it holds what its source uses, or the change should
  // have failed.
  if (const std::uint64_t used = UsedBytes(*source); made->Size < used)
    return Broken(std::move(expected),
                  Format(Msg::NewViewLaidBelowUsed, *apply.Result, strid, placed->Size, used,
                         context.Size ? Format(Msg::NewViewAskedBelowUsed, *context.Size)
                                      : Format(Msg::NewViewTargetBelowUsed, made->Size)));
  if (context.Offset && made->SubDisks.size() == 1 && made->SubDisks.front())
    made->SubDisks.front()->Start = OffsetFrom(*apply.Sent.Target, apply.Place) + *context.Offset;
  if (Text out = TakeChoices(Onto, *made, ScopeOf(apply, *placed, false)); !out.empty())
    return Broken(std::move(expected), std::move(out));
  GiveAsked(*made, context);
  return Lay(std::move(expected), apply, std::move(made), Onto);
}

/// A creation in the free space: a new volume inside it, at the offset asked, of the size asked,
/// or else of the size that the answer gives it.
Expectation CreatedInFreeSpace(Expectation expected, const Applied& apply, const SpacePtr& placed) {
  if (Text outside = OutsideItsRoom(apply, *placed); !outside.empty())
    return Broken(std::move(expected), std::move(outside));
  const Context& context = apply.Asked;
  const SubDisk& piece = *placed->SubDisks.front();
  const Circumstances asked = AskedOf(context);
  const SubDisk laid{.DiskID = apply.Place.DiskID,
                     .Start = Leaves(Creation, Chosen::Start, asked)
                                  ? piece.Start
                                  : apply.Place.Start + *context.Offset,
                     .Size = Leaves(Creation, Chosen::Size, asked) ? piece.Size : *context.Size};
  SpacePtr made = Created(*placed, *apply.Named, IdFor(apply.Sent.Target.get(), *placed), laid,
                          Leaves(Creation, Chosen::FileSystem, asked));
  if (Text out = TakeChoices(Creation, *made, ScopeOf(apply, *placed, true)); !out.empty())
    return Broken(std::move(expected), std::move(out));
  if (context.FileSystemType && made->SpaceVolume->VolumeFileSystem)
    made->SpaceVolume->VolumeFileSystem->FSType = *context.FileSystemType;
  GiveAsked(*made, context);
  return Lay(std::move(expected), apply, std::move(made), Creation);
}

/// A volume put from a source into the free space: a new volume inside it, where the answer puts
/// it, of the size asked, or else of the source's size as far as the room allows.
Expectation PutIntoFreeSpace(Expectation expected, const Applied& apply, const SpacePtr& placed,
                             const SpacePtr& source) {
  if (Text outside = OutsideItsRoom(apply, *placed); !outside.empty())
    return Broken(std::move(expected), std::move(outside));
  const Context& context = apply.Asked;
  const SubDisk& piece = *placed->SubDisks.front();
  // At the offset asked, of the size asked, else of the source's as far as the room goes.
  const std::uint64_t offset = std::min(context.Offset.value_or(0), apply.Place.Size);
  const std::uint64_t room = apply.Place.Size - offset;
  const Space& from = *source;
  const SubDisk laid{.DiskID = apply.Place.DiskID,
                     .Start = Leaves(Into, Chosen::Start, AskedOf(context))
                                  ? piece.Start
                                  : apply.Place.Start + offset,
                     .Size = context.Size.value_or(std::min(from.Size, room))};
  // Of the size asked, else of the room's, it holds what its source uses, or the change should
  // have failed.
  if (const std::uint64_t used = UsedBytes(from); laid.Size < used)
    return Broken(std::move(expected),
                  Format(Msg::NewViewLaidBelowUsed, *apply.Result, placed->SpaceVolume->Strid,
                         piece.Size, used,
                         context.Size ? Format(Msg::NewViewAskedBelowUsed, *context.Size)
                                      : Format(Msg::NewViewRoomBelowUsed, room)));
  SpacePtr made = PutInto(*apply.Named, from, IdFor(apply.Sent.Target.get(), *placed), laid,
                          context.FileSystemType);
  if (Text out = TakeChoices(Into, *made, ScopeOf(apply, *placed, true)); !out.empty())
    return Broken(std::move(expected), std::move(out));
  GiveAsked(*made, context);
  return Lay(std::move(expected), apply, std::move(made), Into);
}

}  // namespace

namespace Detail {
const std::span<const Choice> RevisionChoices = Revision;
const std::span<const Choice> CreationChoices = Creation;
const std::span<const Choice> OntoChoices = Onto;
const std::span<const Choice> IntoChoices = Into;
}  // namespace Detail

Expectation ExpectationOf(const View& sent, const View& answered, const PartitionPlan& change) {
  const Context& context = change.Asked;
  const std::optional<std::uint32_t>& result = change.Answered.ResultPartitionId;
  Expectation expected{.Asked = ChangeAsked(&sent, change), .Implied = CopyOf(sent)};
  // A context that names no space plans nothing.
  if (!context.TargetSpaceId)
    return expected;
  const std::uint32_t into = *context.TargetSpaceId;
  expected.Lines = {ApplyLine(context, result)};
  // The context names its source by its number in the view sent, whatever the answer numbers.
  if (const auto& source = change.Answered.SourceSpaceId; source && source != context.SourceSpaceId)
    return Broken(std::move(expected),
                  Format(Msg::NewViewAppliedSourceOther, *source,
                         context.SourceSpaceId ? Format(u"{0}", *context.SourceSpaceId)
                                               : Format(Msg::NewViewValueNone)));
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

  // A volume made or put is answered with its space, which every caller goes on from: without it
  // the result is missing, whatever the view answered.
  if (!result)
    return Broken(std::move(expected), Format(Msg::NewViewNoResult));
  Text broken;
  const SpacePtr placed = ResultOf(answered, *result, broken);
  if (!placed)
    return Broken(std::move(expected), broken);
  // What is put is the source's content: a source that the view sent does not hold leaves
  // nothing to hold the volume to. A creation has none.
  Text held;
  const SpacePtr source = SourceIn(sent, context.SourceSpaceId, held);
  if (!source && context.Code != CreateCode)
    return Broken(
        std::move(expected),
        Format(Msg::NewViewSourceNotFound, Format(Msg::NewViewPutContext), *result,
               context.SourceSpaceId ? Decimal(*context.SourceSpaceId) : std::string("nothing"),
               held));
  if (asked->SpaceVolume)
    return PutOntoVolume(std::move(expected), apply, placed, source);
  if (context.Code == CreateCode)
    return CreatedInFreeSpace(std::move(expected), apply, placed);
  return PutIntoFreeSpace(std::move(expected), apply, placed, source);
}

}  // namespace DiskManagement
