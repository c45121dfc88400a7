#pragma once

#include <memory>

#include "data/schema/shared_room.h"
#include "data/schema/struct_type.h"

namespace Schema {

/// The root of every polymorphic family. It is the first and only base, so a kind, its family and
/// this share one address.
struct Polymorph {
  virtual ~Polymorph() = default;

  /// The number by which the kind travels; unique only within its family.
  virtual std::uint32_t GetPolyType() const = 0;
  virtual const StructType& GetKindType() const = 0;

  bool operator==(const Polymorph&) const = default;

protected:
  Polymorph() = default;
  Polymorph(const Polymorph&) = default;
  Polymorph& operator=(const Polymorph&) = default;
};

struct FamilyKind {
  std::uint32_t Number;
  const StructType& Members;
  std::shared_ptr<Polymorph> (*Create)();
};

template <typename Kind>
std::shared_ptr<Polymorph> Create() {
  return MakeShared<Kind>();
}

/// What reading does about a kind number that the family does not have.
enum class UnknownKind {
  Assert,
  Ignore,
  Skip,  ///< As Ignore, and a container that is read never holds a null pointer.
};

/// A std::shared_ptr to a family. Reading replaces the object only by one that could be read.
class FamilyType final : public CompoundType {
public:
  template <typename Family>
  constexpr FamilyType(std::type_identity<Family>, std::string_view element, FieldList fields,
                       std::span<const FamilyKind> kinds, UnknownKind unknown)
    : Element(element),
      Fields(fields),
      Kinds(kinds),
      Unknown(unknown),
      Get([](const void* pointer) -> const Polymorph* {
        return static_cast<const std::shared_ptr<Family>*>(pointer)->get();
      }),
      Set([](void* pointer, const std::shared_ptr<Polymorph>& object) {
        *static_cast<std::shared_ptr<Family>*>(pointer) = std::static_pointer_cast<Family>(object);
      }) {}

  void WriteContent(Serialization::Serializer& out, const void* value) const override;
  void ReadContent(Serialization::Deserializer& in, void* value) const override;
  bool IsVacant(const void* value) const override;

  const std::string_view Element;
  /// What all kinds have. It travels beside the kind number.
  const FieldList Fields;
  const std::span<const FamilyKind> Kinds;
  const UnknownKind Unknown;

  const Polymorph* (*const Get)(const void* pointer);
  void (*const Set)(void* pointer, const std::shared_ptr<Polymorph>& object);

private:
  const FamilyKind* FindKind(std::uint32_t number) const;
  void WriteObject(Serialization::Serializer& out, const Polymorph& object) const;
  void ReportUnknownKind() const;
};

}  // namespace Schema
