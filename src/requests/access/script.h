#pragma once

#include "data/serialize/serializable.h"

namespace Core {

/// An action that travels as data, such as the work of a task. See Binding::MakeRequestScript.
class Script : public Serialization::Serializable {};

}  // namespace Core
