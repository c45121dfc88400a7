#include "enterprise/command_line/options/volume_mount_point_option.h"

#include "core/common/format.h"
#include "enterprise/command_line/utils/error_codes.h"
#include "messages/options.h"
#include "messages/parameters.h"

namespace CommandLine {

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
