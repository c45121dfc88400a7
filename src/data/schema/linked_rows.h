#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

#include "data/serialize/tag.h"

// The rows of a generated table (fields, record fields, parameters) are the most numerous of its
// constants. A row that held the address of its type or of its traits would have to be fixed up by
// the loader at every start, on a page that is then written. A row therefore names them by number,
// in tables of its source's own: only those few tables hold addresses, and the rows stay on pages
// that are only read.
//
// Those tables, and the unnamed descriptions that they name (containers, optionals, pairs, ...),
// are not constants either: a source builds them the first time that one of its rows is seen, in
// memory that was zero until then. A start that reads no row thus leaves their pages alone, and
// the loader has nothing of them to fix up.

namespace Por {
class Unit;
}  // namespace Por

namespace Schema {

class Type;
class RecordField;

/// What the rows of one generated source name by number. Number 0 of each is none: a null type, no
/// traits, no placeholder function. A source whose records need no placeholder function has no
/// table of them.
struct RowLinks {
  std::span<const Type* const> Types;
  std::span<const Serialization::MetaInfo> Traits;
  std::span<Por::Unit (*const)(const RecordField& field)> Placeholders = {};
};

/// The RowLinks of one source, which it builds on first use, on any thread, and keeps for good.
class LinksOnDemand {
public:
  /// `make` builds the links once, however often and from however many threads it is called.
  constexpr explicit LinksOnDemand(const RowLinks& (*make)()) : Make(make) {}
  LinksOnDemand(const LinksOnDemand&) = delete;
  LinksOnDemand& operator=(const LinksOnDemand&) = delete;

  const RowLinks& Get() const {
    const RowLinks* made = Made.load(std::memory_order_acquire);
    return made ? *made : Build();
  }

private:
  const RowLinks& Build() const;

  const RowLinks& (*const Make)();
  mutable std::atomic<const RowLinks*> Made = nullptr;
};

/// A table of rows, each seen as its `Row::Seen`: the row together with what it names.
template <typename Row>
class LinkedRows {
public:
  using Seen = typename Row::Seen;

  constexpr LinkedRows() = default;
  constexpr LinkedRows(std::span<const Row> rows, const LinksOnDemand& links)
    : Rows(rows), Links(&links) {}

  class Iterator {
  public:
    using value_type = Seen;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    Iterator(const Row* row, const RowLinks* links) : At(row), Links(links) {}

    Seen operator*() const { return Seen(*At, *Links); }
    Iterator& operator++() {
      ++At;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++At;
      return before;
    }
    bool operator==(const Iterator& other) const { return At == other.At; }

  private:
    const Row* At = nullptr;
    const RowLinks* Links = nullptr;
  };

  Iterator begin() const { return {Rows.data(), Rows.empty() ? nullptr : &Links->Get()}; }
  Iterator end() const { return {Rows.data() + Rows.size(), nullptr}; }
  std::size_t size() const { return Rows.size(); }
  bool empty() const { return Rows.empty(); }
  Seen operator[](std::size_t index) const { return Seen(Rows[index], Links->Get()); }

private:
  std::span<const Row> Rows;
  const LinksOnDemand* Links = nullptr;
};

}  // namespace Schema
