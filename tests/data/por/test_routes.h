#pragma once

#include <initializer_list>
#include <sstream>
#include <string>

#include "data/por/walking_route.h"
#include "tests/data/por/test_units.h"

// Routes, for the tests of the writer and of the readers.

namespace Por {

inline Blob FromHex(const std::string& text) {
  Blob bytes;
  std::istringstream stream(text);
  for (unsigned byte; stream >> std::hex >> byte;)
    bytes.push_back(static_cast<std::uint8_t>(byte));
  return bytes;
}

inline Blob RouteOf(const Unit& unit) {
  Blob blob;
  Util::WriteUnitToBlob(unit, blob);
  return blob;
}

// The route of a Nil unit whose traits come in the order given, as a peer may send them.
inline Blob TraitRoute(std::initializer_list<Trait> traits) {
  Blob blob = FromHex("55 00");
  for (const Trait& trait : traits) {
    const Blob one = RouteOf(With(Unit(), trait.Name, trait.Value));
    blob.insert(blob.end(), one.begin() + 2, one.end() - 1);
  }
  blob.insert(blob.end(), {'E'});
  return blob;
}

}  // namespace Por
