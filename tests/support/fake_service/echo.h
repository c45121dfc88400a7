#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/common/error.h"
#include "data/por/unit.h"

// A service that gives back what it was sent, in each spelling in which a service may read a text
// again, as a careless or hostile one does: in its errors, or in the texts of its answers.

namespace Fake {

/// How a service gives back what it is sent (FakeService::EchoSecrets).
enum class Echo {
  None,
  /// Each call that fails, or whose request holds a secret (HoldsSecret), fails with an error that
  /// quotes each text of its request in each spelling (EchoRequest).
  InErrors,
  /// Each call answers as its handler does, and writes each secret that the calls of its
  /// connection have carried, its own among them, and the password that the connection logged on
  /// with, into the free-text fields of what it answers (EchoInFreeText): the rows of a listing,
  /// an activity's name and the messages of its progress, a record's description or comment.
  InAnswers,
};

/// What the connections of a service have carried. Safe on any thread.
class EchoMemory {
public:
  void Set(Echo how) { How = how; }
  Echo Get() const { return How; }

  /// Keeps the secrets that a call of the connection carried, and gives all that its calls have
  /// carried so far, each once, oldest first.
  std::vector<std::u16string> Carry(unsigned connection, std::vector<std::u16string> secrets);

private:
  std::atomic<Echo> How = Echo::None;
  std::mutex Mutex;
  std::map<unsigned, std::vector<std::u16string>> Carried;
};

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

/// The texts of a request that hold a secret, as HoldsSecret tells them, each once: a password,
/// an address with its password and that password alone, a text that names a password.
std::vector<std::u16string> SecretTextsOf(std::span<const Por::NamedUnit> request);

/// Writes after the text of each free-text field of `answer`, at any depth, each spelling of each
/// of `texts` (EchoedSpellings), quoted in each way as EchoRequest quotes them. A free-text field
/// is a text that a client shows and holds to nothing: a `Description`, `Comment`, `Message` or
/// `Text`, and the `Name` of an activity's row. Keys, names looked up and every other field stay as
/// they are. Returns whether it wrote anything.
bool EchoInFreeText(Por::Unit& answer, std::span<const std::u16string> texts);

}  // namespace Fake
