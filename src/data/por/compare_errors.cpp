#include <algorithm>
#include <compare>
#include <cstring>

#include "data/por/compare.h"

namespace Por::Util {
namespace {

using Common::ErrorProperty;

int ToInt(std::strong_ordering order) {
  return (order > 0) - (order < 0);
}

/// The shorter text first, then by the bytes as they are stored.
std::strong_ordering Order(const std::u16string& left, const std::u16string& right) {
  if (left.size() != right.size())
    return left.size() <=> right.size();
  return std::memcmp(left.data(), right.data(), left.size() * sizeof(char16_t)) <=> 0;
}

std::strong_ordering Order(const std::string& left, const std::string& right) {
  return left <=> right;
}

/// The larger number first, by the wrapped difference. Peers sort their traits this way too.
std::strong_ordering Order(std::uint64_t left, std::uint64_t right) {
  return static_cast<std::int64_t>(right - left) <=> 0;
}

std::strong_ordering CompareErrorProperty(const ErrorProperty& left, const ErrorProperty& right) {
  if (left.Name != right.Name)
    return left.Name <=> right.Name;
  // Numbers come before narrow texts, and those before wide ones.
  if (left.Value.index() != right.Value.index())
    return left.Value.index() <=> right.Value.index();
  return std::visit([&]<class T>(const T& value) { return Order(value, std::get<T>(right.Value)); },
                    left.Value);
}

int CompareErrorProperties(const Common::Error& left, const Common::Error& right) {
  const auto one = left.GetProperties();
  const auto other = right.GetProperties();
  return ToInt(std::lexicographical_compare_three_way(one.begin(), one.end(), other.begin(),
                                                      other.end(), CompareErrorProperty));
}

}  // namespace

int CompareErrors(const Common::Error& left, const Common::Error& right) {
  int byProperties = 0;
  for (Common::Error one = left, other = right; one || other;
       one = one.GetNested(), other = other.GetNested()) {
    if (one.GetCode() != other.GetCode())
      return ToInt(one.GetCode() <=> other.GetCode());
    if (const int order = CompareErrorProperties(one, other))
      byProperties = order;
  }
  return byProperties;
}

}  // namespace Por::Util
