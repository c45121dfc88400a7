#pragma once

#include <optional>
#include <string>
#include <utility>

#include "requests/wire/messages.h"

namespace Sample {

/// The interface and the method of a call, as its request packet's first element names them:
/// {"ViewManager", "OpenStaticView"}. Nothing for a packet that begins otherwise.
std::optional<std::pair<std::string, std::string>> NameRequest(const Ipc::CallMessage& message);

/// One line that tells what a call asked for, the same in every run: its interface and method, by
/// name and number; for a command message its command and the type of its record; for a view the
/// pattern that selects its items. Texts that begin with `home` begin with `~` instead, and the
/// GUIDs that a run makes up are left out.
std::string DescribeCall(const Ipc::CallMessage& message, const std::u16string& home);

}  // namespace Sample
