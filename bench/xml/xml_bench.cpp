/*
 * Measures two ways of reading the same XML text: as events passed to a reader, and as a document
 * tree. Both build the packet before their loop and report bytes per second, so the two rates can
 * be compared directly.
 */
#include <string>

#include <benchmark/benchmark.h>

#include "files/xml/document.h"
#include "files/xml/reader.h"

namespace {

/// Like a reply with a long list: many short elements, and no space between them.
std::string MakePacket() {
  std::string packet = "<list>";
  for (int i = 0; i < 5000; ++i) {
    // The product keeps the sizes from being alike: they run from 0 to 4999 * 7919 = 39587081,
    // which fits an int.
    packet += R"(<item version="12"><ID>316E1DFB-0850-4BF9-91EB-6B80D368C870</ID><Size>)" +
              std::to_string(i * 7919) +
              R"(</Size><Name>Daily backup of the file server</Name><is_null>0</is_null><traits>)"
              R"(<trait  name="Is" type="StringValue">Archives::Slice</trait></traits></item>)";
  }
  return packet + "</list>";
}

void ReadEvents(benchmark::State& state) {
  const std::string packet = MakePacket();
  Xml::xml_reader_interface ignore;
  for (auto _ : state)
    benchmark::DoNotOptimize(Xml::ReadDocument(packet, ignore));
  state.SetBytesProcessed(state.iterations() * packet.size());
}
BENCHMARK(ReadEvents);

void BuildTree(benchmark::State& state) {
  const std::string packet = MakePacket();
  for (auto _ : state)
    benchmark::DoNotOptimize(Xml::ParseDocument(packet));
  state.SetBytesProcessed(state.iterations() * packet.size());
}
BENCHMARK(BuildTree);

}  // namespace
