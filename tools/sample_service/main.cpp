// A stand-in for the managed machine service, for scripts/demo. It serves made-up data on a Unix
// socket until it gets SIGTERM; as a management server it also serves two machines that it
// manages, each over TLS on a port of 127.0.0.1 that it takes. On SIGUSR1 it lets every activity
// that a client has followed end, and writes to standard output a line for each call that has come
// since the last SIGUSR1, and then a line that holds only a full stop.
//
// With --contradict, its answers contradict themselves in one way, as a faulty or hostile service's
// would: "twins" sends each item of a list twice, "other-keys" changes every key of each item
// answered (its id, name, URI or number) to one that nobody asked, "other-items" answers in place
// of each item another real one of its kind, "other-half" answers a record of two keys (a vault's
// own URI and its storage's) by its second key and names another by its first, "rotated" gives
// each item of an answer matched by place (one for each item sent) in the place of the next, and
// an answer of one item of another key, "other-field" has an item name another of its kind in
// the field that copies its key (an archive's ArchiveUri, a backup's SliceUri), "unchanged"
// answers a change of the disks' plan with the view that it was sent, "reshaped" with a new view
// whose disks are renumbered, swapped, smaller or larger, "plus-one" with the change asked and a
// volume of another disk deleted or halved beside it, "perturbed" with the answer asked changed in
// one single way, each change in another (a field of an item, a piece or a space moved, a word or a
// line of the plan). The lines of the calls then tell the keys
// changed.
// With --choices=otherwise, it answers every change of the disks' plan with another correct
// answer than its own, as a disk manager that takes the choices left to it its own way would:
// the groups and spaces numbered anew, the free room split otherwise, a new volume named,
// placed, sized and counted otherwise, each change another choice in turn, every field that
// follows reported as a disk reports it, and what it answered kept as the view's state. The lines
// of the calls then tell each answer chosen.
// SIGUSR2 then turns that off, and on again, and each time writes a line that says which it is
// now, so that a script can have a command served as it would be by a service that keeps to
// what was asked, and its data go on from there.
// With --echo-secrets (or --echo-secrets=errors), each call that fails, or whose request carries a
// secret (a password, an address with its password, a text that names a password), fails with an
// error that quotes each text of its request in each spelling in which a service may read it: in
// another case or normal form, percent-encoded or decoded, with '\' for '/', as a path is read, an
// address's password as read from it; a client is to show none of them. With
// --echo-secrets=answers, each call answers as it would, and writes each secret that the calls of
// its connection have carried so far, its own among them, and the password that the connection
// logged on with, in each of those spellings, into the free-text fields of what it answers: a
// description or comment, the rows of a listing, an activity's name and the messages of its
// progress; keys and names that a client holds to stay as they are.
// With --step-time=<milliseconds> (1 to 10000), each of the five steps of an activity takes that
// long instead of 300 ms, as for scripts that run many commands and watch none of them.
// With --keep-jobs, an activity that no client follows stays running until one follows it or it
// is stopped, where it would end by itself after 20 s: for scripts that must find it running,
// however busy the machine.

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "base/common/error_text.h"
#include "base/common/text_conversion.h"
#include "tools/sample_service/sample_machine.h"
#include "tools/sample_service/sample_work.h"

namespace {

constexpr int UsageStatus = 2;
constexpr std::string_view EndOfCalls = ".";
constexpr std::string_view Contradicting = "Answers contradict themselves.";
constexpr std::string_view KeepingToWhatWasAsked = "Answers keep to what was asked.";

/// $HOME, which the record writes as `~`.
std::u16string Home() {
  const char* home = std::getenv("HOME");
  return home ? Common::Utf8ToUtf16(home) : std::u16string();
}

/// A whole number of milliseconds from 1 to `most`, written in decimal digits alone; 0 for any
/// other text.
long ReadMilliseconds(std::string_view text, long most) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool whole = error == std::errc() && end == text.data() + text.size();
  return whole && value >= 1 && value <= most ? value : 0;
}

/// How "--echo-secrets" and what follows it asks to echo; Echo::None for another text.
Fake::Echo ReadEcho(std::string_view rest) {
  if (rest.empty() || rest == "=errors")
    return Fake::Echo::InErrors;
  return rest == "=answers" ? Fake::Echo::InAnswers : Fake::Echo::None;
}

void ServeUntilTerminated(const char* socketPath, Fake::Contradiction contradiction,
                          bool otherChoices, Fake::Echo echo) {
  // Blocked before the first thread starts, so that the signal waits for us.
  sigset_t termination;
  sigemptyset(&termination);
  sigaddset(&termination, SIGTERM);
  sigaddset(&termination, SIGUSR1);
  sigaddset(&termination, SIGUSR2);
  pthread_sigmask(SIG_BLOCK, &termination, nullptr);

  Sample::Machine machine(socketPath);
  machine.Contradict(contradiction);
  if (otherChoices)
    machine.AnswerWithOtherChoices();
  if (echo != Fake::Echo::None)
    machine.EchoSecrets(echo);
  std::puts("The sample service stores nothing: its data is made up, and no file is copied.");
  std::fflush(stdout);

  const std::u16string home = Home();
  bool contradicting = contradiction != Fake::Contradiction::None;
  int signal = 0;
  while (sigwait(&termination, &signal) == 0 && signal != SIGTERM) {
    if (signal == SIGUSR1) {
      Sample::AwaitFollowedJobs();
      for (const std::string& line : machine.TakeCalls(home))
        std::printf("%s\n", line.c_str());
      std::printf("%s\n", EndOfCalls.data());
    } else if (contradiction != Fake::Contradiction::None) {
      contradicting = !contradicting;
      machine.Contradict(contradicting ? contradiction : Fake::Contradiction::None);
      std::printf("%s\n", (contradicting ? Contradicting : KeepingToWhatWasAsked).data());
    } else {
      std::printf("%s\n", KeepingToWhatWasAsked.data());
    }
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view ContradictOption = "--contradict=";
  constexpr std::string_view ChoicesOption = "--choices=otherwise";
  constexpr std::string_view StepTimeOption = "--step-time=";
  constexpr std::string_view EchoOption = "--echo-secrets";
  constexpr std::string_view KeepJobsOption = "--keep-jobs";
  constexpr long LongestStep = 10000;
  // The option may come before the path of the socket or after it.
  std::optional<Fake::Contradiction> contradiction = Fake::Contradiction::None;
  const char* socket = nullptr;
  bool contradictGiven = false;
  bool otherChoices = false;
  std::optional<Fake::Echo> echo;
  bool keepJobs = false;
  std::optional<long> stepTime;
  for (int i = 1; i < argc && contradiction; ++i) {
    const std::string_view argument(argv[i]);
    if (argument.starts_with(ContradictOption) && !std::exchange(contradictGiven, true))
      contradiction = Fake::ParseContradiction(argument.substr(ContradictOption.size()));
    else if (argument == ChoicesOption && !std::exchange(otherChoices, true))
      continue;
    else if (argument.starts_with(EchoOption) && !echo)
      echo = ReadEcho(argument.substr(EchoOption.size()));
    else if (argument == KeepJobsOption && !std::exchange(keepJobs, true))
      continue;
    else if (argument.starts_with(StepTimeOption) && !stepTime)
      stepTime = ReadMilliseconds(argument.substr(StepTimeOption.size()), LongestStep);
    else if (!argument.starts_with("-") && !socket)
      socket = argv[i];
    else
      contradiction = std::nullopt;
  }
  if (!contradiction || !socket || stepTime == 0 || echo == Fake::Echo::None) {
    std::fputs(
        "Usage: sample_service "
        "[--contradict=twins|other-keys|other-items|other-half|rotated|other-field|unchanged|"
        "reshaped|plus-one|perturbed] [--choices=otherwise] [--echo-secrets[=errors|answers]] "
        "[--step-time=<milliseconds>] [--keep-jobs] <path of the socket>\n",
        stderr);
    return UsageStatus;
  }
  if (stepTime)
    Sample::SetStepTime(std::chrono::milliseconds(*stepTime));
  if (keepJobs)
    Sample::KeepUnfollowedJobs();
  try {
    ServeUntilTerminated(socket, *contradiction, otherChoices, echo.value_or(Fake::Echo::None));
    return EXIT_SUCCESS;
  } catch (const Common::Error& error) {
    std::fprintf(stderr, "%s\n", Common::Utf16ToUtf8(Common::FormatErrorText(error, {})).c_str());
    return EXIT_FAILURE;
  }
}
