// Holds the help text of every command against the options that the command takes.

#include <algorithm>
#include <deque>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <sstream>

#include <fcntl.h>
#include <gmock/gmock.h>

#include "base/common/characters.h"
#include "base/common/text_conversion.h"
#include "framework/addons/addon.h"
#include "framework/host_api/command_executor.h"
#include "framework/host_api/execution_context.h"
#include "framework/host_api/options_parser_factory.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/known_option_names.h"
#include "framework/utils/secret_arguments.h"
#include "host/files/command_log.h"
#include "host/files/local_file_opener.h"
#include "host/options/parsed_options.h"
#include "host/runner/addon_collection.h"
#include "host/runner/memory_state_store.h"
#include "host/views/console_view_factory.h"
#include "tests/support/command_line/given_options.h"
#include "tests/support/command_line/stubbed_target.h"
#include "tests/support/scoped_variable.h"

extern "C" void LoadAddons(Core::AddonRegistry* registry);

namespace CommandLine {
namespace {

/// Where a help text and its command disagree. The texts are kept as they stand.
struct Exception {
  std::string_view Command;
  /// Their names, with a blank between each two.
  std::string_view Options;
  std::string_view Reason;
};

constexpr std::string_view AlwaysFails = "the logon-account commands fail whatever is given";
constexpr std::string_view Kept = "the help text is kept as it stands";
constexpr std::string_view Machines =
    "every command that may run on several machines takes it; this help text leaves it out";
constexpr std::string_view FirstMachine =
    "a command that runs on one machine takes one of them; this help text leaves it out";

constexpr std::string_view RhevManager =
    "the RHEV commands take the --rhevm of a host, with its switch, which changes nothing";

constexpr std::string_view UsageTip = "its usage tip names an option of the backup commands";

constexpr std::string_view ZoneOptions =
    "every command that changes the secure zone takes all its options; this help text names some";

/// Options that a help text names and that nothing takes.
const Exception NamedButNotTaken[] = {
    {"create vault", "account", Kept},
    {"delete vault", "password", Kept},
    {"reindex vault", "name", "it refuses every service but a storage node before its options"},
    {"catalog archive", "cataloging", UsageTip},
    {"catalog backup", "cataloging", UsageTip},
    {"catalog vault", "cataloging", UsageTip},
    {"backup disk", "mssql_truncate_logs", Kept},
    {"backup esxi_config", "fast raw", Kept},
    {"backup vm", "fast", Kept},
    {"set logon_account", "name password username", AlwaysFails},
    {"delete logon_account", "name", AlwaysFails},
    {"rescan tape", "recreate_fs_meta_cache", Kept},
    {"find node", "account backup", Kept},
    {"get node_children", "vault_id", Kept},
    {"save vm_changes", "arc credentials loc password", Kept},
    {"import export_domain_vm", "vmprovisioning_mode", Kept},
};

/// Options that a command takes and that its help text leaves out.
const Exception TakenButNotNamed[] = {
    {"attach storagenode", "address", Machines},
    {"add machine", "address", Machines},
    {"attach vault", "address", Machines},
    {"compact vault", "address", FirstMachine},
    {"create vault", "address", Machines},
    {"create vault", "cataloging tape_drives tape_library", Kept},
    {"delete vault", "address", Machines},
    {"delete vault", "keep", Kept},
    {"backup disk",
     "applications arc_type dedupe_at_source express force_native_vss forensic ftp_active "
     "hsz_behavior include include_hsz running_processes_snapshot self_extract "
     "tape_continue_empty tape_eject_full",
     Kept},
    {"backup file",
     "arc_type dedupe_at_source force_native_vss ftp_active self_extract tape_continue_empty "
     "tape_eject_full",
     Kept},
    {"backup esxi_config",
     "arc_type cataloging dedupe_at_source exclude_hidden exclude_mask exclude_names "
     "exclude_system fixed_drive force_native_vss ftp_active ignore_bad_sectors include "
     "plain_archive post_cmd pre_cmd reboot_after self_extract tape_continue_empty "
     "tape_eject_full tape_move_back use_vss",
     Kept},
    {"backup vm",
     "application_aware arc_type dedupe_at_source fixed_drive force_native_vss ftp_active "
     "ignore_bad_sectors include plain_archive post_cmd pre_cmd reboot_after self_extract "
     "tape_continue_empty tape_eject_full use_vss",
     Kept},
    {"mount", "ro oss_numbers", Kept},
    {"recover disk",
     "ftp_active mbr_disk process_priority recovery_mode recreate_archive_meta target_mbr_disk "
     "vmdisk_provisioning vmdisk_size vmdisk_storage vmdisk_type",
     Kept},
    {"recover file", "ftp_active process_priority recreate_archive_meta vmconfig vmid vmname",
     Kept},
    {"recover lvm_structure",
     "address ftp_active process_priority reboot reboot_after recreate_archive_meta retry_count "
     "retry_delay silent_mode use_registry_defaults",
     Kept},
    {"recover mbr",
     "boot_mode ext2_3 fat16_32 ftp_active mbr_disk nt_signature oss_numbers preserve_mbr "
     "process_priority recovery_mode recreate_archive_meta size start target_mbr_disk "
     "target_volume type ur_driver ur_path use_all_space use_registry_defaults "
     "vmdisk_provisioning vmdisk_size vmdisk_storage vmdisk_type volume",
     Kept},
    {"recover smart_disk",
     "process_priority recovery_mode recreate_archive_meta use_all_space use_registry_defaults",
     Kept},
    {"recover vm",
     "address apply_changes boot_mode ftp_active mbr_disk nt_signature original_hierarchy "
     "oss_numbers process_priority reboot reboot_after recovery_mode recreate_archive_meta "
     "start_after_recovery target_mbr_disk ur_driver ur_path vcenter vmdisk_storage vmnetwork "
     "vmprovisioning_mode vmreplica_id vmresource_pool",
     Kept},
    {"recover vms", "address", Machines},
    {"help", "command full", "its text shows the words after 'help' as a usage instead"},
    {"list activities", "filter_resource utc", Kept},
    {"list archives", "show_deleted", Kept},
    {"list backups", "recreate_archive_meta show_deleted utc", Kept},
    {"list content", "recreate_archive_meta utc", Kept},
    {"list disks", "columns full_volumes", Kept},
    {"list plans", "utc", Kept},
    {"list vaults", "address", Machines},
    {"consolidate backup", "target target_arc", Kept},
    {"delete archive", "password",
     "it is taken so that a line for other commands fits, and unused"},
    {"replicate backup", "full", Kept},
    {"delete hsz", "later password reboot", ZoneOptions},
    {"resize hsz", "password", ZoneOptions},
    {"reindex vault", "address", FirstMachine},
    {"repack", "address", FirstMachine},
    {"stop_repack", "address", FirstMachine},
    {"validate archive", "network_speed", "the help shows it by its other name, read_speed"},
    {"validate backup", "network_speed", "the help shows it by its other name, read_speed"},
    {"validate vault", "network_speed", "the help shows it by its other name, read_speed"},
    {"rescan tape", "recreate_meta_cache", Kept},
    {"get node_backups", "address", Machines},
    {"get node_backups", "password", Kept},
    {"get node_children", "address", Machines},
    {"get node_children", "projection", Kept},
    {"list replicas", "address", FirstMachine},
    {"replicate vm", "address", Machines},
    {"replicate vm", "vcenter", Kept},
    {"failover vm", "address", Machines},
    {"fallback vm", "address", Machines},
    {"fallback vm", "start_after_recovery vcenter vmconfig", Kept},
    {"mount vm", "address", Machines},
    {"delete vm", "address", Machines},
    {"delete vm", "vmconfig", Kept},
    {"save vm_changes", "address", Machines},
    {"umount vm", "address", Machines},
    {"finalize vm_recovery", "address", Machines},
    {"finalize_vm_recovery", "address", Machines},
    {"deploy vm_agent", "vmdrs vmha", Kept},
    {"list export_domain_vms", "address", FirstMachine},
    {"import export_domain_vm", "address", FirstMachine},
    {"delete export_domain_vm", "address", FirstMachine},
    {"list export_domain_vms", "renew_hash_cache", RhevManager},
    {"import export_domain_vm", "renew_hash_cache", RhevManager},
    {"delete export_domain_vm", "renew_hash_cache", RhevManager},
};

/// An option that nothing takes, given last on every line so that each consumer is asked for it.
constexpr std::string_view Offered = "zz_offered_to_all";

/// The syntax reads these itself, before any option is taken.
const std::set<std::string, std::less<>> ReadBySyntax = {"file_params"};

/// What the consumers of one or more runs asked for and took.
struct Record {
  std::set<std::string, std::less<>> Asked;
  /// The options, as spelt, that a consumer knew as its own, whether it then took them or refused
  /// their values.
  std::set<std::string, std::less<>> Known;
  std::set<std::string, std::less<>> Taken;
  /// Those, as spelt, whose consumer read the values as written, without first asking for one
  /// plain text: it reads a list, whatever it then makes of the members.
  std::set<std::string, std::less<>> ReadAsList;
  std::size_t Calls = 0;
  /// What the run failed with.
  Common::Error Failure;
};

class RecordedOption final : public CommandOption {
public:
  RecordedOption(const CommandOption& inner, Record& record) : Inner(inner), Seen(record) {}

  bool Matches(std::string_view name, std::string_view alias) const override {
    Seen.Asked.emplace(name);
    const bool matches = Inner.Matches(name, alias);
    if (matches)
      Seen.Known.insert(Common::Utf16ToUtf8(Inner.GetSpelling()));
    return matches;
  }
  std::u16string GetSpelling() const override { return Inner.GetSpelling(); }
  std::u16string GetValue() const override { return Inner.GetValue(); }
  std::vector<std::u16string> GetValues() const override {
    ReadAsList();
    return Inner.GetValues();
  }
  std::vector<WrittenValue> GetWritten() const override {
    ReadAsList();
    return Inner.GetWritten();
  }
  const std::u16string* FindPlainText() const override {
    PlainAsked = true;
    return Inner.FindPlainText();
  }
  bool IsUsed() const override { return Inner.IsUsed(); }
  bool IsGeneral() const override { return Inner.IsGeneral(); }
  ShownForms GetShownForms() const override { return Inner.GetShownForms(); }

private:
  void ReadAsList() const {
    if (!PlainAsked)
      Seen.ReadAsList.insert(Common::Utf16ToUtf8(Inner.GetSpelling()));
  }

  const CommandOption& Inner;
  Record& Seen;
  mutable bool PlainAsked = false;
};

class RecordedConsumer final : public OptionConsumer {
public:
  RecordedConsumer(OptionConsumer& inner, Record& record) : Inner(inner), Seen(record) {}

  bool Consume(const CommandOption& option) override {
    const RecordedOption recorded(option, Seen);
    const bool taken = Inner.Consume(recorded);
    if (taken)
      Seen.Taken.insert(Common::Utf16ToUtf8(option.GetSpelling()));
    return taken;
  }

private:
  OptionConsumer& Inner;
  Record& Seen;
};

/// The host's options, which tell what each consumer asks for and takes.
class RecordingSource final : public OptionSource {
public:
  RecordingSource(OptionSource& inner, Record& record) : Inner(inner), Seen(record) {}

  void ConsumeBy(std::span<OptionConsumer* const> consumers) override {
    ++Seen.Calls;
    std::vector<OptionConsumer*> recorded;
    for (OptionConsumer* consumer : consumers)
      recorded.push_back(&Wrappers.emplace_back(*consumer, Seen));
    Inner.ConsumeBy(recorded);
  }
  const EnvironmentOptions& GetEnvironmentOptions() const override {
    return Inner.GetEnvironmentOptions();
  }

private:
  OptionSource& Inner;
  Record& Seen;
  std::deque<RecordedConsumer> Wrappers;  // they cannot move
};

/// One run, whose options go through a RecordingSource, and that can reach no service.
class Context final : public ExecutionContext {
public:
  /// `mayConnect` where the line may be one that a command would run.
  Context(OptionSource& options, const Core::AddonSource& addons, Host::Console& console,
          bool mayConnect = false)
    : MayConnect(mayConnect),
      Options(options),
      Addons(addons),
      Views(console, {}, Line),
      Log(Host::OpenCommandLog({}, Files, u"", Line)) {}

  OptionSource& GetOptions() override { return Options; }
  ViewFactory& GetViewFactory() override { return Views; }
  OutputWriter& GetOutputWriter() override { return *Log; }
  FileOpener& GetFileOpener() override { return Files; }
  RemoteAccess& GetRemoteAccess() override { return Target; }
  std::unique_ptr<RemoteAccess> CreateRemoteAccess(std::shared_ptr<Binding::AccessPoint>) override {
    if (!MayConnect)
      ADD_FAILURE() << "a command connected to a machine";
    return std::make_unique<Testing::StubbedTarget>(std::vector<Testing::Stub>{});
  }
  const Core::AddonSource& GetAddonSource() override { return Addons; }
  std::vector<CommandExecutor*> GetExecutors() override { return Addons.GetAll<CommandExecutor>(); }
  CommandRunner& GetCommandRunner() override { return Runner; }
  StateStore& GetStateStore() override { return State; }

private:
  struct : CommandRunner {
    Common::Error Run(Por::Unit) override { return Common::Error(0xDEAD); }
    Common::Error RunAtPrompt(Por::Unit) override { return Common::Error(0xDEAD); }
  } Runner;

  const bool MayConnect;
  OptionSource& Options;
  const Core::AddonSource& Addons;
  const Common::ShownLine Line;
  Host::ConsoleViewFactory Views;
  Host::LocalFileOpener Files;
  std::unique_ptr<Host::CommandLog> Log;
  Testing::StubbedTarget Target{{}};
  Host::MemoryStateStore State;
};

struct Findings {
  std::set<std::string> NotTaken;
  std::set<std::string> NotNamed;
  /// Those that take a further value, a word of its own after the first, and those whose reader
  /// splits a value into members.
  std::set<std::string> Further;
};

std::set<std::string> OptionsOf(std::span<const Exception> table, std::string_view command) {
  std::set<std::string> options;
  for (const Exception& exception : table) {
    if (exception.Command != command)
      continue;
    std::istringstream names{std::string(exception.Options)};
    for (std::string name; names >> name;)
      options.insert(name);
  }
  return options;
}

/// Its words, and a blank after them.
std::string WordsOf(CommandExecutor& executor) {
  std::u16string words;
  AppendWords(words, executor.GetWords());
  return Common::Utf16ToUtf8(words) + ' ';
}

/// An option of a help text, and the value that it shows: "=<path>", "={a|b}" or nothing.
struct HelpOption {
  std::string Name;
  std::string Shown;
};

/// In the order of the list of parameters, where a command's options are in the order in which
/// they are written; then those that only the description names.
std::vector<HelpOption> OptionsOfHelp(const std::string& help) {
  std::vector<HelpOption> options;
  static const std::regex Named("--([A-Za-z0-9_]+)(=([^\\s()]*))?");
  const std::size_t list = help.find("Parameters");
  for (const std::string& part :
       {list == std::string::npos ? std::string() : help.substr(list), help}) {
    for (auto match = std::sregex_iterator(part.begin(), part.end(), Named);
         match != std::sregex_iterator(); ++match) {
      const std::string name = (*match)[1];
      if (std::ranges::none_of(options, [&](const HelpOption& seen) { return seen.Name == name; }))
        options.push_back({name, (*match)[3]});
    }
  }
  return options;
}

/// Values to try, the likeliest first: those that the help shows, then a few of each kind.
std::vector<std::string> Candidates(const HelpOption& option) {
  std::vector<std::string> values;
  if (option.Shown.starts_with('{')) {
    std::string choices = option.Shown.substr(1, option.Shown.find('}') - 1);
    for (std::size_t at; (at = choices.find('|')) != std::string::npos; choices.erase(0, at + 1))
      values.push_back("=" + choices.substr(0, at));
    values.push_back("=" + choices);
  }
  if (option.Shown.empty())
    values.push_back("");
  for (const char* value : {"=a", "=1", "=/a/b", "=a,b", "=on", "=1gb", "=1:0",
                            "=316E1DFB-0850-4BF9-91EB-6B80D368C870", ""})
    values.push_back(value);
  return values;
}

/// Whether it names an option that holds a secret, whose values are kept back whole.
bool IsSecretName(const std::string& name) {
  const std::string lower = Common::ToAsciiLowerText(std::string_view(name));
  return std::ranges::any_of(SecretOptionNames,
                             [&](const DeclaredSecret& secret) { return secret.Name == lower; });
}

class HelpAndOptions : public testing::Test {
protected:
  HelpAndOptions() {
    LoadAddons(&Addons);
    Options = Addons.GetAll<OptionsParserFactory>().at(0);
  }

  /// Runs the command with `line` and, where `offered`, a last option that nothing takes, which
  /// every consumer is offered. Returns what the consumers of the general options and those of
  /// the command itself asked for and took.
  std::pair<Record, Record> Run(CommandExecutor& executor, const std::string& line,
                                bool offered = true) {
    const Por::Unit command = Testing::ParseLine(
        WordsOf(executor) + line + (offered ? " --" + std::string(Offered) : std::string()));
    ParsedOptions parsed(command);
    Record general;
    RecordingSource forGeneral(parsed, general);
    std::unique_ptr<EnvironmentOptions> environment;
    try {
      environment = Options->CreateEnvironmentOptionsParser(command, forGeneral, true);
    } catch (const Common::Error& failure) {
      general.Failure = failure;
      return {general, {}};  // a general option with a bad value: the command never runs
    }
    parsed.SetEnvironmentOptions(*environment);

    Record own;
    RecordingSource forCommand(parsed, own);
    Context context(forCommand, Addons, Screen, !offered);
    try {
      own.Failure = executor.Run(context);
    } catch (const std::exception&) {
      // Without the option that nothing takes, a line may run as far as the machine, which
      // this one cannot reach.
      if (offered)
        throw;
    }
    return {general, own};
  }

  /// Whether the option's reader, given it after `line`, splits its value into members, which
  /// it tells by reading the values as written rather than one plain text, or by refusing an
  /// empty member: a list's reader knows its members whatever their kind, so this holds where no
  /// probe word is of that kind.
  bool ReadsList(CommandExecutor& executor, const std::string& line, const std::string& name) {
    if (IsSecretName(name))
      return false;  // its values are kept back whole
    const std::u16string refusal =
        u"A value in the list of parameter '" + Common::Utf8ToUtf16(name) + u"' is empty.";
    // Without the option that nothing takes, which would be refused before any value is read.
    const auto [general, own] = Run(executor, line + " --" + name + "=zz_member,", false);
    if (general.ReadAsList.contains(name) || own.ReadAsList.contains(name))
      return true;
    for (const Common::Error& failure : {general.Failure, own.Failure}) {
      for (Common::Error cause = failure; cause; cause = cause.GetNested()) {
        if (cause.GetText() == refusal)
          return true;
      }
    }
    return false;
  }

  /// What the help names and nothing takes, and what the command takes and its help leaves out.
  Findings Walk(CommandExecutor& executor, const std::string& help) {
    auto [general, own] = Run(executor, "");
    std::set<std::string> named;
    std::vector<HelpOption> pending;
    for (const HelpOption& option : OptionsOfHelp(help)) {
      named.insert(option.Name);
      if (!ReadBySyntax.contains(option.Name))
        pending.push_back(option);
    }

    // Some options count only after others, which the help may list later. So each round tries
    // again those not yet taken, after those that were, until a round takes none. An option that
    // was taken but stops the command sooner, like a count without its delay, is held back, and
    // given again before those that may need it.
    std::string line;
    std::string held;
    std::set<std::string> furthers;
    for (bool progress = true; progress;) {
      progress = false;
      std::erase_if(pending, [&](const HelpOption& option) {
        bool known = false;
        for (const std::string& value : Candidates(option)) {
          const std::string given = " --" + option.Name + value;
          for (const std::string& before : {line, line + held}) {
            auto [generalRun, ownRun] = Run(executor, before + given);
            own.Asked.merge(ownRun.Asked);
            own.ReadAsList.merge(ownRun.ReadAsList);
            own.ReadAsList.merge(generalRun.ReadAsList);
            known = known || ownRun.Known.contains(option.Name) ||
                    generalRun.Known.contains(option.Name);
            if (!ownRun.Taken.contains(option.Name) && !generalRun.Taken.contains(option.Name))
              continue;
            if (!furthers.contains(option.Name) && ReadsList(executor, before, option.Name))
              furthers.insert(option.Name);
            // Taken still with a further word, which the value of one that takes one value is not:
            // a word of no kind, or one of the kind of the value, as a list of numbers takes.
            for (const std::string& further :
                 {std::string(value.empty() ? " zz_first zz_further" : " zz_further"),
                  value.size() > 1 ? " " + value.substr(1) : std::string()}) {
              if (further.empty() || furthers.contains(option.Name))
                continue;
              auto [generalFurther, ownFurther] = Run(executor, before + given + further);
              if (ownFurther.Taken.contains(option.Name) ||
                  generalFurther.Taken.contains(option.Name))
                furthers.insert(option.Name);
            }
            if (ownRun.Calls >= own.Calls) {
              if (before.size() > line.size())
                held.clear();  // given now
              line = before + given;
              own.Calls = ownRun.Calls;
            } else {
              held += given;
            }
            progress = true;
            return true;
          }
        }
        // Its own, though none of these values suits it.
        if (known && ReadsList(executor, line + held, option.Name))
          furthers.insert(option.Name);
        return known;
      });
    }

    Findings found;
    for (const HelpOption& option : pending) {
      found.NotTaken.insert(option.Name);
      if (ReadsList(executor, line + held, option.Name))
        furthers.insert(option.Name);
    }
    found.Further = std::move(furthers);
    for (const std::string& name : own.Asked) {
      if (!named.contains(name) && name != Offered)
        found.NotNamed.insert(name);
    }
    // Those that it takes beyond its help read lists as any other may, and a reader that read
    // one as a list on any line of the walk reads a list.
    for (const std::string& name : found.NotNamed) {
      // After each leading part of the line, as one may count only after another and a later one
      // may stop the command before it is read.
      const std::string whole = line + held;
      for (std::size_t end = 0;; end = whole.find(" --", end + 1)) {
        if (ReadsList(executor, whole.substr(0, end), name)) {
          found.Further.insert(name);
          break;
        }
        if (end == std::string::npos)
          break;
      }
    }
    for (const std::string& name : own.ReadAsList) {
      if (!IsSecretName(name))
        found.Further.insert(name);
    }
    return found;
  }

  /// The commands that obscure a field read the key before their options, as they start.
  const Testing::ScopedVariable ObscurerKey{"HALVANE_OBSCURER_KEY", "0123456789abcDEF"};
  const int Null = open("/dev/null", O_RDWR);
  Host::Console Screen{Null, Null, Null};
  Host::AddonCollection Addons{Common::TraceLevel::Silent};
  OptionsParserFactory* Options = nullptr;
};

TEST_F(HelpAndOptions, AgreeForEveryCommand) {
  std::set<std::string, std::less<>> walked;
  std::set<std::string> generalFurther;
  for (CommandExecutor* executor : Addons.GetAll<CommandExecutor>()) {
    const std::string help = Common::Utf16ToUtf8(executor->GetDescription());
    if (help.find_first_not_of(" \n") == std::string::npos)
      continue;  // a command without help, such as the console
    std::string command = WordsOf(*executor);
    command.pop_back();
    SCOPED_TRACE(command);
    walked.insert(command);

    const Findings found = Walk(*executor, help);
    EXPECT_EQ(found.NotTaken, OptionsOf(NamedButNotTaken, command));
    EXPECT_EQ(found.NotNamed, OptionsOf(TakenButNotNamed, command));

    // What it takes beyond its help, it lists, or another command names, so that the trace and
    // the log show the value as typed; what it lists, it takes.
    const KnownOptionNames known(*executor, Addons);
    for (const std::string& name : found.NotNamed)
      EXPECT_TRUE(known(Common::Utf8ToUtf16(name))) << name;
    std::istringstream listed{std::string(executor->GetUnlistedOptions())};
    for (std::string name; listed >> name;)
      EXPECT_TRUE(found.NotNamed.contains(name)) << name;

    // What takes further values it declares, and what it declares takes them, so that what is
    // shown of a line shows them as typed, and no further word of another option.
    std::set<std::string> further;
    for (const std::string& name : found.Further) {
      if (std::ranges::find(GeneralFurtherValueOptions, name) ==
          std::end(GeneralFurtherValueOptions))
        further.insert(name);
      else
        generalFurther.insert(name);
    }
    std::set<std::string> declared;
    std::istringstream declaring{std::string(executor->GetFurtherValueOptions())};
    for (std::string name; declaring >> name;)
      declared.insert(name);
    EXPECT_EQ(further, declared);
  }
  for (const std::string_view name : GeneralFurtherValueOptions)
    EXPECT_TRUE(generalFurther.contains(std::string(name))) << name;
  EXPECT_GT(walked.size(), 10u);
  for (const auto table : {std::span<const Exception>(NamedButNotTaken),
                           std::span<const Exception>(TakenButNotNamed)}) {
    for (const Exception& exception : table)
      EXPECT_TRUE(walked.contains(exception.Command)) << exception.Command;
  }
}

}  // namespace
}  // namespace CommandLine
