#pragma once

#include "data/schema/type.h"

namespace Schema {

/// A hand-written type, which has its own operators << and >>.
class ExternType final : public CompoundType {
public:
  template <typename T>
  constexpr ExternType(std::type_identity<T>, std::string_view name, std::uint32_t version,
                       Serialization::MetaInfo traits)
    : CompoundType(version, traits),
      Name(name),
      Writer([](Serialization::Serializer& out, const void* value) {
        out << *static_cast<const T*>(value);
      }),
      Reader([](Serialization::Deserializer& in, void* value) { in >> *static_cast<T*>(value); }) {}

  void WriteContent(Serialization::Serializer& out, const void* value) const override {
    Writer(out, value);
  }
  void ReadContent(Serialization::Deserializer& in, void* value) const override {
    Reader(in, value);
  }

  /// The C++ name, with its namespaces.
  const std::string_view Name;

private:
  void (*const Writer)(Serialization::Serializer&, const void*);
  void (*const Reader)(Serialization::Deserializer&, void*);
};

/// Another type, at a place where its element has a version or traits other than its own.
class RetaggedType final : public CompoundType {
public:
  constexpr RetaggedType(const CompoundType& original, std::uint32_t version,
                         Serialization::MetaInfo traits)
    : CompoundType(version, traits), Original(original) {}

  void WriteContent(Serialization::Serializer& out, const void* value) const override {
    Original.WriteContent(out, value);
  }
  void ReadContent(Serialization::Deserializer& in, void* value) const override {
    Original.ReadContent(in, value);
  }

  const CompoundType& Original;
};

}  // namespace Schema
