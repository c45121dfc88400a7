#include "data/por/unit_accumulator.h"

#include <utility>

#include "data/por/copy.h"
#include "data/por/errors.h"
#include "messages/por.h"

namespace Por::Util {
namespace {

bool IsContainer(const Unit& unit) {
  return unit.IsArray() || unit.IsComposite();
}

}  // namespace

UnitAccumulator::UnitAccumulator(Unit base) : Root(std::move(base)) {
  Frames.push_back({&Root});
}

UnitAccumulator& UnitAccumulator::Value(Unit value) {
  const Frame& open = Frames.back();
  if (open.Target->IsArray() && (open.HasValue || (Frames.size() == 1 && !IsContainer(value))))
    BeginElement();
  GiveValue(std::move(value));
  return *this;
}

UnitAccumulator& UnitAccumulator::CopyUnit(const Unit& source) {
  if (const Composite* properties = source.AsIf<Composite>()) {
    BeginComposite();
    for (const auto& [name, value] : *properties)
      BeginProperty(name).CopyUnit(value).End();
  } else if (const Array* elements = source.AsIf<Array>()) {
    BeginArray();
    for (const Unit& element : *elements)
      CopyUnit(element).End();
  } else {
    Value(CopyUnitValue(source));
  }
  for (const auto& [name, value] : source.GetTraits())
    Frames.back().Target->AddTrait(name, value);
  return *this;
}

UnitAccumulator& UnitAccumulator::BeginProperty(Name name) {
  Unit& owner = *Frames.back().Target;
  Unit* existing = owner.FindProperty(name);
  Frames.push_back({existing ? existing : &owner.AddProperty(name, {})});
  return *this;
}

UnitAccumulator& UnitAccumulator::BeginTrait(Name name) {
  Frame& frame = Frames.emplace_back(Frame{.OpenTrait = Trait{std::string(name), {}}});
  frame.Target = &frame.OpenTrait->Value;
  return *this;
}

UnitAccumulator& UnitAccumulator::End() {
  std::optional<Trait> trait = std::move(Frames.back().OpenTrait);
  Frames.pop_back();
  if (trait) {
    Frames.back().Target->AddTrait(trait->Name, std::move(trait->Value));
  } else if (Frames.empty()) {
    Result = std::exchange(Root, Unit());
    Frames.push_back({&Root});
  }
  return *this;
}

std::optional<Unit> UnitAccumulator::Release() {
  return std::exchange(Result, std::nullopt);
}

void UnitAccumulator::BeginElement() {
  Frame& open = Frames.back();
  open.HasValue = true;
  Array& elements = open.Target->As<Array>();
  if (open.NextElement == elements.size())
    elements.emplace_back();
  Frames.push_back({&elements[open.NextElement++]});
}

void UnitAccumulator::GiveValue(Unit value) {
  Frames.back().HasValue = true;
  Unit& target = *Frames.back().Target;
  if (target.IsNil()) {
    target = std::move(value);
    return;
  }
  // An array onto anything else would lose its elements without a word.
  if (value.IsArray() && !target.IsArray())
    throw ModuleError(Code::DifferentTypes, Msg::PorAssignDifferentTypes);
  if (Frames.size() > 1 && !IsContainer(target))
    Assign(target, std::move(value));
}

}  // namespace Por::Util
