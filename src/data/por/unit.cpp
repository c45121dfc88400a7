#include "data/por/unit.h"

#include <algorithm>
#include <utility>

#include "base/common/format.h"
#include "data/por/compare.h"
#include "data/por/errors.h"
#include "messages/por.h"

namespace Por {

static_assert(std::variant_size_v<Value> == ValueKindCount);
static_assert(KindOf<std::uint8_t> == ValueKind::UInt8 && KindOf<Blob> == ValueKind::Blob &&
              KindOf<Composite> == ValueKind::Composite);

Unit::Unit() noexcept = default;
Unit::Unit(std::u16string_view text) : Content(std::in_place_type<std::u16string>, text) {}
Unit::Unit(const char16_t* text) : Unit(std::u16string_view(text)) {}
Unit::Unit(const Unit& other) = default;
Unit::Unit(Unit&& other) noexcept = default;
Unit::~Unit() = default;

Unit& Unit::operator=(const Unit& other) {
  return *this = Unit(other);
}

Unit& Unit::operator=(Unit&& other) noexcept {
  Unit detached(std::move(other));  // `other` may be a descendant, which the next lines destroy.
  Content = std::move(detached.Content);
  OwnTraits = std::move(detached.OwnTraits);
  return *this;
}

bool Unit::operator==(const Unit& other) const {
  return Util::Equal(*this, other);
}

void Unit::SetValue(Unit source) {
  if (source.Kind() != Kind())
    throw MakeTypeMismatchError();
  Content = std::move(source.Content);
}

namespace {

/// Apart, so that a property that is found costs no frame for the message of one that is not.
[[noreturn, gnu::noinline]] void ThrowPropertyNotFound(Name name) {
  throw ModuleError(Code::PropertyNotFound, Format(Msg::PorPropertyNotFound, name));
}

}  // namespace

const Unit& Unit::GetProperty(Name name) const {
  if (const Unit* value = FindProperty(name))
    return *value;
  ThrowPropertyNotFound(name);
}

Unit& Unit::GetProperty(Name name) {
  return const_cast<Unit&>(std::as_const(*this).GetProperty(name));
}

Unit& Unit::AddProperty(Name name, Unit value) {
  return As<Composite>().Set(name, std::move(value));
}

bool Unit::HasTraitWithValue(Name name, const Unit& value) const {
  return std::ranges::any_of(OwnTraits.Named(name), [&](const Trait& trait) {
    return Util::CompareValues(trait.Value, value);
  });
}

const Unit* Unit::FindTrait(Name name) const {
  const auto named = OwnTraits.Named(name);
  return named.empty() ? nullptr : &named.front().Value;
}

const Unit& Unit::GetTraitValue(Name name) const {
  const auto named = OwnTraits.Named(name);
  if (named.empty())
    throw ModuleError(Code::TraitNotFound, Format(Msg::PorTraitNotFound, name));
  if (named.size() > 1)
    throw ModuleError(Code::TraitNotUnique, Format(Msg::PorTraitNotUnique, name));
  return named.front().Value;
}

Unit& Unit::AddTrait(Name name, Unit value) & {
  OwnTraits.Add(name, std::move(value));
  return *this;
}

Unit&& Unit::AddTrait(Name name, Unit value) && {
  return std::move(AddTrait(name, std::move(value)));
}

}  // namespace Por
