#pragma once

#include <memory>
#include <optional>

#include "data/por/unit.h"
#include "data/serialize/deserializer.h"

// A deserializer over a unit of the shape that por_serializer.h describes.
//
// The outermost element, whatever its name, is the root unit; so is a value read outside any
// element. Properties that nobody asks for are ignored, and kinds never convert.

namespace Por::Serialization {

class PorAwareDeserializer : public ::Serialization::Deserializer {
public:
  /// A copy of the element's whole unit; nothing if it is marked "IsEmpty".
  virtual std::optional<Unit> ReadUnit(const ::Serialization::Tag& tag) = 0;
};

/// `root` must outlive the deserializer and stay unchanged. `defaultVersion` is the version of an
/// element without one of its own.
std::unique_ptr<PorAwareDeserializer> CreatePORDeserializer(const Unit& root,
                                                            std::uint64_t defaultVersion = 0);
void CreatePORDeserializer(Unit&& root, std::uint64_t defaultVersion = 0) = delete;

}  // namespace Por::Serialization
