#include "data/serialize/scopes.h"

#include "base/common/trace.h"

namespace Serialization {

CategoryScope::CategoryScope(Serializer& serializer, std::uint64_t category)
  : Target(serializer),
    Requested(category),
    Saved(serializer.GetCategory()),
    Changed(Requested != 0 && Requested != Saved) {
  if (Changed)
    Target.SetCategory(Requested);
}

CategoryScope::~CategoryScope() {
  if (Changed)
    Target.SetCategory(Saved);
}

WriteMetaInfoScope::WriteMetaInfoScope(Serializer& serializer, const Tag& tag)
  : Target(serializer), Element(tag) {
  Target.StartWriteMetaInfo(Element);
}

WriteMetaInfoScope::~WriteMetaInfoScope() {
  try {
    Finish();
  } catch (const Common::Error& error) {
    Common::TraceError(Common::TraceLevel::Error, error);
  }
}

void WriteMetaInfoScope::Finish() {
  if (!std::exchange(Finished, true))
    Target.FinishWriteMetaInfo(Element);
}

ReadMetaInfoScope::ReadMetaInfoScope(Deserializer& deserializer, const Tag& tag)
  : Source(deserializer), Element(tag) {
  Source.StartReadMetaInfo(Element);
}

ReadMetaInfoScope::~ReadMetaInfoScope() {
  try {
    Source.FinishReadMetaInfo(Element);
  } catch (const Common::Error& error) {
    Common::TraceError(Common::TraceLevel::Error, error);
  }
}

}  // namespace Serialization
