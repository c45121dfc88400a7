#pragma once

#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Common {

/// Hands out an object's interfaces by name, so that the modules on either side of the add-on
/// border need not share type information. The name of `T` is the mangled name of `T*`.
class DynamicCaster {
public:
  virtual ~DynamicCaster() = default;

  /// Null when the object has no such interface.
  virtual void* CastTo(std::string_view typeName) = 0;

  template <typename T>
  T* CastTo() {
    return static_cast<T*>(CastTo(typeid(T*).name()));
  }
};

/// The interfaces of one object by name, each already cast to its own type. An object has one or
/// two, so they are looked through in turn.
class InterfaceMap {
public:
  /// Null when there is no such entry.
  void* Find(std::string_view typeName) const;
  /// Adds or replaces an entry; a null `face` is ignored. The name is kept, not copied: it is the
  /// name of a type, which lasts as long as the module that holds the type.
  void Register(const char* typeName, void* face);

private:
  std::vector<std::pair<std::string_view, void*>> Entries;
};

/// The caster of an object whose constructors register its interfaces. `Face` is DynamicCaster or
/// an interface that derives from it. It is a plain base, not a virtual one, so the object's other
/// interfaces must not derive from DynamicCaster too. It points into itself, so it cannot be
/// copied.
template <typename Face = DynamicCaster>
class DynamicCasterOf : public Face {
  static_assert(std::is_base_of_v<DynamicCaster, Face>);

public:
  DynamicCasterOf() = default;
  DynamicCasterOf(const DynamicCasterOf&) = delete;
  DynamicCasterOf& operator=(const DynamicCasterOf&) = delete;

  using DynamicCaster::CastTo;
  void* CastTo(std::string_view typeName) final { return Interfaces.Find(typeName); }

protected:
  void RegisterInterface(const char* typeName, void* face) { Interfaces.Register(typeName, face); }

  /// Registers this object as a `T`, if it is one. Under construction, the object is only what
  /// has been built of it so far, so the class that is a `T` is the one to register it.
  template <typename T>
  void RegisterInterface() {
    RegisterInterface(typeid(T*).name(), dynamic_cast<T*>(this));
  }

private:
  InterfaceMap Interfaces;
};

/// The caster of an object that offers nothing else through a base of its own.
using DynamicCasterImpl = DynamicCasterOf<>;

}  // namespace Common
