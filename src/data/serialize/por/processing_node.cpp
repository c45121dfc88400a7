/*
 * Builds the unit of an element from the units of its children, with one kind of node for each
 * shape of element. Composites and containers keep their children as parts, while pointers and
 * optionals give back the unit of their value and record the wrapping in traits, so they add no
 * level to the tree unless optionals are nested. Finalizing moves the collected units out, which
 * is why a node serves one element only.
 */
#include "data/serialize/por/processing_node.h"

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "data/serialize/element_names.h"
#include "data/serialize/por/element_role.h"
#include "data/serialize/por/error_codes.h"
#include "data/serialize/por/structure_traits.h"
#include "messages/serialization.h"

namespace Por::Serialization {
namespace {

namespace Element = ::Serialization::ElementName;
using Common::Error;
using Common::Widen;

// An absent value means that the element closed without its flag. Failing here keeps a unit from
// going out without the trait that a reader will ask for.
void AddRequiredTrait(Unit& unit, Name name, std::optional<Unit> value) {
  if (!value)
    throw Error(Code::NullUnit, Msg::NullUnitsForbidden).SetDebugTraceLevel();
  unit.AddTrait(name, std::move(*value));
}

class CompositeNode final : public ProcessingNode {
public:
  void Process(std::string_view childName, Unit child) override {
    // The name is copied, because the view need not outlive the call.
    Children.push_back({std::string(childName), std::move(child)});
  }

  /// A class id and its object collapse into the object.
  Unit Finalize() override {
    // Counted before the children are moved away. Only a ClassID and a composite Object with
    // nothing beside them collapse; a third child, or an object of another kind, leaves an
    // ordinary composite.
    const bool isPair = Children.size() == 2;
    Composite composite(std::move(Children));
    Unit* classId = isPair ? composite.Find(Element::ClassID) : nullptr;
    Unit* object = classId ? composite.Find(Element::Object) : nullptr;
    if (object && object->IsComposite())
      return std::move(*object).AddTrait(TraitName::IsPolymorph, std::move(*classId));
    return composite;
  }

private:
  std::vector<Property> Children;
};

class NamedNode : public ProcessingNode {
public:
  explicit NamedNode(std::string_view name) : ElementName(name) {}

protected:
  const std::string_view ElementName;
};

class BridgeNode final : public NamedNode {
public:
  using NamedNode::NamedNode;

  // The child's name is dropped, and a second child would replace the first.
  void Process(std::string_view, Unit child) override { Child = std::move(child); }

  Unit Finalize() override {
    // The node is chosen when a child starts, so there may be no value here if that child then
    // failed to close.
    if (!Child)
      throw Error(Code::CannotSerialize, Format(Msg::NoValueWasSet, ElementName));
    return std::move(*Child);
  }

private:
  std::optional<Unit> Child;
};

class ContainerNode final : public NamedNode {
public:
  using NamedNode::NamedNode;

  // Names of children are ignored; only their order counts.
  void Process(std::string_view, Unit child) override { Items.push_back(std::move(child)); }

  Unit Finalize() override {
    // A container without entries still gives an array, and the trait keeps which kind of
    // container it was.
    return Unit(std::move(Items)).AddTrait(TraitName::IsContainer, Widen(ElementName));
  }

private:
  Array Items;
};

class RawPtrNode final : public NamedNode {
public:
  using NamedNode::NamedNode;

  void Process(std::string_view childName, Unit child) override {
    if (childName == Element::PtrMark)
      Mark = std::move(child);
    else if (childName == Element::PtrValue)
      Pointee = std::move(child);
    else
      throw Error(Code::CannotSerialize,
                  Format(Msg::PointerChildUnrecognized, ElementName, childName));
  }

  Unit Finalize() override {
    // The pointee may be missing but the mark may not: a null pointer is a Nil unit that carries
    // both traits.
    Pointee.AddTrait(TraitName::IsReference, Widen(ElementName));
    AddRequiredTrait(Pointee, Element::PtrMark, std::move(Mark));
    return std::move(Pointee);
  }

private:
  std::optional<Unit> Mark;
  Unit Pointee;
};

class SmartPtrNode final : public NamedNode {
public:
  using NamedNode::NamedNode;

  void Process(std::string_view childName, Unit child) override {
    // Anything but the class id is taken for the pointee, whether it comes as a raw pointer or as
    // an object.
    if (childName == Element::ClassID)
      ClassID = std::move(child);
    else
      Pointee = std::move(child);
  }

  Unit Finalize() override {
    Pointee.AddTrait(TraitName::IsReference, Widen(ElementName));
    if (ClassID)
      Pointee.AddTrait(TraitName::IsPolymorph, std::move(*ClassID));
    return std::move(Pointee);
  }

private:
  std::optional<Unit> ClassID;
  Unit Pointee;
};

class OptionalTypeNode final : public NamedNode {
public:
  using NamedNode::NamedNode;

  void Process(std::string_view childName, Unit child) override {
    if (childName == Element::IsNull || childName == Element::IsInit) {
      // The flag's name is kept along with its value, because it differs between kinds of optional
      // and becomes the name of the trait.
      FlagName = childName;
      Flag = std::move(child);
    } else if (childName == Element::Value) {
      // The test is on the child's traits, not on its element, so a pointer to an optional is
      // wrapped as well: both were folded into one unit.
      Content = child.HasTrait(TraitName::IsOptional) ? Wrap(std::move(child)) : std::move(child);
    } else {
      throw Error(Code::CannotSerialize,
                  Format(Msg::OptionalChildUnrecognized, ElementName, childName));
    }
  }

  Unit Finalize() override {
    Content.AddTrait(TraitName::IsOptional, Widen(ElementName));
    AddRequiredTrait(Content, FlagName, std::move(Flag));
    return std::move(Content);
  }

private:
  /// Two optionals cannot keep their flags on one unit.
  static Unit Wrap(Unit inner) {
    // For an optional 5 inside another optional, the 5 keeps its own traits under "value", and the
    // outer flag goes on the wrapper.
    Unit wrapper = Composite{};
    wrapper.AddProperty(Element::Value, std::move(inner));
    return std::move(wrapper).AddTrait(TraitName::IsRecursive);
  }

  std::string FlagName;
  std::optional<Unit> Flag;
  Unit Content;
};

}  // namespace

std::unique_ptr<ProcessingNode> MakeCompositeNode() {
  return std::make_unique<CompositeNode>();
}

std::unique_ptr<ProcessingNode> MakeBridgeNode(std::string_view name) {
  return std::make_unique<BridgeNode>(name);
}

std::unique_ptr<ProcessingNode> MakeStructuralNode(std::string_view name) {
  switch (RoleOf(name)) {
    case ElementRole::Container:
      return std::make_unique<ContainerNode>(name);
    case ElementRole::RawPointer:
      return std::make_unique<RawPtrNode>(name);
    case ElementRole::SmartPointer:
      return std::make_unique<SmartPtrNode>(name);
    case ElementRole::Optional:
      return std::make_unique<OptionalTypeNode>(name);
    // Items, flags and plain fields get no node yet; the serializer leaves them pending until
    // their content shows what they are.
    default:
      return nullptr;
  }
}

}  // namespace Por::Serialization
