#pragma once

#include <cstdint>

#include "base/common/error.h"

namespace Core {

inline constexpr Common::ErrorCode NoSuchMethodCode = 0xB9000C;

/// Two words that the services attach to each method. They mean nothing to us.
struct MethodInfo {
  std::uint32_t First = 0;
  std::uint32_t Second = 0;

  bool operator==(const MethodInfo&) const = default;
};

/// Describes one service interface; each generated one has a GetComponentInfo().
class ComponentInfo {
public:
  constexpr ComponentInfo(std::uint32_t id, std::uint32_t version, std::int32_t methodCount,
                          std::uint32_t firstFlag, std::uint32_t secondFlag)
    : Id(id),
      Version(version),
      MethodCount(methodCount),
      FirstFlag(firstFlag),
      SecondFlag(secondFlag) {}

  std::uint32_t GetId() const { return Id; }
  std::uint32_t GetVersion() const { return Version; }
  std::uint32_t GetFirstFlag() const { return FirstFlag; }
  std::uint32_t GetSecondFlag() const { return SecondFlag; }

  /// Indices count from 1, and cover the methods that we never call too. Any other index fails
  /// with NoSuchMethodCode and leaves `info` alone.
  Common::Error GetMethodInfo(std::int32_t index, MethodInfo& info) const;

private:
  std::uint32_t Id;
  std::uint32_t Version;
  std::int32_t MethodCount;
  std::uint32_t FirstFlag;
  std::uint32_t SecondFlag;
};

}  // namespace Core
