#include "tools/sample_service/sample_commands.h"

namespace Sample {

void Commands::On(const Common::Guid& command, Handler handler) {
  Handlers.insert_or_assign(command, std::move(handler));
}

const Commands::Handler* Commands::Find(const Common::Guid& command) const {
  const auto found = Handlers.find(command);
  return found == Handlers.end() ? nullptr : &found->second;
}

}  // namespace Sample
