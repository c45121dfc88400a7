#pragma once

#include <string_view>

#include "data/por/unit.h"
#include "definitions/types/credentials/logon.h"
#include "framework/host_api/remote_access.h"

namespace CommandLine {

/// Builds the context of a query for items (see ItemProvider). It starts with the target's browsing
/// session. Setting something again replaces it, but not in a unit that was handed out before.
class RequestOptions {
public:
  explicit RequestOptions(const RemoteAccess& target);

  /// Chooses a view of the tree, such as "gct::vms".
  RequestOptions& SetTreeProjection(std::string_view projection);
  /// The logon for the place whose items are listed.
  RequestOptions& SetAccessToken(const AccessManagement::Logon& token);

  Por::SharedUnit GetUnit() const { return Por::Share(Options); }

private:
  Por::Unit Options = Por::Composite();
};

}  // namespace CommandLine
