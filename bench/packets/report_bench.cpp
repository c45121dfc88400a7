// A report as a service sends it: one packet of rows, each a Por unit of twenty properties.

#include <benchmark/benchmark.h>

#include "base/common/number_text.h"
#include "data/packets/packet_deserializer.h"
#include "data/packets/packet_serializer.h"
#include "data/serialize/element_names.h"
#include "data/serialize/por/unit_serialization.h"
#include "data/serialize/scopes.h"

namespace {

using namespace Serialization;

Por::Unit MakeRow(std::uint32_t number) {
  const std::u16string suffix = Common::ToDecimalText(number);
  const std::uint64_t size = std::uint64_t{number} << 20;
  const std::int64_t time = 1'700'000'000 + number;
  Por::Unit row = Por::Composite{
      {"ID", Por::Unit(Common::Guid{number}).AddTrait("PrimaryKey")},
      {"MachineID", Common::Guid{number, 1}},
      {"PlanID", Common::Guid{number, 2}},
      {"Name", u"Nightly backup " + suffix},
      {"MachineName", u"server-" + suffix + u".example.org"},
      {"Owner", u"administrator"},
      {"Location", u"/srv/vaults/offsite/archive-" + suffix},
      {"Comment", u""},
      {"State", number % 5},
      {"Status", number % 3},
      {"Progress", number % 101},
      {"SliceCount", number % 40},
      {"OriginalSize", size},
      {"OccupiedSize", size / 2},
      {"CreationTime", time},
      {"LastModificationTime", time + 60},
      {"CompressionRatio", 0.5},
      {"IsEncrypted", number % 2 == 0},
      {"IsManaged", true},
      {"LastResult", Common::Error()},
  };
  return std::move(row).AddTrait("Is", u"ArchiveManagement::Archive");
}

std::vector<Por::Unit> MakeRows(std::uint32_t count) {
  std::vector<Por::Unit> rows;
  rows.reserve(count);
  for (std::uint32_t number = 0; number < count; ++number)
    rows.push_back(MakeRow(number));
  return rows;
}

std::string Encode(const std::vector<Por::Unit>& rows) {
  const auto out = CreateXMLPacketSerializer();
  {
    const WriteMetaInfoScope snapshot(*out, {"snapshot"});
    const WriteMetaInfoScope container(*out, {ElementName::Vector});
    for (const Por::Unit& row : rows) {
      const WriteMetaInfoScope item(*out, {ElementName::Item});
      Por::Serialization::SerializeUnit(*out, &row);
    }
  }
  return out->Finish();
}

std::vector<Por::Unit> Decode(std::string_view packet) {
  const auto in = CreateXMLPacketDeserializer(packet);
  const ReadMetaInfoScope snapshot(*in, {"snapshot"});
  const ReadMetaInfoScope container(*in, {ElementName::Vector});
  std::vector<Por::Unit> rows;
  while (in->PeekNextTag().Name == ElementName::Item) {
    const ReadMetaInfoScope item(*in, {.Name = ElementName::Item, .Strict = true});
    rows.push_back(Por::Serialization::DeserializeUnit(*in).value());
  }
  return rows;
}

void EncodeReport(benchmark::State& state) {
  const std::vector<Por::Unit> rows = MakeRows(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state)
    bytes += Encode(rows).size();
  state.SetBytesProcessed(bytes);
}

/// The time includes destroying the trees.
void DecodeReport(benchmark::State& state) {
  const std::string packet = Encode(MakeRows(state.range(0)));
  if (Encode(Decode(packet)) != packet)
    return state.SkipWithError("the rows did not survive");
  for (auto _ : state)
    benchmark::DoNotOptimize(Decode(packet));
  state.SetBytesProcessed(state.iterations() * packet.size());
}

BENCHMARK(EncodeReport)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeReport)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
