#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/por/unit.h"

// Paths: texts that lead from a unit to one of its descendants.
//
// A path is UTF-8 and made of steps: ".Name" goes into a property, ".3" into an element and "^Name"
// into the value of a trait. The empty path names the unit itself. In a name, '.' is written "&d;"
// and '^' is written "&r;"; a doubled separator also counts as part of the name.
//
// Most code wants Unit::Find, Get and Set, which are more forgiving than the functions here.

namespace Por::Util {

std::string EscapePathComponent(Name name);
std::string UnescapePathComponent(std::string_view component);

/// "." and the escaped name.
std::string MakePropertyPath(Name name);
std::string AppendPropertyToPath(std::string_view path, Name name);

/// Cuts the last step off the path and returns its name, which is empty when there is no step.
std::string SplitLastPathComponent(std::string& path);

/// The unit at the path, or null. The first '.' is optional. An index past the end of an array
/// throws, and so does a step to a trait that is missing or not unique.
const Unit* ParseConstPath(const Unit& root, std::string_view path);
/// The same for changing the unit. Traits cannot be changed in place, so '^' is taken for '.'.
Unit* ParsePath(Unit& root, std::string_view path);

/// The names of a path of properties. Throws unless it is empty or of the form ".a.b".
std::vector<std::string> WalkPath(std::string_view path);

/// Adds or replaces the property at a path that WalkPath accepts, creating its parents, and returns
/// the new value. The empty path replaces the root; for any other, a Nil root becomes a composite.
Unit& PutUnitInLocation(Unit& root, std::string_view path, Unit value);

/// Removes the property at the path, if there is one. Throws for an element of an array.
void RemoveAtPath(Unit& root, std::string_view path);

/// A property of a composite, or the value of a map entry in an array; else null.
const Unit* FindMapElement(const Unit& map, Name key);
Unit* FindMapElement(Unit& map, Name key);

enum class EnterTraits : bool { No, Yes };

/// The paths of all descendants that carry the trait, each before those below it.
std::vector<std::string> CollectTraitPaths(const Unit& root, Name trait,
                                           EnterTraits enterTraits = EnterTraits::No);

/// The unit at the end of the chain of first properties.
Unit& FindFirstLeaf(Unit& root);

}  // namespace Por::Util
