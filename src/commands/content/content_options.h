#pragma once

#include <string>

#include "framework/options/archive_option.h"
#include "framework/options/bool_options.h"

namespace CommandLine {

/// The options of `list content` that are its own; the add-ons take theirs (list_content_addon.h).
/// The archive's name and location must be given, and a content type must be one of the words
/// below, in exactly this letter case: a type that no add-on shows lists nothing.
struct ContentOptions {
  static constexpr std::u16string_view ContentTypes[] = {
      u"disk",           u"volume",     u"file", u"exchange_database", u"exchange_mailbox",
      u"mssql_database", u"ad_database"};

  explicit ContentOptions(OptionSource& source);

  /// Empty when not given, as are the others.
  std::u16string GetBackup() const { return Backup.ValueOr({}).Typed(); }
  /// The same as the line shows it, which a message quotes.
  Common::ShownValue ShowBackup() const { return Backup.Shown(); }
  std::u16string GetContentPath() const { return ContentPath.ValueOr({}).Typed(); }
  std::u16string GetContentType() const { return ContentType.ValueOr({}).Typed(); }

  CommonArchiveOption Archive;
  TextOption Backup{"backup"};
  TextOption ContentPath{"content_path", IfEmpty::Keep};
  TextOption ContentType{"content_type"};
  RecreateArchiveMetaOption Recreate;
};

}  // namespace CommandLine
