#pragma once

#include "base/common/shown_value.h"

namespace CommandLine {

/// A pattern of disks or volumes as the disk manager is sent it, beside what the line shows of it.
/// A refusal of what the disk manager answered quotes the shown form, never the pattern as sent:
/// a pattern typed with a secret's name inside (`x--password=pw`) shows as the line shows it.
struct AskedPattern {
  /// What the request carries, and what the answer is held to.
  Common::TypedText Sent;
  /// What a message quotes of it.
  Common::ShownValue Shown;
};

}  // namespace CommandLine
