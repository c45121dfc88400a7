// Guards that keep elements balanced and categories restored. A field is written as:
//
//   const CategoryScope category(serializer, 55);
//   const WriteMetaInfoScope element(serializer, {"Period", category.Version(), PeriodTraits});
//   serializer << period;
#pragma once

#include "data/serialize/deserializer.h"
#include "data/serialize/serializer.h"

namespace Serialization {

/// Makes a category current until the scope ends; category 0 keeps the current one.
class CategoryScope {
public:
  CategoryScope(Serializer& serializer, std::uint64_t category);
  CategoryScope(const CategoryScope&) = delete;
  CategoryScope& operator=(const CategoryScope&) = delete;
  ~CategoryScope();

  /// The version for the element's tag: the category if this scope changed it, else 0. So only
  /// the outermost element of a category carries it.
  std::uint64_t Version() const { return Changed ? Requested : 0; }

private:
  Serializer& Target;
  const std::uint64_t Requested;
  const std::uint64_t Saved;
  const bool Changed;
};

/// Opens an element and closes it when the scope ends. A failure to close it there is only traced.
class WriteMetaInfoScope {
public:
  WriteMetaInfoScope(Serializer& serializer, const Tag& tag);
  WriteMetaInfoScope(const WriteMetaInfoScope&) = delete;
  WriteMetaInfoScope& operator=(const WriteMetaInfoScope&) = delete;
  ~WriteMetaInfoScope();

  /// Closes the element now, and lets a failure out.
  void Finish();

private:
  Serializer& Target;
  const Tag Element;
  bool Finished = false;
};

/// Enters an element and leaves it when the scope ends. A failure to leave it is only traced.
class ReadMetaInfoScope {
public:
  ReadMetaInfoScope(Deserializer& deserializer, const Tag& tag);
  ReadMetaInfoScope(const ReadMetaInfoScope&) = delete;
  ReadMetaInfoScope& operator=(const ReadMetaInfoScope&) = delete;
  ~ReadMetaInfoScope();

private:
  Deserializer& Source;
  const Tag Element;
};

}  // namespace Serialization
