#pragma once

#include "files/uri/uri.h"

namespace CommandLine {

/// The location of a machine's secure zone: "velt:/hsz".
Common::Uri MakeHszLocationUri();

}  // namespace CommandLine
