#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "framework/options/location_option.h"
#include "framework/options/value_options.h"
#include "types/migration_restore.h"

// The records in which the migration service takes the disk options of a recovery onto a virtual
// machine, made from the options as they were given.

namespace CommandLine {

using VolumeVariantList =
    std::shared_ptr<std::optional<std::vector<MigrationManagement::VolumeVariant>>>;

/// One record for each volume, in order; the list is there even when it is empty. Throws
/// Code::OptionalIsNull if the option was not given.
VolumeVariantList MakeVolumeVariants(const VolumeListOption& volumes);

/// The size and its unit as typed. Throws Code::OptionalIsNull if the option was not given.
MigrationManagement::DiskSize MakeDiskSize(const SizeOption& size);

/// The location and its account; empty texts for what was not given.
MigrationManagement::LocationOptions MakeLocationOptions(const LocationOption& location);

}  // namespace CommandLine
