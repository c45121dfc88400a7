/*
 * Builds view specs by value: a change to single options copies them into a fresh composite, edits
 * the copy and shares it in a new spec beside the old pattern. Specs that hold the earlier options
 * therefore do not see the change. The functions at the end edit a composite of options in place.
 */
#include "remoting/dml/view_spec.h"

#include <utility>

#include "base/common/text_conversion.h"
#include "data/por/constraints.h"
#include "data/por/copy.h"

namespace Dml {
namespace {

template <class Change>
ViewSpec WithChangedOptions(const ViewSpec& spec, Change change) {
  Por::Unit options = Por::Util::MakeComposite(spec.Options.get());
  change(options);
  return WithOptions(spec, Por::Share(std::move(options)));
}

// Follows composites of one property down to the first value that is not one: {"A": {"B": u""}}
// leads to the empty text under B. A composite with no property, or with several, is itself the
// result.
Por::Unit& InnermostValue(Por::Unit& key) {
  auto* fields = key.AsIf<Por::Composite>();
  return fields && fields->size() == 1 ? InnermostValue(*fields->Find(fields->begin()->Name)) : key;
}

}  // namespace

ViewSpec MakeViewSpec(Por::Unit pattern) {
  return {.Pattern = Por::Share(std::move(pattern))};
}

ViewSpec MakeTypeViewSpec(std::u16string_view typeName) {
  return MakeViewSpec(Por::MakePattern(typeName));
}

ViewSpec WithOptions(const ViewSpec& spec, Por::SharedUnit options) {
  return {.Pattern = spec.Pattern, .Options = std::move(options)};
}

ViewSpec WithOption(const ViewSpec& spec, Por::Name name, Por::Unit value) {
  return WithChangedOptions(
      spec, [&](Por::Unit& options) { options.AddProperty(name, std::move(value)); });
}

ViewSpec WithFullObjectNotifications(const ViewSpec& spec) {
  return WithOption(spec, Option::FullObjectNotifications, true);
}

ViewSpec WithDefaultLimit(const ViewSpec& spec, std::uint32_t limit) {
  return WithChangedOptions(spec, [&](Por::Unit& options) {
    // Only the presence of the option counts, so a spec that was given NoLimit keeps it.
    if (!HasLimitOptions(options))
      SetLimitOptions(options, limit);
  });
}

ViewSpec WithAscendingSort(const ViewSpec& spec, Por::Unit key) {
  return WithChangedOptions(spec, [&](Por::Unit& options) {
    Por::Unit& field = InnermostValue(key);
    if (field.IsArray() || field.IsComposite())
      return;
    // The trait goes on the innermost value, and before the move below, since `field` refers into
    // `key`.
    field.AddTrait(AscendingTrait);
    // Adding the property anew would replace the keys already there.
    if (!options.HasProperty(Option::Sorting))
      options.AddProperty(Option::Sorting, Por::Array());
    options.GetProperty(Option::Sorting).As<Por::Array>().push_back(std::move(key));
  });
}

bool HasLimitOptions(const Por::Unit& options) {
  return options.HasProperty(Option::Limit);
}

void SetLimitOptions(Por::Unit& options, std::uint32_t limit) {
  options.AddProperty(Option::Limit, limit);
}

void SetEntryPoint(Por::Unit& options, const Core::EntryPoint& entryPoint) {
  options.AddProperty(Option::EntryPoint,
                      Por::Composite{{"ID", entryPoint.Id},
                                     {"File", Common::Utf8ToUtf16(entryPoint.File)},
                                     {"Line", entryPoint.Line}});
}

}  // namespace Dml
