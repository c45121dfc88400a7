#pragma once

#include <string_view>

#include "data/por/unit.h"

// Keeps secrets out of traces, dumps and error texts.

namespace Por::Util {

/// What stands in the place of a secret.
inline constexpr std::u16string_view SecretMask = u"***";

/// Whether a name speaks of a password, credentials or a token, in any letter case.
bool IsSecretName(Name name);

/// A copy for showing, never for sending. It hides, at any depth, each unit marked "Obscured" and
/// the value of each property, trait or map entry with a secret name. A hidden unit becomes
/// SecretMask and keeps only its flags, since other traits can repeat its value.
Unit MaskedCopy(const Unit& unit);

}  // namespace Por::Util
