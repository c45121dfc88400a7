#pragma once

#include <functional>
#include <map>

#include "data/por/unit.h"
#include "tests/support/fake_service/activities/activity.h"

namespace Sample {

/// The command messages that the sample service carries out, by the ids of their commands. A
/// handler gives the activity that does the work, or throws the Common::Error that refuses the
/// message. All are added before the service listens, and only read after.
class MessageHandlers {
public:
  using Handler = std::function<Fake::Activity(const Por::Unit& argument)>;

  void On(const Common::Guid& command, Handler handler);
  /// Null for a command that has no handler.
  const Handler* Find(const Common::Guid& command) const;

private:
  std::map<Common::Guid, Handler> Handlers;
};

}  // namespace Sample
