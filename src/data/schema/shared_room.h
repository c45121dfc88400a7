#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

// Reading a pointer or a kind of a family makes a shared object of one of hundreds of declared
// types. std::make_shared would give each of them a control block of its own, whose vtable and
// type information the loader fixes up at every start of the program, on pages that it then
// writes. Here an object lies in a room of a few sizes, one control block for each size, and
// destroys itself by a plain function: still one allocation for the object and its count.

namespace Schema {
namespace Detail {

/// The size of the room for an object of `size` bytes: 16 or 24 times a power of two, so that
/// no more than a third of it is left over.
constexpr std::size_t RoomSize(std::size_t size) {
  std::size_t room = 16;
  while (room < size)
    room = room % 3 == 0 ? room / 3 * 4 : room / 2 * 3;
  return room;
}

static_assert(RoomSize(1) == 16 && RoomSize(17) == 24 && RoomSize(25) == 32 && RoomSize(33) == 48 &&
              RoomSize(49) == 64 && RoomSize(1000) == 1024);

template <std::size_t Size>
struct SharedRoom {
  SharedRoom() = default;
  SharedRoom(const SharedRoom&) = delete;
  SharedRoom& operator=(const SharedRoom&) = delete;
  ~SharedRoom() {
    if (Destroy)
      Destroy(Bytes);
  }

  alignas(std::max_align_t) std::byte Bytes[Size];
  /// Null until the object has been made.
  void (*Destroy)(void* object) = nullptr;
};

}  // namespace Detail

/// As std::make_shared<T>, in a shared room.
template <typename T, typename... Arguments>
std::shared_ptr<T> MakeShared(Arguments&&... arguments) {
  static_assert(alignof(T) <= alignof(std::max_align_t));
  auto room = std::make_shared_for_overwrite<Detail::SharedRoom<Detail::RoomSize(sizeof(T))>>();
  T* object = ::new (static_cast<void*>(room->Bytes)) T(std::forward<Arguments>(arguments)...);
  room->Destroy = [](void* made) { std::destroy_at(static_cast<T*>(made)); };
  return std::shared_ptr<T>(std::move(room), object);
}

}  // namespace Schema
