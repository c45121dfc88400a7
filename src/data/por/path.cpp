#include "data/por/path.h"

#include <utility>

#include "base/common/format.h"
#include "base/common/number_text.h"
#include "base/common/text_conversion.h"
#include "data/por/array_utils.h"
#include "data/por/errors.h"
#include "data/por/path_steps.h"
#include "messages/por.h"

namespace Por {
namespace Util {
namespace {

std::optional<std::uint64_t> ParseIndex(Name name) {
  return Common::ParseUnsigned(Common::Widen(name));
}

const Unit* StepInto(const Unit& unit, Name name) {
  if (unit.IsComposite())
    return unit.FindProperty(name);
  const auto index = ParseIndex(name);
  return index ? GetArrayElement(unit, *index) : nullptr;
}

/// One step of Unit::Find.
const Unit* FindStep(const Unit& unit, const PathSteps& step) {
  if (step.IsTrait())
    return unit.FindTrait(step.GetName());
  if (const Array* elements = unit.AsIf<Array>()) {
    if (const auto index = ParseIndex(step.GetName()))
      return *index < elements->size() ? &(*elements)[*index] : nullptr;
  }
  return FindMapElement(unit, step.GetName());
}

/// Follows the steps as far as they lead. On failure they stand on the one that is missing.
const Unit* FindSteps(const Unit* unit, PathSteps& steps) {
  while (unit && steps.Next())
    unit = FindStep(*unit, steps);
  return unit;
}

const Unit* FindMapEntry(const Array& entries, std::u16string_view key) {
  for (const Unit& entry : entries) {
    const Unit* first = entry.IsComposite() ? entry.FindProperty(MapKeyName) : nullptr;
    if (!first)
      continue;
    const auto* text = first->AsIf<std::u16string>();
    if (text ? *text == key : key.empty())
      return entry.FindProperty(MapValueName);
  }
  return nullptr;
}

struct TraitPathEnumerator {
  Name Wanted;
  EnterTraits Enter;
  std::vector<std::string> Paths = {};

  void VisitChildren(const Unit& unit, const std::string& path) {
    if (const Array* elements = unit.AsIf<Array>()) {
      for (std::size_t i = 0; i < elements->size(); ++i)
        Visit((*elements)[i], AppendPropertyToPath(path, std::to_string(i)));
    } else if (const Composite* properties = unit.AsIf<Composite>()) {
      for (const auto& [name, value] : *properties)
        Visit(value, AppendPropertyToPath(path, name));
    }
    if (Enter == EnterTraits::No)
      return;
    for (const auto& [name, value] : unit.GetTraits())
      Visit(value, path + '^' + EscapePathComponent(name));
  }

  void Visit(const Unit& unit, const std::string& path) {
    if (unit.HasTrait(Wanted))
      Paths.push_back(path);
    VisitChildren(unit, path);
  }
};

}  // namespace

const Unit* ParseConstPath(const Unit& root, std::string_view path) {
  const Unit* unit = &root;
  for (PathSteps step(path); unit && step.Next();)
    unit = step.IsTrait() ? &unit->GetTraitValue(step.GetName()) : StepInto(*unit, step.GetName());
  return unit;
}

Unit* ParsePath(Unit& root, std::string_view path) {
  const Unit* unit = &root;
  for (PathSteps step(path); unit && step.Next();)
    unit = StepInto(*unit, step.GetName());
  return const_cast<Unit*>(unit);
}

Unit& PutUnitInLocation(Unit& root, std::string_view path, Unit value) {
  const std::vector<std::string> names = WalkPath(path);
  if (names.empty())
    return root = std::move(value);
  if (root.IsNil()) {
    Traits traits = std::move(root.GetTraits());
    root = Composite();
    root.GetTraits() = std::move(traits);
  }

  Unit* parent = &root;
  for (const std::string& name : std::span(names).first(names.size() - 1)) {
    Unit* child = parent->FindProperty(name);
    parent = child ? child : &parent->AddProperty(name, Composite());
    if (!parent->IsComposite())
      throw ModuleError(Code::Internal, Msg::PorInternalError);
  }
  return parent->AddProperty(names.back(), std::move(value));
}

void RemoveAtPath(Unit& root, std::string_view path) {
  if (!ParsePath(root, path))
    return;
  std::string parentPath(path);
  const std::string name = SplitLastPathComponent(parentPath);
  if (name.empty())
    return;
  Unit* parent = ParsePath(root, parentPath);
  if (!parent)
    throw ModuleError(Code::BranchNotFound, Format(Msg::PorBranchNotFound, parentPath));
  parent->DeleteProperty(name);
}

const Unit* FindMapElement(const Unit& map, Name key) {
  if (const Array* entries = map.AsIf<Array>())
    return FindMapEntry(*entries, Common::Utf8ToUtf16(key));
  return map.IsComposite() ? map.FindProperty(key) : nullptr;
}

Unit* FindMapElement(Unit& map, Name key) {
  return const_cast<Unit*>(FindMapElement(std::as_const(map), key));
}

std::vector<std::string> CollectTraitPaths(const Unit& root, Name trait, EnterTraits enterTraits) {
  TraitPathEnumerator enumerator{trait, enterTraits};
  enumerator.VisitChildren(root, {});
  return std::move(enumerator.Paths);
}

Unit& FindFirstLeaf(Unit& root) {
  Unit* unit = &root;
  while (unit->IsComposite() && !unit->As<Composite>().empty())
    unit = unit->FindProperty(unit->As<Composite>().begin()->Name);
  return *unit;
}

}  // namespace Util

const Unit* Unit::Find(std::string_view path) const {
  Util::PathSteps steps(path);
  return Util::FindSteps(this, steps);
}

const Unit& Unit::At(std::string_view path) const {
  Util::PathSteps steps(path);
  if (const Unit* unit = Util::FindSteps(this, steps))
    return *unit;
  throw MakeElementNotFoundError(steps.GetName());
}

Unit& Unit::Set(std::string_view path, Unit value) {
  if (path.empty() || path.starts_with('.'))
    return Util::PutUnitInLocation(*this, path, std::move(value));
  return Util::PutUnitInLocation(*this, '.' + std::string(path), std::move(value));
}

}  // namespace Por
