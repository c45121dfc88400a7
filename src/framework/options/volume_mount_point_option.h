#pragma once

#include "framework/options/composite_option.h"
#include "framework/options/value_options.h"

namespace CommandLine {

struct VolumeMountPoint {
  VolumeVariant Volume;
  /// A drive letter or a path, as MountPlace reads it; empty when the volume was given none.
  std::u16string MountPoint;
};

/// The one form of a place to mount at, in which it is compared and sent, so that the mount
/// service sees one place under one name: a drive letter in either case, with or without its
/// colon, as "E:"; an absolute path as the system reads it, "." and ".." taken out and one slash
/// between two names ("/mnt//a/../b/." is "/mnt/b"); anything else as it stands.
std::u16string MountPlace(std::u16string_view typed);

/// "--volume=...", with either "--letter=..." or "--mount_point=..." for the first of the volumes.
class VolumeMountPointOption final : public UnorderedCompositeOption {
public:
  VolumeMountPointOption() { Add(Letters, Paths, Volumes); }

  /// Throws without volumes, for both letters and paths, for more of them than volumes, for a
  /// letter that is no drive letter ("E" or "E:"), and for a path that is not absolute or is the
  /// root. An empty one leaves the choice to the service.
  void Validate() const;
  /// One for each volume, in the order written.
  std::vector<VolumeMountPoint> GetMountPoints() const;
  /// Of the volumes' option, for messages.
  std::string_view GetVolumeName() const { return Volumes.GetName(); }

private:
  const TextListOption& GetPlaces() const { return Letters.IsGiven() ? Letters : Paths; }

  TextListOption Letters{"letter"};
  TextListOption Paths{"mount_point"};
  VolumeListOption Volumes{"volume"};
};

}  // namespace CommandLine
