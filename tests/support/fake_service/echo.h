#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/common/error.h"
#include "data/por/unit.h"

// A service that gives back in its errors what it was sent, in each spelling in which a service
// may read a text again, as a careless or hostile one does.

namespace Fake {

/// The text in each spelling in which a service may read and quote it, each once: as sent, in
/// upper and in lower case, decomposed and composed (NFD, NFC), percent-encoded where a URI must
/// and in every byte, percent-decoded, with '\' for '/', and as a path is read, without repeated
/// separators, dot segments or a separator at its end. An address's password comes in these
/// spellings too, as read from the address, decoded.
std::vector<std::u16string> EchoedSpellings(std::u16string_view text);

/// Whether a request, its parameters by name, holds a secret: a text of a field whose name holds
/// "password" in any case, an address with a password, or a text that names a password, however
/// written ("x--pasword=pw").
bool HoldsSecret(std::span<const Por::NamedUnit> request);

/// `error`, or else a failure of the call, with a cause for each text of the request, those that
/// hold a secret first: a property for each of its spellings, quoted in each way ('…', (…), "…",
/// pass=…). As many as an error from outside keeps, and only texts short enough to be kept whole.
Common::Error EchoRequest(Common::Error error, std::span<const Por::NamedUnit> request);

}  // namespace Fake
