#include "definitions/types/progress/progress.h"

#include <ctime>
#include <utility>

#include "data/serialize/deserializer.h"
#include "data/serialize/serializer.h"

using Serialization::Deserializer;
using Serialization::Serializer;
using Serialization::Tag;

namespace Core {

namespace {

constexpr Tag TotalTag{"Total"};
constexpr Tag CurrentTag{"Current"};
constexpr Tag MessageTag{"Message"};
constexpr Tag ApplicationDataTag{"ApplicationData"};
constexpr Tag TimestampTag{"Timestamp"};

template <typename T>
T Read(Deserializer& in, const Tag& tag) {
  T value{};
  in.Read(tag, value);
  return value;
}

}  // namespace

Progress::Progress() {
  Stamp();
}

void Progress::SetTotal(std::uint32_t total) {
  Total = total;
  Stamp();
}

void Progress::SetCurrent(std::uint32_t current) {
  Current = current;
  Stamp();
}

void Progress::SetMessage(std::u16string message) {
  Message = std::move(message);
  Stamp();
}

void Progress::SetApplicationData(std::vector<std::uint8_t> data) {
  ApplicationData = std::move(data);
  Stamp();
}

void Progress::Stamp() {
  Timestamp = std::time(nullptr);
}

Serializer& operator<<(Serializer& out, const Progress& progress) {
  out.Write(TotalTag, progress.GetTotal());
  out.Write(CurrentTag, progress.GetCurrent());
  out.Write(MessageTag, progress.GetMessage());
  out.Write(ApplicationDataTag, progress.GetApplicationData());
  out.Write(TimestampTag, progress.GetTimestamp());
  return out;
}

Deserializer& operator>>(Deserializer& in, Progress& progress) {
  const auto total = Read<std::uint32_t>(in, TotalTag);
  const auto current = Read<std::uint32_t>(in, CurrentTag);
  auto message = Read<std::u16string>(in, MessageTag);
  auto data = Read<std::vector<std::uint8_t>>(in, ApplicationDataTag);
  const auto timestamp = Read<std::int64_t>(in, TimestampTag);

  progress.SetTotal(total);
  progress.SetCurrent(current);
  progress.SetMessage(std::move(message));
  if (!data.empty())
    progress.SetApplicationData(std::move(data));
  progress.SetTimestamp(timestamp);
  return in;
}

}  // namespace Core
