/*
 * Pairs volumes with mount places by their position in two lists. Validate checks the lists
 * against each other and then the places one by one; GetMountPoints repeats none of those checks
 * except that volumes must be given, so Validate has to run first. Both bring places to one form
 * through MountPlace, so duplicates are judged on the texts that are sent.
 */
#include "framework/options/volume_mount_point_option.h"

#include <algorithm>
#include <functional>
#include <span>
#include <vector>

#include "base/common/format.h"
#include "framework/utils/backup_paths.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/named_once.h"
#include "messages/options.h"
#include "messages/parameters.h"

namespace CommandLine {
namespace {

/// "E" or "E:", in either case.
bool IsDriveLetter(std::u16string_view letter) {
  const auto isLetter = [](char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
  };
  // The length is tested before any character is read, so an empty text is simply no drive letter.
  return (letter.size() == 1 || (letter.size() == 2 && letter[1] == u':')) && isLetter(letter[0]);
}

/// The absolute path as the system reads it: "/mnt//a/../b/." is "/mnt/b", and ".." at the root
/// stays there.
std::u16string ReadAsTheSystemDoes(std::u16string_view path) {
  return u"/" + Utils::ReadPathNames(path);
}

// Compares the path as resolved, so "/mnt/.." counts as the root just as "/" does.
bool NamesTheRoot(std::u16string_view path) {
  return ReadAsTheSystemDoes(path) == u"/";
}

/// Two volumes must not be put in one place, however its name is spelt. The refusal names both
/// spellings, as written.
void RefuseOnePlaceTwice(const TextListOption& option) {
  const std::vector<Common::TypedText> typed = option.ValueOr({});
  std::vector<std::u16string> places;
  std::vector<std::u16string> shown;
  // Both lists are filled in step: places[i] is what is compared, and shown[i] is how a message
  // quotes that same value.
  for (std::size_t index = 0; index < typed.size(); ++index) {
    places.push_back(MountPlace(typed[index].Typed()));
    shown.push_back(option.ShownAt(index).GetText());
  }
  RequireNamedOnce(Msg::MountPlaceNamedTwice, option.GetName(), shown,
                   std::span<const std::u16string>(places), std::equal_to{});
}

}  // namespace

using Common::Error;

std::u16string MountPlace(std::u16string_view typed) {
  if (IsDriveLetter(typed)) {
    const char16_t drive = typed.front();
    // For 'e' this is 101 - 97 + 65 = 69, which is 'E'. A capital stays as it is, and the colon is
    // added whether or not it was typed.
    return {static_cast<char16_t>(drive >= u'a' ? drive - u'a' + u'A' : drive), u':'};
  }
  if (typed.starts_with(u'/'))
    return ReadAsTheSystemDoes(typed);
  return std::u16string(typed);
}

void VolumeMountPointOption::Validate() const {
  if (!Volumes.IsGiven())
    throw Error(Code::MissingArgument, Format(Msg::ParameterNotProvided, Volumes.GetName()));
  // This has to be refused because GetPlaces returns the letters whenever they are given, and the
  // paths would be dropped silently.
  if (Letters.IsGiven() && Paths.IsGiven()) {
    throw Error(Code::InvalidArgument,
                Format(Msg::ParametersExclusive, Letters.GetName(), Paths.GetName()));
  }
  // Fewer places than volumes are fine: one letter for three volumes passes, and two letters for
  // one volume do not. Volumes.Value() cannot throw here, since the first check has passed.
  if (GetPlaces().ValueOr({}).size() > Volumes.Value().size()) {
    const auto names = Common::Format(u"{0}, {1}", GetPlaces().GetName(), Volumes.GetName());
    throw Error(Code::ValueCountsDiffer, Format(Msg::ValueCountsDiffer, names));
  }
  // What the mount service would otherwise take in a folder of its own, or mount over the system.
  const std::vector<Common::TypedText> letters = Letters.ValueOr({});
  for (std::size_t index = 0; index < letters.size(); ++index) {
    if (!letters[index].empty() && !IsDriveLetter(letters[index].Typed()))
      throw Error(Code::InvalidValue,
                  Format(Msg::ValueInvalidForParameter, Letters.ShownAt(index), Letters.GetName()));
  }
  const std::vector<Common::TypedText> paths = Paths.ValueOr({});
  for (std::size_t index = 0; index < paths.size(); ++index) {
    const std::u16string& path = paths[index].Typed();
    if (!path.empty() && !path.starts_with(u'/'))
      throw Error(Code::InvalidValue,
                  Format(Msg::PathNotAbsolute, Paths.ShownAt(index), Paths.GetName()));
    // The path is known to be absolute by now. ReadAsTheSystemDoes puts a slash in front of any
    // text, so a relative path would be misread as an absolute one.
    if (!path.empty() && NamesTheRoot(path))
      throw Error(Code::InvalidValue,
                  Format(Msg::ValueInvalidForParameter, Paths.ShownAt(index), Paths.GetName()));
  }
  // At most one of the two lists was given, so letters need no comparison with paths.
  RefuseOnePlaceTwice(Letters);
  RefuseOnePlaceTwice(Paths);
}

std::vector<VolumeMountPoint> VolumeMountPointOption::GetMountPoints() const {
  const std::vector<VolumeVariant>& volumes = Volumes.Value();
  std::vector<std::u16string> places;
  for (const Common::TypedText& place : GetPlaces().ValueOr({}))
    places.push_back(place.empty() ? place.Typed() : MountPlace(place.Typed()));
  // Volumes beyond the last place get an empty one, so places[i] exists for each volume below.
  // With three volumes and the letter "e", the places are "E:" and two empty texts.
  places.resize(volumes.size());

  std::vector<VolumeMountPoint> mountPoints;
  mountPoints.reserve(volumes.size());
  for (std::size_t i = 0; i < volumes.size(); ++i)
    mountPoints.push_back({volumes[i], places[i]});
  return mountPoints;
}

}  // namespace CommandLine
