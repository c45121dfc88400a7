#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/common/error.h"

namespace Binding::Detail {

/// An item of a list as it is taken from the packet.
struct ItemText {
  /// The whole element; empty for one in the plain form, whose bytes say all that it holds (see
  /// EncodePlainItem).
  std::string Element;
  /// The version in force within it.
  std::uint64_t Version = 0;
  /// Whether it is in the plain form of a unit, whose bytes are then decoded already.
  bool Plain = false;
  std::vector<std::uint8_t> Bytes;
};

/// Carries the items of a reply, in their order, from the thread that takes them from the packet
/// to the one that reads and uses them; or, when it is direct, gives each to its use at once, on
/// the taking thread. They go over as text, which lies in a few blocks that are
/// read from the front: a unit, scattered over the heap, would cost the using thread a wait for
/// each of its blocks, and the taking thread another when it wrote over them. They are handed over
/// in batches, so that the two threads seldom wait for each other, and their places come back to
/// the taking thread to be written over: no more than Capacity of them are ever held.
class ItemRelay {
public:
  using Item = ItemText;
  using Use = std::function<void(Item& item)>;

  /// Thrown on the reading thread, by Place or Commit, once the use has failed.
  struct Abandoned {};

  static constexpr std::size_t BatchSize = 32;
  static constexpr std::size_t Capacity = 4 * BatchSize;
  /// A reader that has run out of places waits until it has so many again, so that it is woken
  /// seldom.
  static constexpr std::size_t Refill = Capacity / 2;

  ItemRelay(Use use, bool direct)
    : UseItem(std::move(use)), Items(direct ? 1 : Capacity), Direct(direct) {}
  ItemRelay(const ItemRelay&) = delete;
  ItemRelay& operator=(const ItemRelay&) = delete;

  // On the reading thread.

  /// The place of the next item, which still holds one that was used before. It waits while all
  /// places are taken. Throws Abandoned.
  Item& Place();
  /// The item in the place is read, and is to be handed over.
  void Commit();
  /// Hands over the items committed so far, without waiting for a whole batch: before the reader
  /// waits for more bytes, so that none of them waits with it.
  void Flush();
  /// After the last item: how the reading ended, either as its outcome or as what it threw.
  void End(Common::Error outcome, std::exception_ptr thrown = nullptr);

  // On the using thread, which is the reading one when the relay is direct.

  /// Gives each item to the use, in order, until the end, and then returns the outcome or throws
  /// what the reader threw. What the use throws passes through, and gives up the rest: the reader
  /// gets Abandoned from its next Place or Commit.
  Common::Error Deliver();

private:
  /// Hands over what is committed. Throws Abandoned.
  void Publish();
  /// Gives back the places of the items before `used`.
  void GiveBack(std::size_t used);
  void GiveUp();

  const Use UseItem;

  // The two threads write apart, so that neither makes the other fetch its own fields again.
  static constexpr std::size_t Apart = 64;

  std::vector<Item> Items;
  Item* const Places = Items.data();
  const bool Direct;

  // Counts of items from the start; an item's place is its count modulo the capacity.
  /// Of the reader only: those committed, those handed over, and those given back as it last saw.
  alignas(Apart) std::size_t Committed = 0;
  std::size_t HandedOver = 0;
  std::size_t GivenBackSeen = 0;

  alignas(Apart) std::mutex Mutex;
  std::condition_variable ForItems;
  std::condition_variable ForPlaces;
  // Under the mutex.
  std::size_t Published = 0;
  std::size_t GivenBack = 0;
  bool ReaderWaits = false;
  bool Ended = false;
  bool GivenUp = false;
  Common::Error Outcome;
  std::exception_ptr Thrown;
  /// What the use threw.
  std::exception_ptr Failure;
};

}  // namespace Binding::Detail
