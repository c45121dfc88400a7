#pragma once

#include "framework/options/composite_option.h"
#include "framework/options/trivial_option.h"
#include "framework/options/value_options.h"

namespace CommandLine {

/// What a disk backup takes: "[--disk=...] [--volume=...]", in this order.
class DiskBackupSourceOption final : public AlternativeCompositeOption {
public:
  DiskBackupSourceOption() { Add(Disks, Volumes); }

  const std::optional<std::vector<Common::TypedText>>& GetDisks() const { return Disks.Optional(); }
  const std::optional<std::vector<Common::TypedText>>& GetVolumes() const {
    return Volumes.Optional();
  }
  /// Their disk or volume `index` as a message quotes it.
  Common::ShownValue ShowDisk(std::size_t index) const { return Disks.ShownAt(index); }
  Common::ShownValue ShowVolume(std::size_t index) const { return Volumes.ShownAt(index); }
  /// Their disks and volumes, each as typed beside what the line shows of it; none where the
  /// option was not given.
  std::optional<std::vector<Common::TypedValue>> TypedDisks() const { return Disks.TypedValues(); }
  std::optional<std::vector<Common::TypedValue>> TypedVolumes() const {
    return Volumes.TypedValues();
  }

private:
  DiskPatternListOption Disks{"disk"};
  VolumePatternListOption Volumes{"volume"};
};

}  // namespace CommandLine
