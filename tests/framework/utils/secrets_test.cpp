#include <gmock/gmock.h>

#include "data/strings/obscurer.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/credential_values.h"
#include "framework/utils/secret_arguments.h"
#include "framework/utils/trace_utils.h"
#include "tests/support/errors.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/trace_recorder.h"

namespace CommandLine {
namespace {

using Por::Array;
using Por::Composite;
using testing::HasSubstr;
using Texts = std::vector<std::u16string>;

TEST(Secrets, NoneIsLeftInTheRawCommand) {
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"set password --host=h --PassWord==pw --x=1", "set password --host=h --PassWord==* --x=1"},
      {u"c -credentials=u,pw --new_password=pw", "c -credentials=* --new_password=*"},
      {uR"(c --password pw "" more --loc a)", "c --password* * * * --loc a"},
      {u"c --credentials=u, pw -v=1", "c --credentials=* * -v=1"},
      {u"c --password -pw -v=1", "c --password* * -v=1"},
      {u"c --credentials u -pw -v=1", "c --credentials* * * -v=1"},
      {u"c --password:pw", "c --password*"},
      {u"/c /password:pw password=pw", "/c /password* password=*"},
      {u"c --loc=ftp://u:p/w@d@h/a", "c --loc=ftp://u:*@h/a"},
      {u"c --loc=ftp://u@h:21/a ftp://h/a:b@c", "c --loc=ftp://u@h:21/a ftp://h/a:b@c"},
      // A host with its logon, whatever the user name holds; a drive or a path is no user.
      {u"c --host=CORP\\al:p:w@d@nas:7 al:pw@nas", "c --host=*@nas:7 *@nas"},
      {u"c --host=al@corp:pw@127.0.0.1:1 j+doe:pw@h CORP/al:pw@[::1] al:/pw@h",
       "c --host=*@127.0.0.1:1 *@h *@[::1] *@h"},
      {u"c --loc=C:\\d@x C:/d@x /srv/a:b@c --at=10:30 al@h",
       "c --loc=C:\\d@x C:/d@x /srv/a:b@c --at=10:30 al@h"},
  };
  for (const auto& [line, shown] : cases)
    EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(Utils::SplitArguments(line))), shown);
}

TEST(Secrets, TheValueOfAnOptionThatTheCommandDoesNotTakeIsKeptBack) {
  const OptionNameCheck isTaken = [](std::u16string_view name) { return name == u"loc"; };
  EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(
                Utils::SplitArguments(u"c --loc=/v --pasword=pw --pasword pw --loc /w"), isTaken)),
            "c --loc=/v --pasword=* --pasword* * --loc /w");
  // Whatever the name: a slip of a secret's, a short one, or one that looks like no secret.
  const std::pair<std::u16string_view, std::string_view> cases[] = {
      {u"c --Passwrod=pw --new_pasword=pw --credentails=u,pw --crdentials u pw --tokn=t",
       "c --Passwrod=* --new_pasword=* --credentails=* --crdentials* * * --tokn=*"},
      {u"c --pw=x --pwd x --colour=blue --loc=/v --backup=B1,B2",
       "c --pw=* --pwd* * --colour=* --loc=/v --backup=*"},
  };
  for (const auto& [line, shown] : cases)
    EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(Utils::SplitArguments(line), isTaken)), shown);
  // Without a check of names, only secrets are kept back.
  EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(Utils::SplitArguments(u"c --pw=x --colour=blue"))),
            "c --pw=x --colour=blue");

  const Testing::TraceRecorder trace;
  TracePor(Common::TraceLevel::Information,
           Composite{{"Options", Array{Composite{{"Name", u"pasword"}, {"Written", Array{u"pw1"}}},
                                       Composite{{"Name", u"loc"}, {"Written", Array{u"/v"}}}}}},
           isTaken);
  EXPECT_THAT(trace.Lines(), ElementsAre(AllOf(HasSubstr("/v"), Not(HasSubstr("pw1")))));
}

// An option written behind characters that show nothing or a typographic dash is read by nobody
// as an option, and taken by no command: its value, and the next argument as that value, are kept
// back whatever its name. A dash inside a value, or one that no name follows, is no disguise.
TEST(Secrets, OfAnOptionBehindADisguiseAreKeptBack) {
  const std::pair<std::u16string_view, std::string_view> lines[] = {
      {u"c \uFEFF--password=pw \u200B--pasword pw --loc=/v",
       "c \uFEFF--password=* \u200B--pasword* * --loc=/v"},
      {u"c \u2014colour=pw \u2013-x pw \u00A0\u2212y=pw",
       "c \u2014colour=* \u2013-x* * \u00A0\u2212y=*"},
      {u"c --loc=/v \u2014 a\u2014b=c \u20141=2", "c --loc=/v \u2014 a\u2014b=c \u20141=2"},
      // Where a password is awaited, it is that password.
      {u"c --password \u2014pw --loc=/v", "c --password* * --loc=/v"},
  };
  const OptionNameCheck isTaken = [](std::u16string_view name) { return name == u"loc"; };
  for (const auto& [line, shown] : lines) {
    const Texts arguments = Utils::SplitArguments(line);
    EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(arguments)), shown);
    EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(arguments, isTaken)), shown);
    EXPECT_EQ(HoldsSecrets(arguments), line != lines[2].first) << shown;
  }
  // A word that is refused where it stands keeps back what follows its '=', whatever its name.
  const std::pair<std::u16string_view, std::u16string_view> refused[] = {
      {u"\uFEFF--password=pw", u"\uFEFF--password=*"},
      {u"pasword=pw", u"pasword=*"},
      {u"\u2014pasword", u"\u2014pasword"},
      {u"al:pw@nas", u"*@nas"},
      {u"--pasword=pw", u"--pasword=pw"},
      {u"--password=pw", u"--password=*"},
      {u"password:pw", u"password*"},
      {u"\u2014password:pw", u"\u2014password*"},
  };
  for (const auto& [word, shown] : refused)
    EXPECT_EQ(MaskRefusedArgument(word), shown);
}

TEST(Secrets, NoneIsLeftInATracedTree) {
  const Array options{Composite{{"Name", u"recovery_password"}, {"Written", Array{u"hunter"}}},
                      Composite{{"Alias", u"credentials"}, {"Written", Array{u"u,hunter"}}},
                      Composite{{"Name", u"loc"}, {"Written", Array{u"smb://u:hunter@share"}}}};
  const Por::Unit argument =
      Composite{{"Options", Composite{{"ArchivePassword", u"hunter"}, {"Comment", u"nightly"}}},
                {"Key", Por::Unit(u"hunter").AddTrait("Obscured")}};

  const Testing::TraceRecorder trace;
  TracePor(Common::TraceLevel::Information, Composite{{"Options", options}});
  TracePor(Common::TraceLevel::Information, argument);

  EXPECT_THAT(trace.Lines(), ElementsAre(HasSubstr("smb://u:*@share"), HasSubstr("nightly")));
  EXPECT_THAT(trace.Lines(), Each(Not(HasSubstr("hunter"))));
}

TEST(Secrets, AnEncryptedPasswordIsRevealed) {
  const Testing::ScopedVariable key("HALVANE_OBSCURER_KEY", "0123456789ABCDEF");
  const std::u16string obscured = Serialization::Obscure(u"pw");
  const std::pair<Texts, Common::Credentials> cases[] = {
      {{}, {}},
      {{u"user"}, {u"user", u""}},
      {{u"user", u"encrypted"}, {u"user", u"encrypted"}},
      {{u"user", obscured, u"ENCRYPTED"}, {u"user", u"pw"}},
  };
  for (const auto& [values, credentials] : cases)
    EXPECT_EQ(ExtractUserNameAndPassword(values), credentials);
  EXPECT_ERROR(0x1510001, ExtractPasswordOption(Texts{u"plain!", u"encrypted"}));
  // What follows a password is "encrypted" or nothing: a password is never cut at a comma.
  EXPECT_ERROR(0x151201F, ExtractUserNameAndPassword(Texts{u"user", obscured, u"other"}));
  EXPECT_ERROR(0x151201F, ExtractPasswordOption(Texts{u"pw", u"encrypted", u"x"}));
}

}  // namespace
}  // namespace CommandLine
