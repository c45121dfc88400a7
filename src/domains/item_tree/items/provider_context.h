#pragma once

#include <string_view>

#include "data/por/unit.h"
#include "types/dml_view.h"

// The provider context: a composite of settings that goes with every request for items, as the
// options of its view.

namespace Gtob::Gxt {

namespace ContextProperty {
inline constexpr Por::Name BrowsingSession = "BrowsingSession";
inline constexpr Por::Name StopOnError = "StopOnError";
inline constexpr Por::Name TreeProjection = "TreeProjection";
}  // namespace ContextProperty

void AddBrowsingSession(Por::Unit& context, const Common::Guid& session);

/// Selects every object of a type, without options.
Dml::ViewSpec MakeTypeSpec(std::u16string_view typeName);
/// Selects the item types that a provider offers.
Dml::ViewSpec MakeItemTypeSpec();

namespace Query::Patterns {

/// The same pattern with one option added or replaced. The old options are copied, not changed.
Dml::ViewSpec SetViewParameter(const Dml::ViewSpec& view, Por::Name name, Por::Unit value);
Dml::ViewSpec WithBrowsingSession(const Dml::ViewSpec& view, const Common::Guid& session);
Dml::ViewSpec WithTreeProjection(const Dml::ViewSpec& view, std::string_view projection);

}  // namespace Query::Patterns

}  // namespace Gtob::Gxt
