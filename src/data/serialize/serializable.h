// Objects whose class is known only at run time, and how a reader makes them from a class id.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace Serialization {

class Deserializer;
class Serializer;

/// An object that writes and reads itself. It travels as the elements "ClassID" and "Object".
class Serializable {
public:
  virtual ~Serializable() = default;

  virtual void Serialize(Serializer& serializer) const = 0;
  virtual void Deserialize(Deserializer& deserializer) = 0;
  /// Never 0.
  virtual std::uint32_t GetClassID() const = 0;
};

/// Makes a blank object of one class, or nothing if it cannot.
using PolymorphFactory = std::function<std::unique_ptr<Serializable>()>;

/// Factories by class id.
using PolymorphRegistry = std::map<std::uint32_t, PolymorphFactory>;

/// The registry of the process. It has no lock: fill it before anything is read.
PolymorphRegistry& GetPolymorphRegistry();

/// Empty if the class has no factory or its factory makes nothing.
std::unique_ptr<Serializable> CreatePolymorph(const PolymorphRegistry& registry,
                                              std::uint32_t classId);

}  // namespace Serialization
