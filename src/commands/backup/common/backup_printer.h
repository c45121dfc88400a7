#pragma once

#include "framework/host_api/output_writer.h"
#include "framework/host_api/view_factory.h"

namespace CommandLine {

class BackupInformation;

/// Tells what a backup command has done, both on the console and in the log.
class BackupPrinter {
public:
  BackupPrinter(OutputWriter& log, ViewFactory& views) : Log(log), Views(views) {}

  void PrintBackup(const BackupInformation& backup) const;
  /// A line of output after a backup's, also in the log: one of the client's own, which quotes a
  /// service's value as ShowSent shows it.
  void PrintLine(const OwnText& text) const;
  const Common::ShownLine& GetShownLine() const { return Views.GetShownLine(); }
  /// For a failure that does not end the command, which succeeds in spite of it.
  void PrintWarning(const Common::Error& error) const;

private:
  OutputWriter& Log;
  ViewFactory& Views;
};

}  // namespace CommandLine
