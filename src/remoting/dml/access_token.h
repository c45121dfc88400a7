// The logon that a view carries for the place whose items it lists, such as a network share.

#pragma once

#include "data/por/unit.h"
#include "definitions/types/credentials/logon.h"

namespace Dml::Client {

/// Makes the logon the property "AccessToken" of the request, which must be a composite.
void SetAccessToken(Por::Unit& request, const AccessManagement::Logon& token);

/// The same on a copy.
Por::Unit CreateRequestWithAccessToken(Por::Unit request, const AccessManagement::Logon& token);

}  // namespace Dml::Client
