#include "commands/backup/common/backup_printer.h"

#include "base/common/error_text.h"
#include "base/common/format.h"
#include "command_shared/listing/backup_information.h"
#include "command_shared/listing/slice_kind_convert.h"
#include "command_shared/listing/table.h"
#include "framework/utils/output_fields.h"
#include "messages/backup_commands.h"

namespace CommandLine {
namespace {

/// A kind that is new to us must not fail a backup that has been made.
std::u16string DescribeKind(const BackupInformation& backup) {
  try {
    return backup.GetKindText();
  } catch (const Common::Error&) {
    return SliceKindToString(Sal::SliceKind::NotAvailable);
  }
}

}  // namespace

void BackupPrinter::PrintBackup(const BackupInformation& backup) const {
  const std::u16string id = backup.GetBackupId();
  const std::u16string kind = DescribeKind(backup);
  const std::u16string date = backup.GetCreationTimeText();
  const std::u16string comment = Views.GetShownLine().ShowAnswered(backup.GetDescription());

  Log.BeginElement(u"backup");
  // The id and the comment are the service's; the kind and the date the client's own texts.
  WriteField(Log, "guid", SentText(id));
  WriteField(Log, "type", OwnText(kind));
  WriteField(Log, "date", OwnText(date));
  WriteField(Log, "comments", SentText(comment));
  Log.EndElement();

  const Common::ShownLine& line = Views.GetShownLine();
  Views.CreateTextView()->Write(
      OwnText(Format(Msg::CreatedBackup, ShowSent(line, id)) +
              Format(Msg::CreatedBackupType, kind) + Format(Msg::CreatedBackupDate, date) +
              Format(Msg::CreatedBackupComment, ShowSent(line, comment))));
}

void BackupPrinter::PrintLine(const OwnText& text) const {
  Views.CreateTextView()->Write(OwnText(text.GetText() + u'\n'));
  WriteMessage(Log, text);
}

void BackupPrinter::PrintWarning(const Common::Error& error) const {
  Views.CreateErrorOutputView()->Warn(error);
  WriteMessage(Log, OwnText(Common::FormatWarningText(error, Views.GetShownLine())));
}

}  // namespace CommandLine
