#pragma once

#include <string>

#include "data/por/unit.h"

// A read-only handle on a place in a shared tree. It keeps the tree alive and remembers its path,
// which its errors name. The place need not exist.

namespace Por {

class ConstUnit {
public:
  /// A handle without a tree.
  ConstUnit() = default;
  explicit ConstUnit(Por::SharedUnit root) : Root(std::move(root)) {}
  /// Borrows the tree, which must outlive the handle and all that is taken from it.
  static ConstUnit FromUnit(const Unit& root);

  ConstUnit Child(Name name) const;
  /// Appends a path, whose first '.' is optional.
  ConstUnit ChildByPath(std::string_view path) const;

  bool IsValid() const { return Resolve() != nullptr; }
  bool IsComposite() const;
  const std::string& GetPath() const { return Path; }

  /// Throws when the place does not exist.
  const Unit& GetRequiredProperty() const;
  /// Null when the place does not exist. The result keeps the whole tree alive.
  Por::SharedUnit SharedUnit() const;

  /// The value. A unit of another kind throws MakeFailedToConvertError, with the mismatch nested.
  template <ValueType T>
  const T& Get() const {
    return GetOfKind(KindOf<T>).template As<T>();
  }

  /// For a caller that cannot make of the unit what it expects.
  Common::Error MakeFailedToConvertError() const;

private:
  const Unit* Resolve() const;
  const Unit& GetOfKind(ValueKind kind) const;

  Por::SharedUnit Root;
  std::string Path;
};

}  // namespace Por
