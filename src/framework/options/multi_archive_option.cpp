#include "framework/options/multi_archive_option.h"

namespace CommandLine {

bool MultiArchiveOption::Consume(const CommandOption& option) {
  ArchiveOption& current = Archives.back();
  if (current.Consume(option))
    return true;
  // A general option, such as --output, ends no archive: the --arc after it is still its own.
  if (option.IsGeneral() || !current.GetLocationOption().GetLocation())
    return false;
  return Archives.emplace_back().Consume(option);
}

}  // namespace CommandLine
