/*
 * Connects to a fake service over TLS and checks when its certificate is accepted, pinned or
 * refused; the last test meets a Unix socket of another user instead. HOME names a temporary
 * folder for each test, so no pins exist under .config/Halvane/hash_cache until a test makes some.
 * The hellos that the service has received tell whether a refused attempt got as far as the logon.
 */
#include <array>
#include <filesystem>
#include <functional>

#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "remoting/connection/open_connection.h"
#include "requests/wire/errors.h"
#include "requests/wire/socket_stream.h"
#include "tests/support/errors.h"
#include "tests/support/fake_service/server/packet_service.h"
#include "tests/support/scoped_variable.h"
#include "tests/support/temporary_folder.h"

namespace Ipc {
namespace {

class Trust : public testing::Test {
protected:
  /// Why connecting failed; success if it did not.
  Error Connect() {
    // OpenConnection wraps the cause in an outer error, so the tests compare the nested one.
    return Testing::ErrorOf([&] { OpenConnection(Options); }).GetNested();
  }

  // The order of these members matters: HomeVariable needs the folder, Port needs the listening
  // Service, and Options needs Port.
  Testing::TemporaryFolder Home;
  Testing::ScopedVariable HomeVariable{"HOME", Home.Path()};
  Fake::PacketService Service;
  const std::string Port = std::to_string(Service.ListenOnTls());
  ConnectOptions Options{.Host = "127.0.0.1:" + Port, .ServiceId = 35, .Password = u"secret"};
};

TEST_F(Trust, AChangedCertificateGetsNoPasswordUntilItIsRenewed) {
  EXPECT_FALSE(Connect());
  EXPECT_FALSE(Connect());
  Service.ChangeCertificate();

  // The second attempt shows that a refusal does not store the new certificate; if it did, this
  // attempt would succeed.
  for (int attempt = 0; attempt < 2; ++attempt) {
    const Error refusal = Connect();
    EXPECT_EQ(refusal.GetCode(), Code::CertificateChanged);
    EXPECT_NE(refusal.GetText().find(u"--renew_hash_cache"), std::u16string::npos);
  }
  // Both hellos belong to the two accepted connections above, so the refused attempts ended before
  // the logon.
  EXPECT_EQ(Service.GetHellos().size(), 2u);

  Options.RenewHashCache = true;
  EXPECT_FALSE(Connect());
  // The renewal has replaced the pin, so the new certificate now passes without the option.
  Options.RenewHashCache = false;
  EXPECT_FALSE(Connect());
}

TEST_F(Trust, ANameIsLookedUpAndPinnedWhateverItsCase) {
  Options.Host = "localhost:" + Port;
  EXPECT_FALSE(Connect());
  EXPECT_THAT(Home.Read(".config/Halvane/hash_cache/localhost_" + Port),
              testing::MatchesRegex("[0-9a-f]{64}\n"));

  // Both spellings must lead to one pin. With a pin for each, LOCALHOST would be a first contact
  // and the changed certificate would be accepted.
  Service.ChangeCertificate();
  Options.Host = "LOCALHOST:" + Port;
  EXPECT_EQ(Connect().GetCode(), Code::CertificateChanged);
}

TEST_F(Trust, ADamagedOrUnusableCacheIsNotAFirstContact) {
  // An empty pin counts as one that does not match, not as a missing one.
  Home.Write(".config/Halvane/hash_cache/127.0.0.1_" + Port, "");
  EXPECT_EQ(Connect().GetCode(), Code::CertificateChanged);

  // HOME is now a regular file, so no cache folder can exist below it.
  const Testing::ScopedVariable fileAsHome("HOME", Home.Write("file", ""));
  EXPECT_EQ(Connect().GetCode(), Code::HashCacheFailed);
  EXPECT_TRUE(Service.GetHellos().empty());
}

TEST_F(Trust, APinThatIsNoFileOfItsOwnIsNotAFirstContact) {
  const std::string pin = Home / (".config/Halvane/hash_cache/127.0.0.1_" + Port);
  std::filesystem::create_directories(Home / ".config/Halvane/hash_cache");
  // The link dangles: a check that follows it finds no pin, and a write that follows it would
  // create "nowhere".
  std::filesystem::create_symlink(Home / "nowhere", pin);
  EXPECT_EQ(Connect().GetCode(), Code::HashCacheFailed);
  EXPECT_TRUE(std::filesystem::is_symlink(pin));
  EXPECT_FALSE(std::filesystem::exists(Home / "nowhere"));

  // Another host's pin, which holds this certificate: taking it would hold one to the other's.
  std::filesystem::remove(pin);
  Options.Host = "localhost:" + Port;
  EXPECT_FALSE(Connect());
  const std::string other = Home / (".config/Halvane/hash_cache/localhost_" + Port);
  Options.Host = "127.0.0.1:" + Port;
  const std::array<std::function<void()>, 4> plants = {
      [&] { std::filesystem::create_symlink(other, pin); },
      [&] { std::filesystem::create_hard_link(other, pin); },
      [&] { std::filesystem::create_directory(pin); },
      [&] { ASSERT_EQ(mkfifo(pin.c_str(), 0600), 0); },  // a reader would wait for its writer
  };
  for (const auto& plant : plants) {
    // Clears the pin of the round before; in the first round there is none, and remove merely
    // returns false. Removing a link leaves the other host's pin in place.
    std::filesystem::remove(pin);
    plant();
    EXPECT_EQ(Connect().GetCode(), Code::HashCacheFailed);
  }
  EXPECT_EQ(Service.GetHellos().size(), 1u);
}

TEST_F(Trust, AnIpv4AddressIsPinnedAsSuchAndItsFormerIpv6PinStillCounts) {
  const std::string cache = ".config/Halvane/hash_cache/";
  Options.Host = "[::ffff:127.0.0.1]:" + Port;
  EXPECT_FALSE(Connect());
  EXPECT_THAT(Home.Read(cache + "127.0.0.1_" + Port), testing::MatchesRegex("[0-9a-f]{64}\n"));
  EXPECT_FALSE(std::filesystem::exists(Home / (cache + "::ffff:127.0.0.1_" + Port)));

  // As an older version kept it, for the same address reached through IPv6.
  Home.Write(cache + "::ffff:127.0.0.1_" + Port, std::string(64, '0') + '\n');
  Options.Host = "127.0.0.1:" + Port;
  // The pin under the IPv4 name matches, yet the differing one under the IPv6 name is enough for a
  // refusal.
  EXPECT_EQ(Connect().GetCode(), Code::CertificateChanged);
  Options.RenewHashCache = true;
  EXPECT_FALSE(Connect());
  Options.RenewHashCache = false;
  EXPECT_FALSE(Connect());
  // Renewing has rewritten both files, otherwise the former pin would go on refusing.
  EXPECT_EQ(Home.Read(cache + "::ffff:127.0.0.1_" + Port), Home.Read(cache + "127.0.0.1_" + Port));
}

TEST_F(Trust, TheCallerSeesTheCertificateAndMayRefuseItBeforeTheLogon) {
  Bytes seen;
  Options.CheckCertificate = [&](const Bytes& certificate, const NewPins&) {
    seen = certificate;
    throw Error(0x1234);
  };

  EXPECT_EQ(Connect().GetCode(), 0x1234u);
  EXPECT_EQ(seen, Service.GetAuthority().GetCertificate());
  EXPECT_TRUE(Service.GetHellos().empty());
}

TEST_F(Trust, TheSocketOfAnotherUserIsRefused) {
  constexpr uid_t Nobody = 65534;
  if (geteuid() != 0)
    GTEST_SKIP() << "only root can listen as another user";
  const sockaddr_un address = MakeUnixAddress(Home / "socket");
  const Common::Descriptor listener = CreateSocket(AF_UNIX);
  ASSERT_EQ(bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  if (seteuid(Nobody) != 0)
    GTEST_SKIP() << "there is no other user here";
  // On Linux a listening Unix socket shows its peers the user who called listen, so this call is
  // the one made as the other user.
  EXPECT_EQ(listen(listener.Get(), 1), 0);
  ASSERT_EQ(seteuid(0), 0);

  const Testing::ScopedVariable socket("HALVANE_SOCKET", Home / "socket");
  Options.Host = "localhost";
  EXPECT_EQ(Connect().GetCode(), Code::UntrustedPeer);
}

}  // namespace
}  // namespace Ipc
