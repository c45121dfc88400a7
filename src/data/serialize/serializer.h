// Writes a tree of named elements that hold typed values. Records and requests write themselves
// through this interface without knowing whether an XML packet or a Por unit comes out.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "base/common/error.h"
#include "base/common/guid.h"
#include "data/serialize/tag.h"

namespace Serialization {

/// For one thread at a time. Failures are thrown as Common::Error.
class Serializer {
public:
  Serializer() = default;
  Serializer(const Serializer&) = delete;
  Serializer& operator=(const Serializer&) = delete;
  virtual ~Serializer() = default;

  /// Writes one element that holds the value. With an empty name, the value is the content of the
  /// element that is open.
  virtual void Write(const Tag& tag, bool value) = 0;
  virtual void Write(const Tag& tag, std::uint8_t value) = 0;
  virtual void Write(const Tag& tag, std::uint16_t value) = 0;
  virtual void Write(const Tag& tag, std::int16_t value) = 0;
  virtual void Write(const Tag& tag, std::uint32_t value) = 0;
  virtual void Write(const Tag& tag, std::int32_t value) = 0;
  virtual void Write(const Tag& tag, std::uint64_t value) = 0;
  virtual void Write(const Tag& tag, std::int64_t value) = 0;
  virtual void Write(const Tag& tag, double value) = 0;
  virtual void Write(const Tag& tag, const Common::Guid& value) = 0;
  virtual void Write(const Tag& tag, const Common::Error& value) = 0;
  virtual void Write(const Tag& tag, std::u16string_view value) = 0;
  virtual void Write(const Tag& tag, std::string_view value) = 0;
  virtual void Write(const Tag& tag, std::span<const std::uint8_t> value) = 0;

  // Without these, a literal would be written as the boolean true.
  void Write(const Tag& tag, const char16_t* value) { Write(tag, std::u16string_view(value)); }
  void Write(const Tag& tag, const char* value) { Write(tag, std::string_view(value)); }

  /// Open and close a compound element, both with the same tag. Prefer WriteMetaInfoScope.
  virtual void StartWriteMetaInfo(const Tag& tag) = 0;
  virtual void FinishWriteMetaInfo(const Tag& tag) = 0;

  /// The innermost open element; a tag without a name if there is none.
  virtual Tag GetCurrentTag() const = 0;

  /// The version of the subject being written; 0 at first. Prefer CategoryScope.
  std::uint64_t GetCategory() const { return Category; }
  void SetCategory(std::uint64_t category) { Category = category; }

  /// Whether a value that the writer does not know, such as a number outside its enumeration, is
  /// an error rather than written as it is. A request sets it: what a command sends must be what
  /// it understands. A record that only passes through, such as a reply, is written as it is.
  bool RefusesUnknownValues() const { return Strict; }
  void RefuseUnknownValues() { Strict = true; }

private:
  std::uint64_t Category = 0;
  bool Strict = false;
};

}  // namespace Serialization
