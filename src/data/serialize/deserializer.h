// Reads back what a Serializer wrote, from an XML packet or from a Por unit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/common/error.h"
#include "base/common/guid.h"
#include "data/serialize/tag.h"

namespace Serialization {

/// For one thread at a time. Tags for reading carry a name and perhaps the Strict flag, never
/// meta-information. Failures are thrown as Common::Error, and the deserializer stays usable.
class Deserializer {
public:
  Deserializer() = default;
  Deserializer(const Deserializer&) = delete;
  Deserializer& operator=(const Deserializer&) = delete;
  virtual ~Deserializer() = default;

  /// Reads a child of the current element or, with an empty name, that element's own value. The
  /// target is unchanged after a failure.
  virtual void Read(const Tag& tag, bool& target) = 0;
  virtual void Read(const Tag& tag, std::uint8_t& target) = 0;
  virtual void Read(const Tag& tag, std::uint16_t& target) = 0;
  virtual void Read(const Tag& tag, std::int16_t& target) = 0;
  virtual void Read(const Tag& tag, std::uint32_t& target) = 0;
  virtual void Read(const Tag& tag, std::int32_t& target) = 0;
  virtual void Read(const Tag& tag, std::uint64_t& target) = 0;
  virtual void Read(const Tag& tag, std::int64_t& target) = 0;
  virtual void Read(const Tag& tag, double& target) = 0;
  virtual void Read(const Tag& tag, Common::Guid& target) = 0;
  virtual void Read(const Tag& tag, Common::Error& target) = 0;
  virtual void Read(const Tag& tag, std::u16string& target) = 0;
  virtual void Read(const Tag& tag, std::string& target) = 0;
  virtual void Read(const Tag& tag, std::vector<std::uint8_t>& target) = 0;

  /// Enter and leave a child of the current element. Children that were not read are passed over.
  /// Prefer ReadMetaInfoScope.
  virtual void StartReadMetaInfo(const Tag& tag) = 0;
  virtual void FinishReadMetaInfo(const Tag& tag) = 0;

  /// What the current element offers next, without consuming it: a container goes on for as long
  /// as the answer is "item". The name is valid until the current element is left.
  virtual Tag PeekNextTag() = 0;

  /// False if reading the field `name` now would fail because it is absent. It lets a tolerant
  /// reader pass over what an older peer does not send without paying for an error.
  virtual bool MayHaveField(std::string_view name) const = 0;

  /// The version in force for the current element.
  virtual std::uint64_t GetSubjectVersion() const = 0;
};

/// The reads of a deserializer that reads every kind of value alike, by its own template
/// `ReadValue(const Tag&, T&)`, which it lets this class call: `class R final : public
/// ReadsValuesAlike<R> { friend ReadsValuesAlike; ... };`. One that reads a kind otherwise
/// overrides that read.
template <class Reader, class Base = Deserializer>
class ReadsValuesAlike : public Base {
public:
  void Read(const Tag& tag, bool& target) override { Alike(tag, target); }
  void Read(const Tag& tag, std::uint8_t& target) override { Alike(tag, target); }
  void Read(const Tag& tag, std::uint16_t& target) override { Alike(tag, target); }
  void Read(const Tag& tag, std::int16_t& target) override { Alike(tag, target); }
  void Read(const Tag& tag, std::uint32_t& target) override { Alike(tag, target); }
  void Read(const Tag& tag, std::int32_t& target) override { Alike(tag, target); }
  void Read(const Tag& tag, std::uint64_t& target) override { Alike(tag, target); }
  void Read(const Tag& tag, std::int64_t& target) override { Alike(tag, target); }
  void Read(const Tag& tag, double& target) override { Alike(tag, target); }
  void Read(const Tag& tag, Common::Guid& target) override { Alike(tag, target); }
  void Read(const Tag& tag, Common::Error& target) override { Alike(tag, target); }
  void Read(const Tag& tag, std::u16string& target) override { Alike(tag, target); }
  void Read(const Tag& tag, std::string& target) override { Alike(tag, target); }
  void Read(const Tag& tag, std::vector<std::uint8_t>& target) override { Alike(tag, target); }

private:
  template <class T>
  void Alike(const Tag& tag, T& target) {
    static_cast<Reader&>(*this).ReadValue(tag, target);
  }
};

}  // namespace Serialization
