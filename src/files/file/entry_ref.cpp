/*
 * Turns whichever form of entry is held into a native name: text is converted, while an
 * identifier, given directly or by an iterator, already carries its spelling.
 */
#include "files/file/entry_ref.h"

#include "files/file/native_name.h"

std::optional<std::string> entry_ref::GetNativeName() const {
  if (const auto* name = std::get_if<std::u16string_view>(&Entry))
    return ToNativeName(*name);

  std::optional<file_identifier> id;
  if (const auto* given = std::get_if<const file_identifier*>(&Entry))
    id = **given;
  else if (dir_iterator* entry = std::get<dir_iterator*>(Entry); !entry->Failed())
    id = entry->GetIdentifier();

  // An identifier with an empty native name counts as none, whereas an empty text converts to an
  // empty name.
  if (!id || id->GetNativeName().empty())
    return std::nullopt;
  return id->GetNativeName();
}
