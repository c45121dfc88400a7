#include "tools/sample_service/sample_commands.h"

namespace Sample {

void MessageHandlers::On(const Common::Guid& command, Handler handler) {
  Handlers.insert_or_assign(command, std::move(handler));
}

const MessageHandlers::Handler* MessageHandlers::Find(const Common::Guid& command) const {
  const auto found = Handlers.find(command);
  return found == Handlers.end() ? nullptr : &found->second;
}

}  // namespace Sample
