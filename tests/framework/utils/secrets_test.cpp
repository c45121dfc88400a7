#include <cctype>

#include <gmock/gmock.h>

#include "data/por/dump.h"
#include "data/por/masked_copy.h"
#include "data/strings/obscurer.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/credential_values.h"
#include "framework/utils/secret_arguments.h"
#include "framework/utils/secret_names.h"
#include "framework/utils/trace_utils.h"
#include "tests/support/errors.h"
#include "tests/support/placing/raw_command.h"
#include "tests/support/scoped_variable.h"

namespace CommandLine {
namespace {

using Por::Array;
using Por::Composite;
using Texts = std::vector<std::u16string>;

/// Whether any word of the line shows otherwise than typed, as the console's history tells it of a
/// line that the parser refused: then it keeps the line as shown, and else as typed.
bool HoldsSecrets(const Texts& arguments, const OptionNameCheck& isTaken = {},
                  std::size_t commandWords = AllWords, const OptionNameCheck& takesFurther = {}) {
  LinePlacing placing(isTaken, commandWords, takesFurther);
  for (const std::u16string& word : arguments)
    placing.Place(word, /*ofLine=*/true);
  return !placing.TakeWords().empty();
}

TEST(Secrets, NoneIsLeftInTheRawCommand) {
  const std::pair<const char16_t*, const char*> cases[] = {
      // A password that begins with '=' shows no '=' of it.
      {u"set password --host=h --PassWord==pw --x=1", "set password --host=h --PassWord=* --x=1"},
      {u"c -credentials=u,pw --new_password=pw", "c -credentials=* --new_password=*"},
      {uR"(c --password pw "" more --loc a)", "c --password * * * --loc a"},
      {u"c --credentials=u, pw -v=1", "c --credentials=* * -v=1"},
      {u"c --password -pw -v=1", "c --password * -v=1"},
      {u"c --credentials u -pw -v=1", "c --credentials * * -v=1"},
      {u"c --password:pw", "c --password*"},
      {u"c /password:pw password=pw", "c /password* *"},
      {u"c --loc=ftp://u:p/w@d@h/a", "c --loc=ftp://u:*@h/a"},
      {u"c --loc=ftp://u@h:21/a --loc ftp://h/a:b@c", "c --loc=ftp://u@h:21/a --loc ftp://h/a:b@c"},
      // A host with its logon, whatever the user name holds; a drive or a path is no user.
      {u"c --host=CORP\\al:p:w@d@nas:7 --loc al:pw@nas", "c --host=*@nas:7 --loc *@nas"},
      {u"c --host=al@corp:pw@127.0.0.1:1 --a j+doe:pw@h --b CORP/al:pw@[::1] --c al:/pw@h",
       "c --host=*@127.0.0.1:1 --a *@h --b *@[::1] --c *@h"},
      // Whatever follows the '@', or if nothing does, as a connection's error shows the host.
      {u"c --host=al:pw@ --a al:pw@/nas --b al:pw@_nas --c al:pw@.nas --d al:pw@-nas",
       "c --host=*@ --a *@/nas --b *@_nas --c *@.nas --d al*"},
      {u"c --loc=C:\\d@x --a C:/d@x --b /srv/a:b@c --at=10:30 --c al@h",
       "c --loc=C:\\d@x --a C:/d@x --b /srv/a:b@c --at=10:30 --c al@h"},
      // Further words after a value are hidden, addresses or not.
      {u"c --loc=/v ftp://al:pw@nas al@h", "c --loc=/v * *"},
  };
  for (const auto& [line, shown] : cases)
    EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(Utils::SplitArguments(line))), shown);
  EXPECT_EQ(RenderRawCommand(Texts{u"c", u"--host=al:pw@ nas"}), u"c --host=*@ nas");
}

// A further value that its option takes shows as typed, but those after a word that may name a
// secret's option, up to the next option; a further word of an option of one value shows as '*'.
TEST(Secrets, FurtherValuesOfAListShowAsTyped) {
  const OptionNameCheck takesFurther = [](std::u16string_view name) {
    return name == u"include" || name == u"v";
  };
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"backup file --include=/a /b --arc=x y", "backup file --include=/a /b --arc=x *"},
      {u"c -v=1,2 3", "c -v=1,2 3"},
      {u"c --include=/a new_password pw pw2 --loc=/v", "c --include=/a new_password * * --loc=/v"},
      {u"c --include=/a NEW_Password pw --include /b /c",
       "c --include=/a NEW_Password * --include /b /c"},
      // One that spells a declared name in Latin letters, or that holds any other character.
      {u"c --include=/a new-password pw newPassword pw", "c --include=/a new-password * * *"},
      {u"c --include=/a /b new\uFF3Fpassword pw", "c --include=/a /b new\uFF3Fpassword *"},
      {u"c --include=/a p\u0430ssword pw /b", "c --include=/a p\u0430ssword * *"},
      // A word that no reader reads as an option, as after the value of any option.
      {u"c --include=/a pass\u200Bword pw", "c --include=/a pass* *"},
      {u"c --include=/a x--credentials al pw", "c --include=/a x* * *"},
      {u"c --include=/a /x--password=pw /b", "c --include=/a /x* *"},
      // As a word of its own, no more than its first '=', nor after a secret's name and a ':'.
      {u"c --include=/a password=pw b", "c --include=/a password=* *"},
      {u"c --include=/a x=pw credentials:al,pw b", "c --include=/a x=* credentials:* *"},
      {u"c --include=/a ftp://al:pw@h/b", "c --include=/a ftp://al:*@h/b"},
      {u"c --credentials=al pw --include=/a b", "c --credentials=* * --include=/a b"},
      // A value of an option that reads no list is its own, as typed, whatever names it holds.
      {u"c --arc=new_password:pw --arc=p\u0430ssword,pw",
       "c --arc=new_password:pw --arc=p\u0430ssword,pw"},
      // A path that ends in a secret's name.
      {u"c --include=/a /mnt/new_password pw /b", "c --include=/a /mnt/new_password * *"},
      {u"c --include=/a,/srv/pass\u200Bword:pw", "c --include=/a,/srv/pass\u200Bword:*"},
      // A member inside one value, as a list is written in one word.
      {u"c --include=/a,new_password,pw,/b --loc=/v", "c --include=/a,new_password,* --loc=/v"},
      {u"c --include new_password,pw /b", "c --include new_password,* *"},
  };
  for (const auto& [line, shown] : cases) {
    const Texts arguments = Utils::SplitArguments(line);
    EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(arguments, {}, AllWords, takesFurther)), shown);
    EXPECT_EQ(HoldsSecrets(arguments, {}, AllWords, takesFurther),
              Common::Utf16ToUtf8(line) != shown)
        << shown;
    // Without the options that take further values, every further word is '*'.
    EXPECT_EQ(RenderRawCommand(arguments).find(u"pw"), std::u16string::npos) << shown;
  }
}

// Where the reader places a word decides what shows of it, never its letters: a value that an
// option took shows as typed but for what follows a "--" and then a '=' or a ':' of any width, and
// every further word after an option's first value shows as '*', whatever it spells; as the line
// shows each word, so does the process list.
TEST(Secrets, OfAWordAreKeptBackByWhereTheReaderPlacesIt) {
  const std::pair<std::u16string_view, std::string_view> lines[] = {
      // Further words after a value, whatever characters spell a secret's name in them.
      {u"c --loc=/v --arc=system new\uFF3Fpassword Qz8 --loc /w",
       "c --loc=/v --arc=system * * --loc /w"},
      {u"c --arc=system new\u2017password Qz8 new\uFE4Dpassword Qz8", "c --arc=system * * * *"},
      {u"c --arc=x--pass\u200Bword Qz8 --arc=x--pass\u00ADword Qz8",
       "c --arc=x--pass\u200Bword * --arc=x--pass\u00ADword *"},
      {u"c --arc=x--pass\u2060word Qz8 --arc=x--pass\uFEFFword Qz8 --arc=x--pass\u2800word Qz8",
       "c --arc=x--pass\u2060word * --arc=x--pass\uFEFFword * --arc=x--pass\u2800word *"},
      {u"c --include=/a new_password pw --include /b /c", "c --include=/a * * --include /b *"},
      // Inside a value, behind a "--" and then a '=' or a ':' of any width.
      {u"c --arc=x--\uFF4E\uFF45\uFF57\uFF3F\uFF50\uFF41\uFF53\uFF53\uFF57\uFF4F\uFF52\uFF44=Qz8",
       "c --arc=x--\uFF4E\uFF45\uFF57\uFF3F\uFF50\uFF41\uFF53\uFF53\uFF57\uFF4F\uFF52\uFF44=*"},
      {u"c --arc=docs--password\uFF1DQz8 --arc=a--b:Qz8 --arc=a--\u200B\uFE55Qz8",
       "c --arc=docs--password\uFF1D* --arc=a--b:* --arc=a--\u200B\uFE55*"},
      {u"c --arc=--credentials=u,pw \"--arc=x --password=pw\"",
       "c --arc=--credentials=* --arc=\"x --password=*"},
      // Where the command is not known, any option may read a list, whose member may name one.
      {u"c --arc=new_password:Qz8 --arc=p\u0430ssword:Qz8 --arc=x--password --loc=/srv/password",
       "c --arc=new_password:* --arc=p\u0430ssword:* --arc=x--password --loc=/srv/password"},
      {u"c --loc=smb://nas/share --host=nas:9876 --at=10:30 --loc /srv/old--copy/a",
       "c --loc=smb://nas/share --host=nas:9876 --at=10:30 --loc /srv/old--copy/a"},
      // "--arc=" is given its value, empty: the word after it is a further one, as it is read.
      {u"c --arc= Qz8 --loc=/v", "c --arc= * --loc=/v"},
      // A word before any option, which the reader refuses, as typed, and the words after it up
      // to the next option, which no option takes either, as '*'.
      {u"c /Mnt/A", "c /Mnt/A"},
      {u"c password=Qz8", "c password=*"},
      {u"c x+y new_password Qz8 --loc=/v", "c x+y * * --loc=/v"},
  };
  for (const auto& [line, shown] : lines) {
    const Texts arguments = Utils::SplitArguments(line);
    EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(arguments)), shown);
    std::u16string each;
    for (const std::u16string& word : MaskEachArgument(arguments))
      each.append(each.empty() ? u"" : u" ").append(word);
    EXPECT_EQ(Common::Utf16ToUtf8(each), shown);
    EXPECT_EQ(HoldsSecrets(arguments), Common::Utf16ToUtf8(line) != shown) << shown;
  }
  // As a refusal quotes a word, and a value that an error quotes.
  EXPECT_EQ(MaskValue(u"x--\uFF50\uFF57=Qz8"), u"x--\uFF50\uFF57=*");
  EXPECT_EQ(MaskValue(u"ftp://al:pw@nas/x--a"), u"ftp://al:*@nas/x--a");
  EXPECT_EQ(MaskValue(u"new_password:Qz8"), u"new_password:Qz8");
}

// Inside a value, a secret's name behind a dash of any width keeps back all that follows it,
// whatever mark or blank comes after the name; a dash before any other name keeps back only what
// follows a '=' or a ':' after it.
TEST(Secrets, OfAValueAreKeptBackAfterASecretsNameBehindADash) {
  const std::pair<std::u16string_view, std::u16string_view> values[] = {
      {u"mysqldump --password Qz8 db", u"mysqldump --password*"},
      {u"x --new_password\u00A0Qz8", u"x --new_password*"},
      {u"x \u2014credentials al,Qz8", u"x \u2014credentials*"},
      {u"x --NEW-Password\tQz8", u"x --NEW-Password*"},
      {u"x --pass\u200Bword Qz8", u"x --pass\u200Bword*"},
      {u"x --p\u0430ssword Qz8", u"x --p\u0430ssword*"},
      {u"x --\uFF50\uFF41\uFF53\uFF53\uFF57\uFF4F\uFF52\uFF44 Qz8",
       u"x --\uFF50\uFF41\uFF53\uFF53\uFF57\uFF4F\uFF52\uFF44*"},
      {u"--password:Qz8", u"--password:*"},
      {u"a--b --password=Qz8", u"a--b --password=*"},
      {u"tar --exclude x --password Qz8", u"tar --exclude x --password*"},
      {u"x--foo--password Qz8", u"x--foo--password*"},
      {u"x--new.password Qz8", u"x--new.password*"},
      {u"x--pass--word Qz8", u"x--pass--word*"},
      // Whatever mark ends the name.
      {u"/srv/x--password.txt", u"/srv/x--password*"},
      {u"x--password/Qz8", u"x--password*"},
      {u"x--password;Qz8", u"x--password*"},
      {u"x--password\"Qz8", u"x--password*"},
      {u"x--password'Qz8", u"x--password*"},
      {u"x--password(Qz8)", u"x--password*"},
      {u"x--password+Qz8", u"x--password*"},
      {u"x--password#Qz8", u"x--password*"},
      {u"x--password|Qz8", u"x--password*"},
      {u"x--password%Qz8", u"x--password*"},
      {u"x--password&Qz8", u"x--password*"},
      {u"x--password@Qz8", u"x--password*"},
      {u"x--password_Qz8", u"x--password*"},
      {u"x--password-Qz8", u"x--password*"},
      {u"x--password\u00B7Qz8", u"x--password*"},
      {u"x--password\u3002Qz8", u"x--password*"},
      {u"x--password\u2014Qz8", u"x--password*"},
      {u"x--password\u200BQz8", u"x--password*"},
      {u"x--pass\u200Bword.Qz8", u"x--pass\u200Bword*"},
      {u"x\u2014\uFF50\uFF41\uFF53\uFF53\uFF57\uFF4F\uFF52\uFF44\uFF0EQz8",
       u"x\u2014\uFF50\uFF41\uFF53\uFF53\uFF57\uFF4F\uFF52\uFF44*"},
      {u"x--\u24DF\u24D0\u24E2\u24E2\u24E6\u24DE\u24E1\u24D3.Qz8",
       u"x--\u24DF\u24D0\u24E2\u24E2\u24E6\u24DE\u24E1\u24D3*"},
      {u"x--credentia|s.Qz8", u"x--credentia|s*"},
      // Any character but a Latin letter or a digit, a letter that looks like a mark, one that
      // shows nothing or combines, a letter of another script.
      {u"x--password\u02BCQz8", u"x--password*"},
      {u"x--password\u02D1Qz8", u"x--password*"},
      {u"x--password\u01C0Qz8", u"x--password*"},
      {u"x--password\u30FCQz8", u"x--password*"},
      {u"x--password\u3164Qz8", u"x--password*"},
      {u"x--password\u034FQz8", u"x--password*"},
      {u"x--password\u0301Qz8", u"x--password*"},
      {u"x--password\u00E9.Qz8", u"x--password*"},
      {u"x--password\u65E5.Qz8", u"x--password*"},
      // A dash with what shows nothing between its hyphens, but not a blank.
      {u"x-\u200B-password.Qz8", u"x-\u200B-password*"},
      {u"x-\u00AD\u2060-password=Qz8", u"x-\u00AD\u2060-password=*"},
      {u"x-\uFEFF\u2014password Qz8", u"x-\uFEFF\u2014password*"},
      {u"x-\u00A0-password Qz8", u"x-\u00A0-password Qz8"},
      // Another name behind a dash, a secret's name without one, or one that goes on: as typed.
      {u"tar --exclude Qz8 db", u"tar --exclude Qz8 db"},
      {u"x password Qz8", u"x password Qz8"},
      {u"/srv/password.txt", u"/srv/password.txt"},
      {u"x --passwords Qz8", u"x --passwords Qz8"},
      {u"x --password2x Qz8", u"x --password2x Qz8"},
      {u"/srv/x--password2.tar", u"/srv/x--password2.tar"},
      {u"/srv/x--credentials9/tar", u"/srv/x--credentials9/tar"},
      {u"x--password2 Qz8", u"x--password2*"},
      // Whatever digits, though '0' and '1' look like letters.
      {u"x--password1 Qz8", u"x--password1*"},
      {u"x--password10=Qz8", u"x--password10=*"},
      {u"/srv/x--password1.tar", u"/srv/x--password1.tar"},
      {u"/srv/a--b.c/d;e", u"/srv/a--b.c/d;e"},
      {u"/srv/donn\u00E9es--caf\u00E9/\u65E5\u672C\u8A9E",
       u"/srv/donn\u00E9es--caf\u00E9/\u65E5\u672C\u8A9E"},
  };
  for (const auto& [value, shown] : values)
    EXPECT_EQ(Common::Utf16ToUtf8(MaskValue(value)), Common::Utf16ToUtf8(shown));
  EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(Utils::SplitArguments(
                u"c --pre_cmd=\"mysqldump --password Qz8 db\" --arc=\"x --password Qz8\""))),
            "c --pre_cmd=\"mysqldump --password* --arc=\"x --password*");
}

// A word may name a secret's option where the letters that it spells, as the Unicode library
// folds look-alikes, are a declared name's; ordinary text of any script names none.
TEST(Secrets, AWordNamesASecretsOptionByTheLettersThatItSpells) {
  for (const std::u16string_view word :
       {u"password", u"NEW_PASSWORD", u"new-password", u"/new_password", u"new password",
        u"Recovery.Password", u"new\uFF3Fpassword", u"p\u0430ssword", u"pass\u200Bword",
        u"\uFF50\uFF41\uFF53\uFF53\uFF57\uFF4F\uFF52\uFF44", u"pass\u0301word",
        u"\u200Fcredentials", u"pass\u00ADword", u"\u0441redentials",
        u"vm\u0441onnection_credentials", u"VMConnection-Credentials", u"recovery password"})
    EXPECT_TRUE(MayNameSecret(word)) << Common::Utf16ToUtf8(word);
  for (const std::u16string_view word :
       {u"/donn\u00E9es", u"/srv/\u65E5\u672C\u8A9E", u"/home/j\u00FCrgen",
        u"/srv/\u0394\u03BF\u03BA\u03B9\u03BC\u03AE", u"/mnt/\u00E4", u"caf\u00E9", u"th\u00E9",
        u"\u00F1*", u"/srv/my\u00A0docs", u"/srv/my docs", u"passwords", u"/srv/password/x",
        u"credential", u"\u043F\u0430\u0440\u043E\u043B\u044C", u""})
    EXPECT_FALSE(MayNameSecret(word)) << Common::Utf16ToUtf8(word);
  // A word of ASCII is told by its letters as they come: the beginning of a name, a name and more
  // after it, or an id, names none.
  for (const std::u16string_view word :
       {u"new_", u"recovery", u"new_passwordx", u"vmconnection_credentialsx",
        u"9B0A0000-0000-4000-8000-000000000001"})
    EXPECT_FALSE(MayNameSecret(word)) << Common::Utf16ToUtf8(word);
}

TEST(Secrets, TheValueOfAnOptionThatTheCommandDoesNotTakeIsKeptBack) {
  const OptionNameCheck isTaken = [](std::u16string_view name) { return name == u"loc"; };
  EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(
                Utils::SplitArguments(u"c --loc=/v --pasword=pw --pasword pw --loc /w"), isTaken)),
            "c --loc=/v --pasword=* --pasword * --loc /w");
  // Whatever the name: a slip of a secret's, a short one, or one that looks like no secret.
  const std::pair<std::u16string_view, std::string_view> cases[] = {
      {u"c --Passwrod=pw --new_pasword=pw --credentails=u,pw --crdentials u pw --tokn=t",
       "c --Passwrod=* --new_pasword=* --credentails=* --crdentials * * --tokn=*"},
      {u"c --pw=x --pwd x --colour=blue --loc=/v --backup=B1,B2",
       "c --pw=* --pwd * --colour=* --loc=/v --backup=*"},
      // Where a password is awaited, a word written as an option of no name that the command
      // takes is that password; one that it takes is its own option.
      {u"c --password --s3cr3t --credentials u --s3cr3t --pasword --s3cr3t --password= --x=y",
       "c --password * --credentials * * --pasword * --password=* *"},
      {u"c --password --loc=/v --credentials u --loc=/w --password --loc /x",
       "c --password --loc=/v --credentials * --loc=/w --password --loc /x"},
  };
  for (const auto& [line, shown] : cases)
    EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(Utils::SplitArguments(line), isTaken)), shown);
  // Without a check of names, only secrets are kept back.
  EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(Utils::SplitArguments(u"c --pw=x --colour=blue"))),
            "c --pw=x --colour=blue");
}

// A word that is no option as written keeps back all after its first '=', and after the name of
// a secret that it holds; and a word written as an option, or one that names a secret, makes the
// words after it its values, up to the next option.
TEST(Secrets, OfAWordThatIsNoOptionAsWrittenAreKeptBack) {
  const std::pair<std::u16string_view, std::string_view> lines[] = {
      {u"c \uFEFF--password=pw \u200B--pasword pw --loc=/v \u200B--pasword pw",
       "c \uFEFF--password=* * * --loc=/v \u200B--pasword *"},
      {u"c \u2014colour=pw \u2013-x pw --loc=/v \u00A0\u2212y=pw",
       "c \u2014colour=* * * --loc=/v \u00A0\u2212y=*"},
      {u"c --loc=/v \u2014 a\u2014b=c \u20141=2", "c --loc=/v * * *"},
      // Where a password is awaited, it is that password.
      {u"c --password \u2014pw --loc=/v", "c --password * --loc=/v"},
      {u"c --loc=/v \uF8C0\uF8ADpasword pw --loc=/w", "c --loc=/v \uF8C0\uF8ADpasword * --loc=/w"},
      {u"c /password:pw password=pw", "c /password* *"},
      {u"c --arc=system x--password s3 --loc=/v", "c --arc=system x* * --loc=/v"},
      {u"c --arc=system x--credentials u -pw --loc=/v", "c --arc=system x* * * --loc=/v"},
      {u"c --arc=a --loc=/srv/pw:x@h --pass\u200Bword pw --password\u00A0pw",
       "c --arc=a --loc=/srv/pw:x@h --pass* * --password*"},
      // Any option's name written inside a word: what follows it there or as the next word may
      // be its value. A hyphen, a mark on a letter, a path and an extension are no such option's.
      {u"c --arc=a x--pasword:pw pw2 --loc=/v x\u2014pasword\uFF1Apw --loc=/w x\u200Bpasword,pw",
       "c --arc=a x* * --loc=/v x* --loc=/w x*"},
      {u"c --arc=a x--pasword pw pw2 --loc=/v x\u200F--pasword\u00A0 pw --loc=/w",
       "c --arc=a x* * * --loc=/v x* * --loc=/w"},
      {u"c --arc=a /pasword:pw --loc=/v x--pasword\u00A0pw --loc=/w x--pas\u200Bword:pw",
       "c --arc=a /pasword* --loc=/v x* --loc=/w x*"},
      {u"c --arc=a --loc host-a:80 --arc /srv/old--copy/a --loc x--v2.txt --arc cafe\u0301s:2",
       "c --arc=a --loc host-a:80 --arc /srv/old--copy/a --loc x--v2.txt --arc cafe\u0301s:2"},
      // Though behind a "--", a ':' keeps back what follows it, as a '=' does.
      {u"c --arc=a --loc /srv/old--copy/a:b --arc=x--v2.txt:1",
       "c --arc=a --loc /srv/old--copy/a:* --arc=x--v2.txt:*"},
      // So does the value of an option that the reader reads, whichever option it is.
      {u"c --arc=system--password=pw \"--arc=x --password=pw\" --arc=--credentials=u,pw",
       "c --arc=system--password=* --arc=\"x --password=* --arc=--credentials=*"},
      {u"c --arc=mypassword --arc=a\u200F--password:pw --loc=/srv/password",
       "c --arc=mypassword --arc=a\u200F--password:* --loc=/srv/password"},
      {u"c --arc=x--password pw --loc=/v --arc=x--pasword pw2 --loc=/w",
       "c --arc=x--password * --loc=/v --arc=x--pasword * --loc=/w"},
      // A word of the command, and a name that holds a secret's letters, are followed by options.
      {u"change archive password -f=a --arc=secret-docs",
       "change archive password -f=a "
       "--arc=secret-docs"},
  };
  const OptionNameCheck isTaken = [](std::u16string_view name) {
    return name == u"loc" || name == u"arc" || name == u"f" || name == u"columns";
  };
  for (const auto& [line, shown] : lines) {
    const Texts arguments = Utils::SplitArguments(line);
    EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(arguments)), shown);
    EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(arguments, isTaken)), shown);
    EXPECT_EQ(HoldsSecrets(arguments), Common::Utf16ToUtf8(line) != shown) << shown;
  }
  // Options as the reader reads them, and words that hold no secret's name, are shown as typed.
  const Texts plain = Utils::SplitArguments(
      u"list disks --loc=/srv/a=b --arc=system --columns=number,size --loc /srv/credentials "
      u"--loc=/home/incredible --arc /srv/tokens --loc=ftp://h/a:b@c");
  EXPECT_EQ(Common::Utf16ToUtf8(RenderRawCommand(plain, isTaken)),
            "list disks --loc=/srv/a=b --arc=system --columns=number,size --loc /srv/credentials "
            "--loc=/home/incredible --arc /srv/tokens --loc=ftp://h/a:b@c");
  EXPECT_FALSE(HoldsSecrets(plain));

  // A word that is refused before any option shows as typed up to its first '=', and each
  // character that shows nothing by its code point.
  const std::pair<std::u16string_view, std::u16string_view> refused[] = {
      {u"\uFEFF--password=pw", u"<U+FEFF>--password=*"},
      {u"\u200F--output=raw", u"<U+200F>--output=*"},
      {u"pasword=pw", u"pasword=*"},
      {u"/Mnt/A", u"/Mnt/A"},
      {u"\u2014pasword", u"\u2014pasword"},
      {u"\u180E\u2800pasword", u"<U+180E><U+2800>pasword"},
      // Bytes that are no UTF-8, or a sequence cut short, as a word carries them.
      {u"\uF8C0\uF8AD\uF8C0\uF8ADpasword=pw", u"<0xC0><0xAD><0xC0><0xAD>pasword=*"},
      {u"\uF8E2\uF880pasword", u"<0xE2><0x80>pasword"},
      {u"al:pw@nas", u"al:*"},
      {u"--pasword=pw", u"--pasword=pw"},
      {u"--password=pw", u"--password=*"},
      {u"password:pw", u"password:*"},
      {u"password=pw", u"password=*"},
      {u"\u2014password:pw", u"\u2014password*"},
      {u"x--Pass\u0301Word\u00A0pw", u"x*"},
      {u"\U000E0001\uFF50\uFF41\uFF53\uFF53\uFF57\uFF4F\uFF52\uFF44:pw", u"<U+E0001>*"},
  };
  for (const auto& [word, shown] : refused)
    EXPECT_EQ(ShowRefused(word, WordPlacer().Place(word)), shown);
  EXPECT_EQ(ShowRefusedOptionName(u"--Pass\u200Bword=pw"), u"pass*");
  EXPECT_EQ(ShowRefusedOptionName(u"--xPassword\u00A0pw"), u"xpassword*");
  EXPECT_EQ(ShowRefusedOptionName(u"--A-b=1"), u"a*");
}

std::u16string Encode(char32_t point) {
  if (point < 0x10000)
    return std::u16string(1, static_cast<char16_t>(point));
  point -= 0x10000;
  return {static_cast<char16_t>(0xD800 + (point >> 10)),
          static_cast<char16_t>(0xDC00 + (point & 0x3FF))};
}

/// Every code point of blocks where characters that show nothing, dashes, marks and letters of
/// other forms lie, and a sample across all the planes.
std::vector<char32_t> SweptCharacters() {
  std::vector<char32_t> swept;
  // Among them all that the issue of a disguise was first seen with: U+200E, U+200F, U+202E,
  // U+061C, U+180E, U+FE0F, U+034F, U+0301, U+3164, U+2800 and U+00A8.
  const std::pair<char32_t, char32_t> blocks[] = {
      {0x0001, 0x007F},   {0x00A0, 0x00FF},   {0x0300, 0x036F},   {0x0600, 0x061F},
      {0x115F, 0x1160},   {0x1800, 0x180F},   {0x2000, 0x206F},   {0x2212, 0x2212},
      {0x2800, 0x2801},   {0x3000, 0x303F},   {0x3164, 0x3164},   {0xFE00, 0xFE6F},
      {0xF880, 0xF8FF},   {0xFEFF, 0xFEFF},   {0xFF00, 0xFF5F},   {0xFFA0, 0xFFA0},
      {0xFFF0, 0xFFFF},   {0x1D400, 0x1D433}, {0x1D173, 0x1D17A}, {0xE0000, 0xE007F},
      {0xE0100, 0xE010F},
  };
  for (const auto& [first, last] : blocks) {
    for (char32_t point = first; point <= last; ++point)
      swept.push_back(point);
  }
  for (char32_t point = 0x80; point <= 0x10FFFF; point += 4099) {
    if (point < 0xD800 || point > 0xDFFF)
      swept.push_back(point);
  }
  return swept;
}

// Whatever character stands before, between or in place of the dashes of a secret option, its
// value is shown nowhere: not in the line, the words as the process list shows them, nor a refusal.
TEST(Secrets, OfAnOptionAreKeptBackWhateverCharacterStandsAroundItsDashes) {
  const std::u16string secret = u"s3cr3t";
  const OptionNameCheck isTaken = [](std::u16string_view name) { return name == u"arc"; };
  std::size_t tried = 0;
  for (const char32_t point : SweptCharacters()) {
    const std::u16string c = Encode(point);
    if (c == u" " || c == u"\"")
      continue;  // A blank parts the word, and a quote is the line's own.
    const std::u16string words[][2] = {
        {c + u"--password=" + secret, {}},
        {u"-" + c + u"-password=" + secret, {}},
        {c + u"-password=" + secret, {}},
        {c + u"password=" + secret, {}},
        {u"--" + c + u"password=" + secret, {}},
        {u"--pass" + c + u"word=" + secret, {}},
        {c + u"--password", secret},
        {u"-" + c + u"-password", secret},
        {c + u"-Credentials", u"u," + secret},
        {u"--password" + c + secret, {}},
        // A name that is no secret's, written inside a word.
        {u"x" + c + u"--pasword:" + secret, {}},
        {u"x" + c + u"--pasword", secret},
    };
    for (const auto& [word, next] : words) {
      Texts arguments{u"list", u"backups", u"--arc=system", word};
      if (!next.empty())
        arguments.push_back(next);
      arguments.push_back(u"--arc=docs");
      // A letter, digit or '_' makes another name: between the letters one that no command
      // takes, after them one without a value.
      const bool inName = point < 0x80 && (std::isalnum(static_cast<int>(point)) || point == U'_');
      if (inName && word.starts_with(u"--password"))
        continue;
      // So does one that the reader takes as an option of another name ("--pass=word=...").
      const std::u16string_view name = std::u16string_view(word).substr(2, word.find(u'=') - 2);
      const bool mistyped = word.starts_with(u"--") && std::ranges::all_of(name, [](char16_t c) {
                              return c < 0x80 && (std::isalnum(c) || c == u'_');
                            });
      for (const OptionNameCheck& check : {mistyped ? isTaken : OptionNameCheck(), isTaken}) {
        const std::u16string line = RenderRawCommand(arguments, check);
        ASSERT_EQ(line.find(secret), line.npos) << Common::Utf16ToUtf8(line);
        for (const std::u16string& shown : MaskEachArgument(arguments, check))
          ASSERT_EQ(shown.find(secret), shown.npos) << Common::Utf16ToUtf8(shown);
      }
      ASSERT_TRUE(HoldsSecrets(arguments, isTaken)) << Common::Utf16ToUtf8(word);
      if (next.empty()) {
        ASSERT_EQ(ShowRefused(word, WordPlacer(isTaken).Place(word)).find(secret),
                  std::u16string::npos)
            << Common::Utf16ToUtf8(word);
      }
      ++tried;
    }
  }
  EXPECT_GT(tried, 10'000u);
}

// A request is shown as it was sent, each of its texts as the line shows a value, a list's
// members as the line shows a list's, with no line to search it by: a field of a secret's name and
// a unit marked obscured are hidden, an address's password, what follows a dash and a name and a
// '=', and what follows the first '=' of a text, as a word of its own shows it, are '*'.
TEST(Secrets, ARequestIsShownByTheRulesOfTheLine) {
  const auto item = [](std::u16string_view path) {
    return Por::Unit(Composite{{"Key", Composite{{"LocalID", path}}}, {"Type", u"file"}});
  };
  const Por::Unit argument = Composite{
      {"Options", Composite{{"ArchivePassword", u"hunter"}, {"Comment", u"nightly docs"}}},
      {"Key", Por::Unit(u"hunter").AddTrait("Obscured")},
      {"Location", u"smb://u:hunter@share/docs"},
      {"Path", u"/x--pasword=hunter/docs"},
      {"Names", u"x=hunter"},
      // A list that a request carries as one text.
      {"Joined", u"/etc,/home,PASSWORD:hunter"},
      {"JoinedAfterAnAddress", u"ftp://u:hunter@h/a,new_password,hunter"},
      {"Ordinary", Por::Array{Por::Unit(u"/donn\u00E9es"), Por::Unit(u"/srv/docs").AddTrait("Id")}},
      {"Masks", Por::Array{Por::Unit(u"*.tmp"), Por::Unit(u"docs"), Por::Unit(u"/mnt/new_password"),
                           Por::Unit(u"hunter"), Por::Unit(u"/b")}},
      {"Members", Por::Array{Por::Unit(u"/a"), Por::Unit(u"PASSWORD:hunter"), Por::Unit(u"/b")}},
      {"Addresses", Por::Array{Por::Unit(u"ftp://u:hunter@h/a"), Por::Unit(u"new_password"),
                               Por::Unit(u"hunter")}},
      {"Further", Por::Array{Por::Unit(u"/a--x=hunter"), Por::Unit(u"/b")}},
      // A list that a request carries as a field of each of its items.
      {"Items", Por::Array{item(u"/new_password"), item(u"hunter"), item(u"/c")}}};

  const Por::Unit shown = Composite{
      {"Options",
       Composite{{"ArchivePassword", Por::Util::SecretMask}, {"Comment", u"nightly docs"}}},
      {"Key", Por::Unit(Por::Util::SecretMask).AddTrait("Obscured")},
      {"Location", u"smb://u:*@share/docs"},
      {"Path", u"/x--pasword=*"},
      {"Names", u"x=*"},
      {"Joined", u"/etc,/home,PASSWORD:*"},
      {"JoinedAfterAnAddress", u"ftp://u:*@h/a,new_password,*"},
      {"Ordinary", Por::Array{Por::Unit(u"/donn\u00E9es"), Por::Unit(u"/srv/docs").AddTrait("Id")}},
      {"Masks", Por::Array{Por::Unit(u"*.tmp"), Por::Unit(u"docs"), Por::Unit(u"/mnt/new_password"),
                           Por::Unit(u"*"), Por::Unit(u"*")}},
      {"Members", Por::Array{Por::Unit(u"/a"), Por::Unit(u"PASSWORD:*"), Por::Unit(u"*")}},
      {"Addresses",
       Por::Array{Por::Unit(u"ftp://u:*@h/a"), Por::Unit(u"new_password"), Por::Unit(u"*")}},
      // As the line shows "/a--x=hunter,/b": a dash and a name keep back the rest of the list.
      {"Further", Por::Array{Por::Unit(u"/a--x=*"), Por::Unit(u"*")}},
      {"Items", Por::Array{item(u"/new_password"), item(u"*"), item(u"*")}}};
  EXPECT_EQ(Por::Util::DumpUnit(CopyRequestAsShown(argument, {})), Por::Util::DumpUnit(shown));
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
