#pragma once

#include "base/common/guid.h"
#include "framework/host_api/option_source.h"

namespace CommandLine {

/// Reads "--id=<GUID>". Throws Code::MissingId without it, and refuses a malformed one.
Common::Guid GetID(OptionSource& source);

/// The options of a command that takes nothing else.
struct IdOptions {
  explicit IdOptions(OptionSource& source) : Id(GetID(source)) {}

  Common::Guid Id;
};

}  // namespace CommandLine
