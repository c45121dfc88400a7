#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Serialization {
class Deserializer;
class Serializer;
}  // namespace Serialization

namespace Core {

/// How far an operation has got. Creating one, and every setter but SetTimestamp, stamps it with
/// the current time.
class Progress {
public:
  Progress();

  std::uint32_t GetTotal() const { return Total; }
  void SetTotal(std::uint32_t total);

  std::uint32_t GetCurrent() const { return Current; }
  void SetCurrent(std::uint32_t current);

  const std::u16string& GetMessage() const { return Message; }
  void SetMessage(std::u16string message);

  /// Bytes that only the reporter understands.
  std::span<const std::uint8_t> GetApplicationData() const { return ApplicationData; }
  void SetApplicationData(std::vector<std::uint8_t> data);

  /// The last change, in seconds since the epoch.
  std::int64_t GetTimestamp() const { return Timestamp; }
  void SetTimestamp(std::int64_t timestamp) { Timestamp = timestamp; }

  bool operator==(const Progress&) const = default;

private:
  void Stamp();

  std::uint32_t Total = 0;
  std::uint32_t Current = 0;
  std::u16string Message;
  std::vector<std::uint8_t> ApplicationData;
  std::int64_t Timestamp = 0;
};

Serialization::Serializer& operator<<(Serialization::Serializer& out, const Progress& progress);

/// Needs all five fields, and changes nothing if one fails. Empty application data leaves what the
/// progress had.
Serialization::Deserializer& operator>>(Serialization::Deserializer& in, Progress& progress);

}  // namespace Core
