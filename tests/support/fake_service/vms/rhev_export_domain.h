#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_service/activities/activities.h"

namespace Fake {

/// A machine that lies in an export domain.
struct ExportedMachine {
  std::u16string Name;
  /// A GUID, as text.
  std::u16string Id;
  std::u16string Description;
  std::int64_t CreationTime = 0;
};

/// The export domain that the RHEV Manager behind a fake service shows: each listing of it
/// succeeds with its machines, whichever domain and manager it names. Import and deletion are for
/// Activities to script. Safe on any thread; copies share one state.
class RhevExportDomain {
public:
  /// The command ids of the listing, the import and the deletion, as the services know them.
  static constexpr Common::Guid ListId = Common::MakeGuid("2933193A-E3F3-4A07-88AC-E238A5BE040F");
  static constexpr Common::Guid ImportId = Common::MakeGuid("4E863442-CB40-4B60-A3DA-3A10FCA71F00");
  static constexpr Common::Guid DeleteId = Common::MakeGuid("4CF05B24-40BF-4BAA-A9B1-CCDBC64FBE01");

  explicit RhevExportDomain(Activities& work);

  /// Listed in the order of adding.
  void Add(ExportedMachine machine);
  /// Has the listing answer with this response instead, such as one that lacks a field.
  void Respond(Por::Unit response);

  /// A machine as a response holds it.
  static Por::Unit MakeMachine(const ExportedMachine& machine);

private:
  struct State;

  std::shared_ptr<State> Shared;
};

}  // namespace Fake
