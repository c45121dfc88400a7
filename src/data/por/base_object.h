#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/por/error_handler.h"
#include "data/por/unit.h"

// The base of the generated records: a typed view of one composite in a shared tree.
//
// A record stores nothing of its own. Copies share the tree, and a record taken from a field of
// another writes into its parent. A field that carries the trait "Nil" is not set; writing the
// field clears that mark, and those of the fields that lead to it from the root. Reading changes
// nothing. One tree belongs to one thread at a time.

namespace Por {

/// What a record is made from: a tree, the record's place in it, and whom to tell of bad fields.
struct ObjectData {
  ObjectData() = default;
  /// Takes the unit as a new tree. The handler, null for the default one, must outlive the record.
  explicit ObjectData(Unit unit, ErrorHandler* handler = nullptr)
    : Root(std::make_shared<Unit>(std::move(unit))), Handler(handler) {}
  static ObjectData FromCopy(const Unit& unit, ErrorHandler* handler = nullptr) {
    return ObjectData(unit, handler);
  }

  std::shared_ptr<Unit> Root;
  /// The properties that lead from the root to the record. Unlike a pointer, they stay good when
  /// fields are added or replaced.
  std::vector<std::string> BranchNames;
  ErrorHandler* Handler = nullptr;
};

class BaseObject {
public:
  /// Gives the unit of a new record of one type, built once: every field at its default, not set.
  using DefaultValueFunction = const Unit& (*)();

  /// A record without a tree. Whatever needs one throws.
  BaseObject() = default;
  explicit BaseObject(ObjectData data, DefaultValueFunction defaultValue = nullptr)
    : Data(std::move(data)), DefaultFunction(defaultValue) {}

  bool HasBranch() const { return FindBranch() != nullptr; }
  /// The record's unit, until the tree next changes.
  Unit& Branch() const;
  Unit CloneUnit() const { return Branch(); }
  /// A copy without the fields that are not set, at any depth.
  Unit CloneUnitWithoutNil() const;

  /// For viewing the same unit as a record of another type.
  void SetObjectData(ObjectData data) { Data = std::move(data); }
  ErrorHandler& Handler() const;

  const Unit& DefaultValue() const;

  // Fields, by name. A getter reports a field that is missing or unreadable to the handler, and
  // gives an empty value when the handler returns.

  /// Whether the field exists and is set.
  bool HasValue(Name name) const;

  template <ValueType T>
  T GetField(Name name) const {
    const Unit* field = OpenField(name, KindOf<T>);
    return field ? field->As<T>() : T();
  }

  /// A field that `T read(const Unit&)` converts. What that throws goes to the handler.
  template <class T, class Reader>
  T ReadField(Name name, Reader&& read) const {
    T value{};
    ProcessField(name, [&](const Unit& field) { value = read(field); });
    return value;
  }

  /// A view of a nested record. When the field is missing, a tree of its own from `defaultValue`.
  ObjectData GetRecordField(Name name, DefaultValueFunction defaultValue) const;

  /// Writes a plain value; the field keeps its traits. Throws when it holds another kind.
  void SetField(Name name, Unit value);
  /// Replaces the field with a copy of the record. The old value's traits go with it.
  void SetRecordField(Name name, const BaseObject& record);
  /// Replaces the field with a serialized value, which inherits the old value's traits.
  void StoreField(Name name, Unit value);

private:
  Unit* FindBranch() const;
  Unit* ClearNil(Name name) const;
  const Unit* OpenField(Name name) const;
  const Unit* OpenField(Name name, ValueKind kind) const;
  void ProcessField(Name name, const std::function<void(const Unit&)>& process) const;

  ObjectData Data;
  DefaultValueFunction DefaultFunction = nullptr;
};

}  // namespace Por
