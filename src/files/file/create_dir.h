#pragma once

#include <optional>

#include "files/file/dir.h"

/// Makes sure that `dir` exists, creating it and each missing ancestor with `rights`. A level that
/// exists already, or that someone else creates meanwhile, is no error; something other than a
/// directory (or a link to one) in its place is. The error state of `dir` is left clean.
[[nodiscard]] Common::Error CreateDirRecursive(rio_dir& dir,
                                               std::optional<access_rights> rights = {});
