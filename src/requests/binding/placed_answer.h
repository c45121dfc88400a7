#pragma once

#include <functional>
#include <string>

#include "base/common/error.h"
#include "requests/binding/method.h"

// The check that a method declared with `answers ... by place` makes of its answer, before any
// caller reads it: the items of its lists answer the items sent, one each and in their order, so
// that there are as many as were sent, and each carries the key of the one in its place (or none:
// the service need not send back what it was sent). Where the declaration names a result, each
// result that an item carries is one of the values that the answer holds there, such as a space of
// the target of the view that the service answered.
//
// A key is a text, a GUID or a number, compared as text: a GUID in its one form, a number in
// decimal. An empty text, the null GUID and an absent optional are no key.

namespace Binding {

/// Success for a method that answers by no place. `valueOf` gives the value of a parameter: as it
/// was sent for one that the reply does not hold, as it was answered for a result; `sentOf` gives
/// that of a parameter as it was sent. An answer of another number of items than the places gives
/// Code::AnswerOfOtherCount; an item of another key than that of its place, or a result that the
/// answer does not hold, Code::AnswerOfAnotherKey. Each names the method, what was sent in the
/// place and what was answered.
[[nodiscard]] Common::Error HoldToPlaces(const MethodDescription& method,
                                         const std::function<const void*(std::size_t)>& valueOf,
                                         const std::function<const void*(std::size_t)>& sentOf);

/// The key at the end of `path` from a value of `type`, for each that it leads to, in order.
/// Empty ones are left out.
void ForEachKeyAt(const Schema::Type& type, const void* value, const FieldPath& path,
                  const std::function<void(const Schema::Type& keyType, const void* key,
                                           const std::u16string& text)>& visit);

/// A key as its text: empty for no key, and for a value that is no text, GUID or number.
std::u16string KeyTextOf(const Schema::Type& type, const void* key);

/// The path as its fields' names, joined by dots, from the parameter `parameter` on.
std::u16string PathText(const MethodDescription& method, std::size_t parameter,
                        const FieldPath& path);

}  // namespace Binding
