#include "definitions/types/task/script_ptr.h"

#include <cstdint>

#include "base/common/safe_assert.h"
#include "data/serialize/element_names.h"
#include "data/serialize/error_codes.h"
#include "data/serialize/scopes.h"
#include "messages/serialization.h"

using namespace Serialization;

namespace Core {

namespace {

std::shared_ptr<Serializable> CreateObject(std::uint32_t classId) {
  if (classId == 0)
    throw Common::Error(Serialization::Code::NoFactory, Msg::NoFactory);

  auto object = CreatePolymorph(GetPolymorphRegistry(), classId);
  if (!object) {
    SAFE_ASSERT(!"Why factory couldn't create object???");
    throw Common::Error(Serialization::Code::CannotCreateObject, Msg::CannotCreateObject);
  }
  return object;
}

}  // namespace

Serializer& operator<<(Serializer& out, const ScriptPtr& script) {
  const WriteMetaInfoScope pointer(out, {ElementName::SharedPtr});
  if (!script)
    return out;

  out.Write({ElementName::ClassID}, script->GetClassID());
  const WriteMetaInfoScope contents(out, {ElementName::Object});
  script->Serialize(out);
  return out;
}

Deserializer& operator>>(Deserializer& in, ScriptPtr& script) {
  const ReadMetaInfoScope pointer(in, {ElementName::SharedPtr});
  if (in.PeekNextTag().Name != ElementName::ClassID) {
    script.reset();
    return in;
  }

  std::uint32_t classId = 0;
  in.Read({ElementName::ClassID}, classId);
  const auto object = CreateObject(classId);

  const ReadMetaInfoScope contents(in, {ElementName::Object});
  object->Deserialize(in);
  script = std::dynamic_pointer_cast<Script>(object);
  return in;
}

}  // namespace Core
