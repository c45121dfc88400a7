#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "files/file/dir_iterator.h"

/// The parameter type by which a directory is told an entry: a name or path, the entry on which an
/// iterator stands, or an identifier. Like a string view it owns nothing.
class entry_ref {
public:
  entry_ref(std::u16string_view name) : Entry(name) {}
  entry_ref(const char16_t* name) : Entry(std::u16string_view(name)) {}
  entry_ref(const std::u16string& name) : Entry(std::u16string_view(name)) {}
  entry_ref(dir_iterator& entry) : Entry(&entry) {}
  entry_ref(const file_identifier& id) : Entry(&id) {}

  /// The name in the encoding of the file system. Empty when it has no such form, and for an
  /// iterator that holds an error or stands on nothing.
  std::optional<std::string> GetNativeName() const;

private:
  std::variant<std::u16string_view, dir_iterator*, const file_identifier*> Entry;
};
