/*
 * Reads values out of a unit with a stack of entered elements, each pointing at its unit. Reading
 * a value and entering an element share one dispatch on the element's name, which steps to a
 * property, an array item or a trait, or stays on the current unit. Pointers and optionals mostly
 * stay, because the serializer folded them into the unit of their value. A mismatch is thrown with
 * the path so far and a dump of the current unit.
 */
#include "data/serialize/por/por_deserializer.h"

#include <type_traits>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "data/por/dump.h"
#include "data/serialize/element_names.h"
#include "data/serialize/por/element_role.h"
#include "data/serialize/por/error_codes.h"
#include "data/serialize/por/structure_traits.h"
#include "messages/serialization.h"

namespace Por::Serialization {
namespace {

namespace Element = ::Serialization::ElementName;
using Common::Error;
using ::Serialization::Tag;

class PORDeserializer final
  : public ::Serialization::ReadsValuesAlike<PORDeserializer, PorAwareDeserializer> {
public:
  PORDeserializer(const Unit& root, std::uint64_t defaultVersion)
    : Root(root), DefaultVersion(defaultVersion) {}

  std::optional<Unit> ReadUnit(const Tag& tag) override {
    const Unit& unit = AcquireUnit(tag);
    // The marker tells a null that was written from a real unit that happens to be Nil.
    return unit.HasTrait(TraitName::IsEmpty) ? std::nullopt : std::optional<Unit>(unit);
  }

  // The frame is pushed only once the dispatch has succeeded, so an element that could not be
  // entered must not be finished.
  void StartReadMetaInfo(const Tag& tag) override { Frames.push_back(DispatchElement(tag.Name)); }

  void FinishReadMetaInfo(const Tag&) override {
    if (!Frames.empty())
      Frames.pop_back();
  }

  // For a vector of two entries the answer is "item" until both have been read, then "vector",
  // which ends the caller's loop.
  Tag PeekNextTag() override {
    if (Frames.empty())
      return {};
    Frame& frame = Frames.back();
    if (frame.NextItem < frame.ItemCount)
      return {Element::Item};
    // The class id is offered once for each frame; after that the element's own name takes its
    // place.
    if (Current().HasTrait(TraitName::IsPolymorph) && !std::exchange(frame.ClassIDOffered, true))
      return {Element::ClassID};
    return {frame.ElementName};
  }

  // Only a missing property gives false. For the root, an empty name and structural names the
  // answer is true without a check, so a read may still fail.
  bool MayHaveField(std::string_view name) const override {
    if (Frames.empty() || name.empty() || RoleOf(name) != ElementRole::Field)
      return true;
    return Current().IsComposite() && Current().HasProperty(name);
  }

  // An element without a version trait gets the default, not the version of the element around it.
  std::uint64_t GetSubjectVersion() const override {
    const Unit* version = Frames.empty() ? nullptr : Current().FindTrait(TraitName::Version);
    return version && version->Is<std::uint64_t>() ? version->As<std::uint64_t>() : DefaultVersion;
  }

private:
  friend ReadsValuesAlike;

  /// An element that has been entered.
  struct Frame {
    // Points into the tree under Root and owns nothing.
    const Unit* Content;
    // Borrowed from the tag, so the name must live as long as the frame.
    std::string_view ElementName;
    /// Whether the name is a step of the path that errors show.
    bool InPath = false;
    // Set when a container is entered; while it is zero, PeekNextTag offers no items.
    std::size_t ItemCount = 0;
    std::size_t NextItem = 0;
    bool ClassIDOffered = false;
  };

  /// A byte string travels as a text.
  template <class T>
  void ReadValue(const Tag& tag, T& target) {
    if constexpr (std::is_same_v<T, std::string>)
      target = Common::Utf16ToUtf8(AcquireUnit(tag).As<std::u16string>());
    else
      target = AcquireUnit(tag).As<T>();
  }

  // Uses the dispatch without pushing its frame. Reading an item this way still advances the
  // counter of the enclosing container.
  const Unit& AcquireUnit(const Tag& tag) { return *DispatchElement(tag.Name).Content; }

  const Unit& Current() const { return *Frames.back().Content; }

  Frame DispatchElement(std::string_view name) {
    // This has to come first, because every case below needs a current frame.
    if (Frames.empty())
      return {&Root, name, true};

    switch (RoleOf(name)) {
      case ElementRole::Field:
        return ProcessProperty(name);
      case ElementRole::Container:
        return {.Content = &Current(), .ElementName = name, .ItemCount = ProcessContainer().size()};
      case ElementRole::Item:
        return {&ProcessContainerItem(), name};
      case ElementRole::RawPointer:
      case ElementRole::SmartPointer:
        return ProcessWrapper(name, TraitName::IsReference, Msg::SourceIsNotPointer);
      case ElementRole::Optional:
        return ProcessWrapper(name, TraitName::IsOptional, Msg::SourceIsNotOptional);
      case ElementRole::Flag:
        return {&ProcessTraitValue(name), name};
      case ElementRole::ClassID:
        return {&ProcessTraitValue(TraitName::IsPolymorph), name};
      case ElementRole::Object:
        // The object of a polymorphic unit is that unit itself, with the class id as a trait.
        // Without the trait, "Object" is a property like any other.
        if (!Current().HasTrait(TraitName::IsPolymorph))
          return ProcessProperty(name);
        break;
      case ElementRole::OptionalValue:
        // Here the current unit is only a wrapper around a nested optional, so the value is one
        // level down. Any other optional is its own value.
        if (Current().HasTrait(TraitName::IsRecursive))
          return {&Current().GetProperty(name), name};
        break;
      case ElementRole::PointerValue:
        break;
    }
    return {&Current(), name};
  }

  Frame ProcessProperty(std::string_view name) const {
    // An empty name enters the same unit again. The copy stays out of the path, so that errors do
    // not show the element twice.
    if (name.empty()) {
      Frame same = Frames.back();
      same.InPath = false;
      return same;
    }
    if (!Current().IsComposite())
      throw MakeDeserializerError(Format(Msg::SourceIsNotComposite, Path()));
    const Unit* value = Current().FindProperty(name);
    if (!value)
      throw MakeDeserializerError(Format(Msg::SourceLacksProperty, name, Path()));
    return {value, name, true};
  }

  const Array& ProcessContainer() const {
    if (!Current().IsArray())
      throw MakeDeserializerError(Format(Msg::SourceIsNotContainer, Path()));
    return Current().As<Array>();
  }

  const Unit& ProcessContainerItem() {
    const Array& items = ProcessContainer();
    // The counter lives in the container's frame, so items come strictly in order: with two
    // entries the reads use 0 and 1, and a third throws with index 2.
    const std::size_t index = Frames.back().NextItem++;
    if (index >= items.size())
      throw MakeDeserializerError(Format(Msg::SourceLacksItem, Path(), index));
    return items[index];
  }

  /// A pointer or an optional is the current unit itself, if a trait names it as one.
  Frame ProcessWrapper(std::string_view name, Name trait, Common::MessageId otherwise) const {
    // The trait must hold this very name: a unit marked only as "shared_ptr" is refused as an
    // "auto_ptr".
    if (!Current().HasTraitWithValue(trait, Common::Widen(name)))
      throw MakeDeserializerError(Format(otherwise, Path()));
    return {&Current(), name};
  }

  const Unit& ProcessTraitValue(Name trait) const {
    const Unit* value = Current().FindTrait(trait);
    if (!value)
      throw MakeDeserializerError(Format(Msg::SourceLacksTrait, trait, Path()));
    return *value;
  }

  // Shows the outermost element and the properties, not the structure between them: in an item of
  // a vector in property "Names" under "Root", the path is "Root.Names".
  std::string Path() const {
    std::string path;
    for (const Frame& frame : Frames) {
      if (frame.InPath)
        path.append(path.empty() ? "" : ".").append(frame.ElementName);
    }
    return path;
  }

  // Needs an open frame for the dump. That holds because the methods that throw are reached only
  // after DispatchElement has dealt with the empty stack.
  Error MakeDeserializerError(std::u16string_view text,
                              Common::ErrorLocation where = Common::ErrorLocation::Here()) const {
    return Error(Code::CannotDeserialize, text, where)
        .SetProperty("Unit", Util::DumpUnit(Current()));
  }

  const Unit& Root;
  const std::uint64_t DefaultVersion;
  std::vector<Frame> Frames;
};

}  // namespace

std::unique_ptr<PorAwareDeserializer> CreatePORDeserializer(const Unit& root,
                                                            std::uint64_t defaultVersion) {
  return std::make_unique<PORDeserializer>(root, defaultVersion);
}

}  // namespace Por::Serialization
