#include <filesystem>

#include "interfaces/log_view.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/system/activity_logs.h"

namespace Testing {
namespace {

using namespace LogViewManagement;
using LogViewManager::GetLogs;

constexpr Common::Guid Activity = Common::MakeGuid("AC000000-0000-0000-0000-0000000000A1");
constexpr Common::Guid Other = Common::MakeGuid("AC000000-0000-0000-0000-0000000000B2");

const std::string GetLog = "get log --id=ac000000-0000-0000-0000-0000000000a1 --loc=activity.xml";
const Launch InUtc{.Environment = {{"TZ", "UTC"}, {"LC_ALL", "en_US.UTF-8"}}};

/// One answer of the service: its count, the activity of each row, and the time of each, if not 60.
struct Page {
  std::uint32_t Total;
  std::vector<Common::Guid> Rows;
  std::vector<std::int64_t> Times = {};
};

std::vector<Common::Guid> RowsOf(const Common::Guid& activity, std::size_t count) {
  return std::vector<Common::Guid>(count, activity);
}

class GetLogTest : public CliTest {
protected:
  /// Answers the pages, one for each 32 rows from the first, in place of the rows added.
  void ServePages(std::vector<Page> pages) {
    Service.Handle(GetLogs,
                   [pages = std::move(pages)](const RowSelection& selection, std::uint32_t& total,
                                              std::list<LogRow>& rows) {
                     const Page& page = pages.at(selection.StartOffset / 32);
                     total = page.Total;
                     for (std::size_t row = 0; row < page.Rows.size(); ++row) {
                       const std::int64_t time = row < page.Times.size() ? page.Times[row] : 60;
                       rows.push_back({.Code = 7, .Time = time, .JobID = page.Rows[row]});
                     }
                   });
  }

  /// The pages that were asked for, by their first row.
  std::vector<std::uint32_t> RequestedPages() {
    std::vector<std::uint32_t> pages;
    for (const auto& [selection, total, rows] : Service.GetCalls(GetLogs)) {
      EXPECT_EQ(selection.Filter.JobID, Activity);
      EXPECT_EQ(selection.Limit, 32u);
      EXPECT_TRUE(selection.AscendingOrder);
      pages.push_back(selection.StartOffset);
    }
    return pages;
  }

  Fake::ActivityLogs Logs{Service};
};

TEST_F(GetLogTest, WritesEachRowAsAnEvent) {
  Logs.Add({.Message = u"Not this one.", .JobID = Other});
  Logs.Add({.InstanceType = 6, .Code = 0, .Severity = 6, .Time = 0, .JobID = Activity});
  Logs.Add({.TaskName = u"Nightly",
            .TaskOwner = u"al",
            .PolicyName = u"Plan <1>",
            .InstanceType = 1,
            .InstanceName = u"web-1",
            .MachineName = u"web-1.local",
            .Code = 0x1510017,
            .Severity = 4,
            .Message = u"Cannot read \"/etc\".\r\nAccess denied.",
            .Time = 1700000000,
            .JobID = Activity});

  const auto run = Halvcmd(GetLog, InUtc);
  EXPECT_THAT(run, Succeeded());
  // The id as it was typed.
  EXPECT_EQ(run.Out,
            "ID: ac000000-0000-0000-0000-0000000000a1\n"
            "Log file: activity.xml\n");
  EXPECT_EQ(Folder.Read("activity.xml"),
            "\r\n<log build=\"42582\" version=\"26\" product=\"Halvane Corvath Management "
            "Console\">\r\n"
            "  <event id=\"1\" type=\"Information\" time=\"1/1/70, 12:00:00\u202FAM\" "
            "policy=\"[None]\" task=\"[None]\" InstanceType=\"[None]\" Instance=\"[None]\" "
            "Machine=\"[None]\" message=\"\" code=\"0(0x0)\" module=\"0\" Owner=\"\"/>\r\n"
            "  <event id=\"2\" type=\"Error\" time=\"11/14/23, 10:13:20\u202FPM\" "
            "policy=\"Plan &lt;1>\" task=\"Nightly\" InstanceType=\"Machine\" Instance=\"web-1\" "
            "Machine=\"web-1.local\" message=\"Cannot read &quot;/etc&quot;. |Access denied.\" "
            "code=\"22,085,655(0x1510017)\" module=\"337\" Owner=\"al\"/></log>");
  EXPECT_EQ(RequestedPages(), std::vector<std::uint32_t>{0});
}

/// The document of an activity whose every row is {.Code = 7, .Time = 60}, numbered from 1.
std::string DocumentOfRows(int count) {
  std::string document =
      "\r\n<log build=\"42582\" version=\"26\" product=\"Halvane Corvath Management Console\"";
  if (count == 0)
    return document + "/>";
  document += '>';
  for (int id = 1; id <= count; ++id) {
    document += "\r\n  <event id=\"" + std::to_string(id) +
                "\" type=\"Information\" time=\"1/1/70, 12:01:00\u202FAM\" policy=\"[None]\" "
                "task=\"[None]\" InstanceType=\"[None]\" Instance=\"[None]\" Machine=\"[None]\" "
                "message=\"\" code=\"7(0x7)\" module=\"0\" Owner=\"\"/>";
  }
  return document + "</log>";
}

TEST_F(GetLogTest, AsksPageAfterPageUntilOneIsNotFull) {
  const std::pair<int, std::vector<std::uint32_t>> cases[] = {
      {0, {0}}, {32, {0, 32}}, {33, {0, 32}}, {65, {0, 32, 64}}};
  int rows = 0;
  for (const auto& [count, pages] : cases) {
    for (; rows < count; ++rows)
      Logs.Add({.Code = 7, .Time = 60, .JobID = Activity});
    const std::size_t before = Service.GetCalls(GetLogs).size();
    EXPECT_THAT(Halvcmd(GetLog, InUtc), Succeeded());
    EXPECT_EQ(Folder.Read("activity.xml"), DocumentOfRows(count)) << count;
    auto requested = RequestedPages();
    EXPECT_EQ(std::vector(requested.begin() + before, requested.end()), pages) << count;
  }
}

TEST_F(GetLogTest, APageThatFailsLeavesTheOldFile) {
  for (int row = 0; row < 40; ++row)
    Logs.Add({.Code = 7, .Time = 60, .JobID = Activity});
  Logs.FailPage(32, Common::Error(0x40011, u"The log is busy."));
  Folder.Write("activity.xml", "the old log");

  const auto run = Halvcmd(GetLog, InUtc);
  // The service's error is the command's own, not one of writing.
  EXPECT_THAT(run, FailedWith(0x40011, "The log is busy."));
  EXPECT_THAT(run.Err, testing::Not(testing::HasSubstr("Failed to write")));
  // The activity is told, but no file, as none was written.
  EXPECT_EQ(run.Out, "ID: ac000000-0000-0000-0000-0000000000a1\n");
  EXPECT_EQ(Folder.Read("activity.xml"), "the old log");
}

TEST_F(GetLogTest, StopsAServiceThatAnswersEveryPageInFull) {
  using Endless = Fake::ActivityLogs::Endless;
  // Each of these services would answer for ever.
  const std::tuple<Endless, Common::ErrorCode, std::string> cases[] = {
      {{.RepeatsPages = true, .Count = 40},
       0x1512050,
       "a full page of rows from row 65 on, though it counts 40 rows in the log"},
      {{.Count = 64}, 0x1512050, "from row 65 on, though it counts 64 rows"},
      {{.Count = 10'000'001},
       0x1512051,
       "counts 10000001 rows in the log of the activity, more than the 10000000 that get log "
       "copies"},
  };
  for (const auto& [log, code, text] : cases) {
    Logs.MakeEndless(log);
    Folder.Write("activity.xml", "the old log");
    const auto run = Halvcmd(GetLog, InUtc);
    EXPECT_THAT(run, FailedWith(code, text)) << text;
    EXPECT_EQ(Folder.Read("activity.xml"), "the old log");
    // The log, and the service's socket.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path()), {}), 2) << text;
  }
}

TEST_F(GetLogTest, CopiesALogOfAsManyRowsAsItTakesAndNoMore) {
  for (int row = 0; row < 33; ++row)
    Logs.Add({.Code = 7, .Time = 60, .JobID = Activity});
  // A count at the most that is copied is no log too long; a log shorter than its count, though,
  // has lost rows on the way.
  Logs.CountRowsAs(10'000'000);
  EXPECT_THAT(Halvcmd(GetLog, InUtc),
              FailedWith(0x1512058, "ends after 33 rows, though the service counts 10000000"));
  Logs.CountRowsAs(33);
  EXPECT_THAT(Halvcmd(GetLog, InUtc), Succeeded());
  EXPECT_EQ(Folder.Read("activity.xml"), DocumentOfRows(33));

  Logs.CountRowsAs(10'000'001);
  EXPECT_THAT(Halvcmd(GetLog, InUtc),
              FailedWith(0x1512051,
                         "counts 10000001 rows in the log of the activity, more than "
                         "the 10000000 that get log copies"));
}

// A page is held to the page asked and to the count that the service gave. What it contradicts is
// written nowhere: the old file stays, and the file is not told.
TEST_F(GetLogTest, RefusesAPageThatIsNotThePageAskedOrALogShorterThanItsCount) {
  const std::string asked = "AC000000-0000-0000-0000-0000000000A1";
  const std::string other = "AC000000-0000-0000-0000-0000000000B2";
  std::vector<Common::Guid> mixed = RowsOf(Activity, 32);
  mixed[31] = Other;
  const std::tuple<std::string, std::vector<Page>, Common::ErrorCode, std::string> cases[] = {
      {"a first page of 33 rows",
       {{64, RowsOf(Activity, 33)}},
       0x1512058,
       "Asked for 32 rows of the log from row 1 on, the service answered with 33."},
      {"a second page of 33 rows",
       {{64, RowsOf(Activity, 32)}, {64, RowsOf(Activity, 33)}},
       0x1512058,
       "Asked for 32 rows of the log from row 33 on, the service answered with 33."},
      {"a row of another activity",
       {{32, mixed}},
       0xb90402,
       "Asked for the log of activity " + asked +
           ", the service answered with a row of "
           "activity " +
           other + "."},
      {"a row of another activity on the last page",
       {{33, RowsOf(Activity, 32)}, {33, {Other}}},
       0xb90402,
       "the service answered with a row of activity " + other},
      {"a log that ends before its count",
       {{64, RowsOf(Activity, 20)}},
       0x1512058,
       "The log of the activity ends after 20 rows, though the service counts 64."},
      {"a row dated before the one before it",
       {{3, RowsOf(Activity, 3), {60, 61, 59}}},
       0x1512058,
       "Asked for the log of the activity in its order, the service answered with row 3 dated "
       "before row 2."},
      {"a page that starts before the page before it ends",
       {{33, RowsOf(Activity, 32), std::vector<std::int64_t>(32, 61)}, {33, {Activity}, {60}}},
       0x1512058,
       "row 33 dated before row 32"},
      {"a log whose count shrinks as it is read",
       {{64, RowsOf(Activity, 32)}, {40, RowsOf(Activity, 8)}},
       0x1512058,
       "ends after 40 rows, though the service counts 64."},
  };
  for (const auto& [name, pages, code, text] : cases) {
    SCOPED_TRACE(name);
    ServePages(pages);
    Folder.Write("activity.xml", "the old log");

    const auto run = Halvcmd(GetLog, InUtc);
    EXPECT_THAT(run, FailedWith(code, text));
    EXPECT_EQ(run.Out, "ID: ac000000-0000-0000-0000-0000000000a1\n");
    EXPECT_EQ(Folder.Read("activity.xml"), "the old log");
  }

  // Rows that come while the log is read may take it past its count; rows of one time, in any
  // order, are in order.
  ServePages({{32, RowsOf(Activity, 32)}, {32, RowsOf(Activity, 1)}});
  EXPECT_THAT(Halvcmd(GetLog, InUtc), Succeeded());
  EXPECT_EQ(Folder.Read("activity.xml"), DocumentOfRows(33));
}

TEST_F(GetLogTest, RefusesItsOptionsBeforeTheFileIsOpened) {
  Folder.Write("activity.xml", "kept");
  const std::pair<std::string, std::string> refused[] = {
      {"get log", "Parameter 'loc' is not defined."},
      {"get log --id=AC000000-0000-0000-0000-0000000000A1", "Parameter 'loc' is not defined."},
      {"get log --loc=activity.xml", "Parameter 'id' is not defined."},
      {"get log --id=AC000000-0000-0000-0000-0000000000A --loc=activity.xml", "id"},
      {"get log --id= --loc=activity.xml", "id"},
      {GetLog + " --backup=B1", "backup"},
  };
  for (const auto& [line, text] : refused) {
    const auto run = Halvcmd(line);
    EXPECT_EQ(run.Status, 1) << line;
    EXPECT_THAT(run.Err, testing::HasSubstr(text)) << line;
    EXPECT_EQ(run.Out, "") << line;
  }
  EXPECT_THAT(Halvcmd("get log --id=AC000000 --loc=activity.xml"), FailedWith(0x1512020));
  EXPECT_THAT(Halvcmd("get log --id=AC000000-0000-0000-0000-0000000000A1"), FailedWith(0x1510038));
  EXPECT_EQ(Folder.Read("activity.xml"), "kept");
  EXPECT_TRUE(Service.GetMessages().empty());
}

// The file is told as the line shows its value: one written as a word of its own shows no more
// than its first '=', in the output and in the log, which holds the output's fields.
TEST_F(GetLogTest, TellsTheFileAsTheLineShowsIt) {
  Logs.Add({.Code = 7, .Time = 60, .JobID = Activity});
  Folder.Write("log", "");
  const auto run = Halvcmd(
      "get log --id=ac000000-0000-0000-0000-0000000000a1 --log=log --loc activity=Qz8pw7Kv", InUtc);
  EXPECT_THAT(run, Succeeded());
  EXPECT_EQ(run.Out, "ID: ac000000-0000-0000-0000-0000000000a1\nLog file: activity=*\n");
  const std::string log = Folder.Read("log");
  EXPECT_THAT(log, testing::HasSubstr("<log_file>activity=*</log_file>"));
  EXPECT_THAT(log, testing::Not(testing::HasSubstr("Qz8pw7Kv")));
  EXPECT_EQ(Folder.Read("activity=Qz8pw7Kv"), DocumentOfRows(1));
}

TEST_F(GetLogTest, FailsOnAFullDiskAndForAFileThatIsNotLocal) {
  Logs.Add({.Code = 7, .JobID = Activity});
  const auto full = Halvcmd("get log --id=AC000000-0000-0000-0000-0000000000A1 --loc=/dev/full");
  EXPECT_THAT(full, FailedWith(0x40004, "The disk is full."));
  EXPECT_EQ(full.Out, "ID: AC000000-0000-0000-0000-0000000000A1\n");

  Folder.Write("log", "");
  const auto run = Halvcmd(
      "get log --id=AC000000-0000-0000-0000-0000000000A1 --loc=smb://al:hunter2@nas/log.xml "
      "--credentials=al,hunter2 --log=log --log_format=structured",
      {.Environment = {{"HALVANE_TRACE", "debug"}}});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Out, "ID: AC000000-0000-0000-0000-0000000000A1\n");
  EXPECT_THAT(run.Err, testing::HasSubstr("smb"));
  const std::string log = Folder.Read("log");
  EXPECT_THAT(log, testing::HasSubstr("<id>AC000000-0000-0000-0000-0000000000A1</id>"));
  EXPECT_THAT(log, testing::Not(testing::HasSubstr("log_file")));
  EXPECT_THAT(run.Out + run.Err + log, testing::Not(testing::HasSubstr("hunter2")));
}

}  // namespace
}  // namespace Testing
