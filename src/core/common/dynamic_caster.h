#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>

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

/// A caster whose constructor lists its interfaces. It points into itself, so it cannot be copied.
class DynamicCasterImpl : public virtual DynamicCaster {
public:
  DynamicCasterImpl() = default;
  DynamicCasterImpl(const DynamicCasterImpl&) = delete;
  DynamicCasterImpl& operator=(const DynamicCasterImpl&) = delete;

  using DynamicCaster::CastTo;
  void* CastTo(std::string_view typeName) override;

protected:
  /// Adds or replaces an entry; a null `face` is ignored.
  void RegisterInterface(std::string_view typeName, void* face);

  /// Registers this object as a `T`, if it is one.
  template <typename T>
  void RegisterInterface() {
    RegisterInterface(typeid(T*).name(), dynamic_cast<T*>(this));
  }

private:
  std::map<std::string, void*, std::less<>> Interfaces;
};

}  // namespace Common
