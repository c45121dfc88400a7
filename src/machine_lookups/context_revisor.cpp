#include "machine_lookups/context_revisor.h"

namespace CommandLine {

void ContextRevisor::SetIfListed(const std::optional<std::set<std::u16string>>& possible,
                                 std::u16string_view fileSystem, DiskManagement::Context& context) {
  if (!possible)
    return;
  const auto listed = possible->find(std::u16string(fileSystem));
  if (listed != possible->end())
    context.FileSystemType = *listed;
}

}  // namespace CommandLine
