#include "data/por/unit_factory.h"

#include <array>
#include <utility>

namespace Por {
namespace {

template <std::size_t... Kinds>
constexpr auto ListCreators(std::index_sequence<Kinds...>) {
  return std::array{+[] { return Unit(std::variant_alternative_t<Kinds, Value>()); }...};
}

}  // namespace

Unit UnitFactory::Create(ValueKind kind) const {
  static constexpr auto Creators = ListCreators(std::make_index_sequence<ValueKindCount>());
  return Creators.at(static_cast<std::size_t>(kind))();
}

const UnitFactory& GetPorViewUnitFactory() {
  static constexpr UnitFactory Factory;
  return Factory;
}

}  // namespace Por
