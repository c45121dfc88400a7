#pragma once

#include <deque>
#include <optional>
#include <string>

#include "data/por/unit.h"

// Builds a tree from a flat stream of calls, or continues one that exists.
//
// Every unit is one value call, then its contents, then End. A property or trait is announced by
// name before its value; a value given to an open array starts an element.
//
//   UnitAccumulator().BeginComposite().BeginProperty("ID").Value(7u).End().End().Release()
//
// Where the stream meets what is already there:
// - a Nil is replaced, traits and all;
// - any other root stays, and only takes further contents;
// - a property or element takes a new value of its own kind, and throws for another;
// - a composite is merged into, and ignores a plain value;
// - an array is overwritten from its start, keeps its further elements and grows as needed.

namespace Por::Util {

class UnitAccumulator {
public:
  explicit UnitAccumulator(Unit base = {});
  UnitAccumulator(const UnitAccumulator&) = delete;
  UnitAccumulator& operator=(const UnitAccumulator&) = delete;

  /// Opens a unit with a value that is neither an array nor a composite.
  UnitAccumulator& Value(Unit value);
  UnitAccumulator& BeginArray() { return Value(Array()); }
  UnitAccumulator& BeginComposite() { return Value(Composite()); }
  /// Opens a unit, and gives it the value, children and traits of the source. It stays open.
  UnitAccumulator& CopyUnit(const Unit& source);

  /// Throws Code::TypeMismatch unless the open unit is a composite.
  UnitAccumulator& BeginProperty(Name name);
  UnitAccumulator& BeginTrait(Name name);
  /// Closes the open unit. After the root, the next tree can begin.
  UnitAccumulator& End();

  /// The tree that was closed last, once.
  std::optional<Unit> Release();

private:
  /// An open unit. Only the innermost changes, so the pointers of the others stay good.
  struct Frame {
    Unit* Target = nullptr;
    bool HasValue = false;  ///< Its value call has come; the next one starts an element.
    std::size_t NextElement = 0;
    std::optional<Trait> OpenTrait = {};  ///< Holds the target until it can be sorted in.
  };

  void BeginElement();
  void GiveValue(Unit value);

  Unit Root;
  std::deque<Frame> Frames;
  std::optional<Unit> Result;
};

}  // namespace Por::Util
