#pragma once

#include <string>

#include "domains/disk_new_view/expectation.h"

// The plan that a view answered carries: the plan sent, followed by the change's own lines.

namespace DiskManagement::Detail {

/// Throws Code::NewViewContradicted, naming the change, unless the plan answered is the plan sent
/// followed by the lines expected, byte for byte.
void RequirePlan(const View& sent, const View& answered, const Expectation& expected);

/// A line as a refusal shows it: quoted, or "nothing" where there is none.
std::u16string Quoted(const std::string* line);

}  // namespace DiskManagement::Detail
