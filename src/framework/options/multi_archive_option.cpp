#include "framework/options/multi_archive_option.h"

namespace CommandLine {

bool MultiArchiveOption::Consume(const CommandOption& option) {
  ArchiveOption& current = Archives.back();
  if (current.Consume(option))
    return true;
  if (!current.GetLocationOption().GetLocation())
    return false;
  return Archives.emplace_back().Consume(option);
}

}  // namespace CommandLine
