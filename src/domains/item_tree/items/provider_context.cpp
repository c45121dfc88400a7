/*
 * Builds view specs for types of objects and attaches provider settings to them as options. The
 * two With functions go through SetViewParameter and return a new spec, so calls can be chained;
 * AddBrowsingSession writes the same session property straight into a composite instead.
 */
#include "domains/item_tree/items/provider_context.h"

#include "base/common/text_conversion.h"
#include "remoting/dml/view_spec.h"

namespace Gtob::Gxt {

void AddBrowsingSession(Por::Unit& context, const Common::Guid& session) {
  context.AddProperty(ContextProperty::BrowsingSession, session);
}

Dml::ViewSpec MakeTypeSpec(std::u16string_view typeName) {
  return Dml::MakeTypeViewSpec(typeName);
}

Dml::ViewSpec MakeItemTypeSpec() {
  return MakeTypeSpec(u"Gtob::Gxt::ItemType");
}

namespace Query::Patterns {

Dml::ViewSpec SetViewParameter(const Dml::ViewSpec& view, Por::Name name, Por::Unit value) {
  return Dml::WithOption(view, name, std::move(value));
}

Dml::ViewSpec WithBrowsingSession(const Dml::ViewSpec& view, const Common::Guid& session) {
  return SetViewParameter(view, ContextProperty::BrowsingSession, session);
}

Dml::ViewSpec WithTreeProjection(const Dml::ViewSpec& view, std::string_view projection) {
  // The projection arrives as UTF-8 but is stored as UTF-16 text.
  return SetViewParameter(view, ContextProperty::TreeProjection, Common::Utf8ToUtf16(projection));
}

}  // namespace Query::Patterns

}  // namespace Gtob::Gxt
