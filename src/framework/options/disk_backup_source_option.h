#pragma once

#include "framework/options/composite_option.h"
#include "framework/options/trivial_option.h"
#include "framework/options/value_options.h"

namespace CommandLine {

/// What a disk backup takes: "[--disk=...] [--volume=...]", in this order.
class DiskBackupSourceOption final : public AlternativeCompositeOption {
public:
  DiskBackupSourceOption() { Add(Disks, Volumes); }

  const std::optional<std::vector<std::u16string>>& GetDisks() const { return Disks.Optional(); }
  const std::optional<std::vector<std::u16string>>& GetVolumes() const {
    return Volumes.Optional();
  }
  /// A disk or a volume of theirs as a message quotes it (OptionConsumerBase::Show).
  std::u16string ShowDisk(std::u16string_view disk) const { return Disks.Show(disk); }
  std::u16string ShowVolume(std::u16string_view volume) const { return Volumes.Show(volume); }

private:
  DiskPatternListOption Disks{"disk"};
  VolumePatternListOption Volumes{"volume"};
};

}  // namespace CommandLine
