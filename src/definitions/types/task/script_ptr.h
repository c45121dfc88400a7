// The script of a task, whose class only its class id tells.
#pragma once

#include <memory>

#include "requests/access/script.h"

namespace Core {

/// Copies of a task share their script. May be null.
using ScriptPtr = std::shared_ptr<Script>;

/// Writes "shared_ptr", which holds "ClassID" and "Object" unless the pointer is null.
Serialization::Serializer& operator<<(Serialization::Serializer& out, const ScriptPtr& script);

/// Makes the object through the polymorph registry; one that is no script gives a null pointer.
/// Throws, and leaves the pointer as it was, if the class has no factory.
Serialization::Deserializer& operator>>(Serialization::Deserializer& in, ScriptPtr& script);

}  // namespace Core
