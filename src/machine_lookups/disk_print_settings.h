#pragma once

#include <string>
#include <vector>

#include "framework/utils/size.h"

namespace CommandLine {

/// How a listing shows disks and volumes.
struct DiskPrintSettings {
  Utils::SizeMeasureUnit SizeUnit = Utils::SizeMeasureUnit::Megabytes;
  Utils::SizeMeasureUnit StartUnit = Utils::SizeMeasureUnit::Megabytes;
  /// Volumes are named by the numbers of the operating system, or else counted on their disk.
  bool OssNumbers = true;
  /// No rows for free space.
  bool FullVolumes = false;
  /// The keys of the columns, in their order.
  std::vector<std::string> Columns = {"number", "partition", "flags", "start",
                                      "size",   "type",      "guid"};
};

}  // namespace CommandLine
