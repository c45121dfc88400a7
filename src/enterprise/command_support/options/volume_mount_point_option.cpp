#include "enterprise/command_support/options/volume_mount_point_option.h"

#include <algorithm>

#include "core/common/format.h"
#include "enterprise/command_support/utils/error_codes.h"
#include "messages/options.h"
#include "messages/parameters.h"

namespace CommandLine {
namespace {

/// "E" or "E:", in either case.
bool IsDriveLetter(std::u16string_view letter) {
  const auto isLetter = [](char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
  };
  return (letter.size() == 1 || (letter.size() == 2 && letter[1] == u':')) && isLetter(letter[0]);
}

/// Whether the absolute path comes to the root once "." and ".." are taken out, as the system
/// reads them: ".." goes up a level, and at the root stays there.
bool NamesTheRoot(std::u16string_view path) {
  std::size_t depth = 0;
  while (!path.empty()) {
    const std::size_t end = std::min(path.find(u'/'), path.size());
    const std::u16string_view name = path.substr(0, end);
    if (name == u"..")
      depth -= depth > 0 ? 1 : 0;
    else if (!name.empty() && name != u".")
      ++depth;
    path.remove_prefix(std::min(end + 1, path.size()));
  }
  return depth == 0;
}

}  // namespace

using Common::Error;

void VolumeMountPointOption::Validate() const {
  if (!Volumes.IsGiven())
    throw Error(Code::MissingArgument, Format(Msg::ParameterNotProvided, Volumes.GetName()));
  if (Letters.IsGiven() && Paths.IsGiven()) {
    throw Error(Code::InvalidArgument,
                Format(Msg::ParametersExclusive, Letters.GetName(), Paths.GetName()));
  }
  if (GetPlaces().ValueOr({}).size() > Volumes.Value().size()) {
    const auto names = Common::Format(u"{0}, {1}", GetPlaces().GetName(), Volumes.GetName());
    throw Error(Code::ValueCountsDiffer, Format(Msg::ValueCountsDiffer, names));
  }
  // What the mount service would otherwise take in a folder of its own, or mount over the system.
  for (const std::u16string& letter : Letters.ValueOr({})) {
    if (!letter.empty() && !IsDriveLetter(letter))
      throw Error(Code::InvalidValue,
                  Format(Msg::ValueInvalidForParameter, letter, Letters.GetName()));
  }
  for (const std::u16string& path : Paths.ValueOr({})) {
    if (!path.empty() && !path.starts_with(u'/'))
      throw Error(Code::InvalidValue, Format(Msg::PathNotAbsolute, path, Paths.GetName()));
    if (!path.empty() && NamesTheRoot(path))
      throw Error(Code::InvalidValue, Format(Msg::ValueInvalidForParameter, path, Paths.GetName()));
  }
}

std::vector<VolumeMountPoint> VolumeMountPointOption::GetMountPoints() const {
  const std::vector<VolumeVariant>& volumes = Volumes.Value();
  std::vector<std::u16string> places = GetPlaces().ValueOr({});
  places.resize(volumes.size());

  std::vector<VolumeMountPoint> mountPoints;
  mountPoints.reserve(volumes.size());
  for (std::size_t i = 0; i < volumes.size(); ++i)
    mountPoints.push_back({volumes[i], places[i]});
  return mountPoints;
}

}  // namespace CommandLine
