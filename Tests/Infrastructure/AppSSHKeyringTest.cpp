// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Bildkurier authors
#include "AppSSHKeyring.h"
#include "EnvironmentVariable.h"
#include "KeyringAnswers.h"
#include "OrdinaryUser.h"
#include "ScriptedCommandRunner.h"
#include "TemporaryFolder.h"
#include "Tree.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <ranges>
#include <string>

namespace bildkurier {
namespace {

namespace fs = std::filesystem;

using Call = ScriptedCommandRunner::Call;
using Calls = std::vector<Call>;

constexpr auto marker = "-----BEGIN OPENSSH PRIVATE KEY-----\n";
/// A keyring over a program whose answers are scripted.
class AppSSHKeyringTest : public testing::Test {
protected:
    void havePair(const std::string& key = "alt") const {
        folder.write("daten/ssh/schluessel", key);
        folder.write("daten/ssh/schluessel.pub", "ssh-ed25519 " + key + "\n");
    }

    /// Answers with this; a new pair is written where one is to be.
    void answerWith(CommandResult result) {
        runner->answer = [result](const Call&) { return result; };
    }

    const TemporaryFolder folder;
    const std::string directory = folder.path("daten/ssh");
    std::shared_ptr<ScriptedCommandRunner> runner = std::make_shared<ScriptedCommandRunner>();
    AppSSHKeyring keyring{directory, runner};
};

TEST_F(AppSSHKeyringTest, LivesInTheFolderForTheUsersData) {
    const EnvironmentVariable data("XDG_DATA_HOME", "/daten");
    EXPECT_EQ(AppSSHKeyring::standardDirectory(), "/daten/Bildkurier/ssh");
    EXPECT_EQ(keyring.keyFile(), directory + "/schluessel");
    EXPECT_EQ(keyring.publicKeyFile(), directory + "/schluessel.pub");
    EXPECT_EQ(keyring.knownHosts(), directory + "/known_hosts");
}

TEST_F(AppSSHKeyringTest, NeedsBothHalvesOfAKey) {
    answerWith({0, "256 SHA256:abc bildkurier (ED25519)"});
    const struct {
        bool secret;
        bool open;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& [secret, open] : cases) {
        keyring.removeKey();
        if (secret) folder.write("daten/ssh/schluessel", "x");
        if (open) folder.write("daten/ssh/schluessel.pub", "ssh-ed25519 A bildkurier\n");
        const bool both = secret && open;
        EXPECT_EQ(keyring.hasKey(), both);
        EXPECT_EQ(keyring.hasPrivateKey(), secret);
        EXPECT_EQ(keyring.publicKey().has_value(), both);
        EXPECT_EQ(keyring.keyFingerprint().has_value(), both);
    }
    EXPECT_EQ(runner->calls.size(), 1);
}

TEST_F(AppSSHKeyringTest, LogsInWithItsKeyAsSoonAsThereIsOne) {
    EXPECT_EQ(keyring.login(true), SSHLogin::missingKey());
    EXPECT_EQ(keyring.login(false), SSHLogin::userSSH());
    folder.write("daten/ssh/schluessel", "x");
    EXPECT_EQ(keyring.login(true), SSHLogin::missingKey());
    havePair();
    const auto own = SSHLogin::appKey(Url::file(directory + "/schluessel"),
                                      Url::file(directory + "/known_hosts"));
    EXPECT_EQ(keyring.login(true), own);
    EXPECT_EQ(keyring.login(false), own);
    keyring.removeKey();
    EXPECT_EQ(keyring.login(false), SSHLogin::userSSH());
}

TEST_F(AppSSHKeyringTest, ReadsThePublicKeyWithoutWhiteSpaceRoundIt) {
    const struct {
        std::string contents;
        std::optional<std::string> key;
    } cases[] = {
        {"ssh-ed25519 A bildkurier\n", "ssh-ed25519 A bildkurier"},
        {" \t\r\nssh-rsa  B\n\n", "ssh-rsa  B"},
        {"", std::nullopt},
        {" \n\t", std::nullopt},
        {"ssh-ed25519 \xff\n", std::nullopt},
    };
    havePair();
    for (const auto& [contents, key] : cases) {
        folder.write("daten/ssh/schluessel.pub", contents);
        EXPECT_EQ(keyring.publicKey(), key) << contents;
    }
}

TEST_F(AppSSHKeyringTest, HasNoPublicKeyThatItCannotRead) {
    havePair();
    fs::remove(keyring.publicKeyFile());
    fs::create_directory(keyring.publicKeyFile());
    EXPECT_EQ(keyring.publicKey(), std::nullopt);
}

TEST_F(AppSSHKeyringTest, AsksForTheFingerprintOfThePublicKey) {
    havePair();
    answerWith({0, "256 SHA256:abc bildkurier (ED25519)"});
    EXPECT_EQ(keyring.keyFingerprint(), "SHA256:abc (ED25519)");
    EXPECT_EQ(runner->calls, (Calls{{"/usr/bin/ssh-keygen",
                                     {"-l", "-f", directory + "/schluessel.pub"},
                                     std::nullopt}}));
    answerWith({255, "256 SHA256:abc bildkurier (ED25519)"});
    EXPECT_EQ(keyring.keyFingerprint(), std::nullopt);
    answerWith({0, "is not a public key file."});
    EXPECT_EQ(keyring.keyFingerprint(), std::nullopt);
}

TEST_F(AppSSHKeyringTest, FindsTheFingerprintInAListing) {
    const struct {
        std::string listing;
        std::optional<std::string> fingerprint;
    } cases[] = {
        {"256 SHA256:abc bildkurier (ED25519)", "SHA256:abc (ED25519)"},
        {"3072 SHA256:abc anna@nas im Keller (RSA)", "SHA256:abc (RSA)"},
        {"256   SHA256:abc    (ECDSA)", "SHA256:abc (ECDSA)"},
        {"# Host nas found: line 1 \nnas ED25519 SHA256:abc", "SHA256:abc (ED25519)"},
        {"# Host SHA256:x found: line 1\r\nnas RSA SHA256:abc\r\n", "SHA256:abc (RSA)"},
        {"nas ED25519 SHA256:abc\nnas RSA SHA256:def", "SHA256:abc (ED25519)"},
        {"\n\nirgendetwas\n\n256 SHA256:abc x (ED25519)", "SHA256:abc (ED25519)"},
        {"SHA256:abc", "SHA256:abc"},
        {"SHA256:abc (ED25519)", "SHA256:abc (ED25519)"},
        {"SHA256:abc kommentar", "SHA256:abc"},
        {"256 SHA256:abc kommentar", "SHA256:abc (256)"},
        {"256 SHA256:abc SHA256:def (RSA)", "SHA256:abc (RSA)"},
        {"256 SHA256:abc (", "SHA256:abc ("},
        {"256\tSHA256:abc (RSA)", std::nullopt},
        {" # SHA256:abc", "SHA256:abc (#)"},
        {"#256 SHA256:abc x (RSA)", std::nullopt},
        {"256 MD5:ab:cd x (RSA)", std::nullopt},
        {"256 xSHA256:abc x (RSA)", std::nullopt},
        {"SHA256:", "SHA256:"},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [listing, fingerprint] : cases)
        EXPECT_EQ(AppSSHKeyring::fingerprint(listing), fingerprint) << listing;
}

TEST_F(AppSSHKeyringTest, NamesAServerWithItsPortUnlessThatIsTheUsualOne) {
    EXPECT_EQ(AppSSHKeyring::hostPattern("nas", std::nullopt), "nas");
    EXPECT_EQ(AppSSHKeyring::hostPattern("nas", 22), "nas");
    EXPECT_EQ(AppSSHKeyring::hostPattern("nas", 2222), "[nas]:2222");
    EXPECT_EQ(AppSSHKeyring::hostPattern("::1", 1), "[::1]:1");
    EXPECT_EQ(AppSSHKeyring::hostPattern("[::1]", std::nullopt), "::1");
    EXPECT_EQ(AppSSHKeyring::hostPattern("[::1]", 2222), "[::1]:2222");
}

TEST_F(AppSSHKeyringTest, GeneratesAPairInPlaceOfTheOldOne) {
    havePair();
    runner->answer = [&](const Call&) {
        EXPECT_FALSE(fs::exists(keyring.keyFile()));
        EXPECT_FALSE(fs::exists(keyring.publicKeyFile()));
        havePair("neu");
        return CommandResult{0, ""};
    };
    EXPECT_EQ(message(keyring.generate()), "");
    EXPECT_EQ(runner->calls, (Calls{{"/usr/bin/ssh-keygen",
                                     {"-q", "-t", "ed25519", "-N", "", "-C", "bildkurier", "-f",
                                      directory + "/schluessel"},
                                     std::nullopt}}));
    EXPECT_EQ(keyring.publicKey(), "ssh-ed25519 neu");
    EXPECT_EQ(permissions(keyring.keyFile()), 0600);
}

TEST_F(AppSSHKeyringTest, LeavesNoHalfPairWhenNoneCanBeGenerated) {
    const struct {
        CommandResult result;
        bool secret;
        bool open;
    } cases[] = {
        {{1, "kein Platz"}, false, false},
        {{1, "kein Platz"}, true, true},
        {{0, "halb"}, true, false},
        {{0, "halb"}, false, true},
        {{-1, "/usr/bin/ssh-keygen lässt sich nicht starten: x"}, false, false},
        {{0, ""}, false, false},
    };
    for (const auto& [result, secret, open] : cases) {
        havePair();
        runner->answer = [&](const Call&) {
            if (secret) folder.write("daten/ssh/schluessel", "x");
            if (open) folder.write("daten/ssh/schluessel.pub", "x");
            return result;
        };
        EXPECT_EQ(message(keyring.generate()),
                  "Schlüssel lässt sich nicht erzeugen: " + result.output);
        EXPECT_TRUE(fs::is_empty(directory));
    }
}

TEST_F(AppSSHKeyringTest, ReportsPermissionsThatCannotBeSetAndKeepsThePair) {
    if (::geteuid() != 0) GTEST_SKIP() << "Only root can make a file that is somebody else's.";
    const std::string foreign = folder.write("fremd", "x");
    fs::create_directories(directory);
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(folder.path("daten"), fs::perms::all);
    fs::permissions(directory, fs::perms::all);
    runner->answer = [&](const Call&) {
        fs::create_symlink(foreign, keyring.keyFile());
        folder.write("daten/ssh/schluessel.pub", "ssh-ed25519 A");
        return CommandResult{0, ""};
    };
    runAsOrdinaryUser([&] {
        EXPECT_EQ(message(keyring.generate()), "Der Vorgang ist nicht erlaubt");
        EXPECT_TRUE(keyring.hasKey());
    });
}

TEST_F(AppSSHKeyringTest, MakesItsFolderForItsUserAlone) {
    runner->answer = [&](const Call&) {
        for (const auto& made : {folder.path("daten"), directory})
            EXPECT_EQ(permissions(made), 0700) << made;
        havePair();
        return CommandResult{0, ""};
    };
    EXPECT_EQ(message(keyring.generate()), "");
    EXPECT_EQ(runner->calls.size(), 1);
    EXPECT_EQ(permissions(keyring.keyFile()), 0600);
}

TEST_F(AppSSHKeyringTest, DoesNotTouchAFolderThatExists) {
    fs::create_directories(directory);
    fs::permissions(directory, fs::perms::owner_all | fs::perms::group_read);
    runner->answer = [&](const Call&) {
        havePair();
        return CommandResult{0, ""};
    };
    EXPECT_EQ(message(keyring.generate()), "");
    EXPECT_EQ(permissions(directory), 0740);
}

TEST_F(AppSSHKeyringTest, ReportsAFolderThatCannotBeMade) {
    const std::string source = folder.write("id", marker);
    folder.write("daten", "eine Datei");
    const std::string sentence =
        "Datenordner lässt sich nicht anlegen: Im Pfad steht eine Datei, wo ein Ordner sein müsste";
    EXPECT_EQ(message(keyring.generate()), sentence);
    EXPECT_EQ(message(keyring.importKey(Url::file(source))), sentence);
    fs::remove(folder.path("daten"));
    folder.write("daten/ssh", "eine Datei");
    EXPECT_EQ(message(keyring.generate()),
              "Datenordner lässt sich nicht anlegen: Eine Datei oder ein Ordner dieses Namens "
              "existiert schon");
    EXPECT_TRUE(runner->calls.empty());
}

TEST_F(AppSSHKeyringTest, TakesOverAKeyThatTheToolAccepts) {
    const std::string contents = marker + std::string("äöü\r\n\n");
    const std::string source = folder.write("id", contents);
    for (const std::string publicKey :
         {"ssh-ed25519 A anna", "ssh-rsa B", "ecdsa-sha2-nistp256 C anna@nas"}) {
        havePair();
        folder.write("daten/ssh/schluessel.neu", "von früher");
        runner->calls.clear();
        runner->answer = [&](const Call& call) {
            EXPECT_EQ(permissions(call.arguments.back()), 0600);
            EXPECT_EQ(tree(directory).at("schluessel.neu"), contents);
            EXPECT_EQ(tree(directory).at("schluessel"), "alt");
            return CommandResult{0, publicKey};
        };
        EXPECT_EQ(message(keyring.importKey(Url::file(source))), "");
        EXPECT_EQ(runner->calls, (Calls{{"/usr/bin/ssh-keygen",
                                         {"-y", "-P", "", "-f", directory + "/schluessel.neu"},
                                         std::nullopt}}));
        EXPECT_EQ(tree(directory),
                  (Tree{{"schluessel", contents}, {"schluessel.pub", publicKey + "\n"}}));
        EXPECT_EQ(permissions(keyring.keyFile()), 0600);
        EXPECT_EQ(tree(folder.path()).at("id"), contents);
    }
}

TEST_F(AppSSHKeyringTest, TakesOverNoLineBesidesTheKey) {
    const std::string source = folder.write("id", marker);
    answerWith({0, "ssh-ed25519 A anna\nssh-ed25519 B eindringling"});
    EXPECT_EQ(message(keyring.importKey(Url::file(source))), "");
    EXPECT_EQ(keyring.publicKey(), "ssh-ed25519 A anna");
    answerWith({0, "ssh-ed25519 A anna\rssh-ed25519 B eindringling"});
    EXPECT_EQ(message(keyring.importKey(Url::file(source))), "");
    EXPECT_EQ(keyring.publicKey(), "ssh-ed25519 A anna");
}

TEST_F(AppSSHKeyringTest, KeepsTheOldPairWhenTheToolDoesNotAcceptTheNewKey) {
    const struct {
        CommandResult result;
        std::string sentence;
    } cases[] = {
        {{255, "Load key \"x\": incorrect passphrase supplied to decrypt private key"},
         hasPassphrase},
        {{1, "PASSPHRASE"}, hasPassphrase},
        {{0, "Enter passphrase:"}, hasPassphrase},
        {{255, "Load key \"x\": error in libcrypto"}, notAccepted},
        {{255, "ssh-ed25519 A"}, notAccepted},
        {{0, ""}, notAccepted},
        {{0, "sk-ssh-ed25519@openssh.com A"}, notAccepted},
        {{0, " ssh-ed25519 A"}, notAccepted},
        {{0, "SSH-ed25519 A"}, notAccepted},
        {{-1, "/usr/bin/ssh-keygen lässt sich nicht starten: x"}, notAccepted},
    };
    const std::string source = folder.write("id", marker);
    for (const auto& [result, sentence] : cases) {
        havePair();
        answerWith(result);
        EXPECT_EQ(message(keyring.importKey(Url::file(source))), sentence) << result.output;
        EXPECT_EQ(tree(directory),
                  (Tree{{"schluessel", "alt"}, {"schluessel.pub", "ssh-ed25519 alt\n"}}));
    }
}

TEST_F(AppSSHKeyringTest, RefusesWhatIsNoPrivateKeyBeforeAnythingElse) {
    const std::string mark = "PRIVATE KEY-----";
    const struct {
        std::string contents;
        bool refused;
    } cases[] = {
        {"ssh-ed25519 AAAA anna@nas\n", true},
        {"", true},
        {"PRIVATE KEY----", true},
        {"private key-----", true},
        {mark, false},
        {mark + "\xff", true},
        {mark + "\xed\xa0\x80", true},
        {mark + std::string(65535 - mark.size(), 'x'), false},
        {mark + std::string(65536 - mark.size(), 'x'), true},
        {mark + std::string(65537 - mark.size(), 'x'), true},
        {std::string(65535 - mark.size(), 'x') + mark, false},
    };
    answerWith({1, ""});
    for (const auto& [contents, refused] : cases) {
        runner->calls.clear();
        fs::remove_all(folder.path("daten"));
        const std::string source = folder.write("id", contents);
        EXPECT_EQ(message(keyring.importKey(Url::file(source))),
                  refused ? noPrivateKey : notAccepted)
            << contents.substr(0, 40) << " " << contents.size();
        EXPECT_EQ(runner->calls.empty(), refused);
        EXPECT_EQ(fs::exists(directory), !refused);
    }
}

TEST_F(AppSSHKeyringTest, ReportsAFileThatCannotBeRead) {
    EXPECT_EQ(message(keyring.importKey(folder.url("fehlt"))),
              "Datei lässt sich nicht lesen: Die Datei oder der Ordner ist nicht vorhanden");
    EXPECT_EQ(message(keyring.importKey(folder.url())),
              "Datei lässt sich nicht lesen: Dort liegt ein Ordner statt einer Datei");
    const std::string secret = folder.write("geheim", marker);
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(secret, fs::perms::none);
    runAsOrdinaryUser([&] {
        EXPECT_EQ(message(keyring.importKey(Url::file(secret))),
                  "Datei lässt sich nicht lesen: Die Zugriffsrechte reichen nicht aus");
    });
    EXPECT_FALSE(fs::exists(directory));
}

TEST_F(AppSSHKeyringTest, DoesNotWaitForAPipeOrReadADeviceWithoutEnd) {
    const std::string pipe = folder.path("rohr");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(message(keyring.importKey(Url::file(pipe))), noPrivateKey);
    EXPECT_EQ(message(keyring.importKey(Url::file("/dev/zero"))), noPrivateKey);
}

TEST_F(AppSSHKeyringTest, ReportsAKeyThatCannotBeWrittenDown) {
    havePair();
    const std::string source = folder.write("id", marker);
    folder.makeFolder("daten/ssh/schluessel.neu/voll");
    EXPECT_EQ(message(keyring.importKey(Url::file(source))),
              "Schlüssel lässt sich nicht speichern.");
    EXPECT_TRUE(runner->calls.empty());
    EXPECT_EQ(keyring.publicKey(), "ssh-ed25519 alt");
}

TEST_F(AppSSHKeyringTest, LeavesNoPairWhenTheNewOneCannotTakeItsPlace) {
    const std::string source = folder.write("id", marker);
    answerWith({0, "ssh-ed25519 A"});
    const struct {
        std::string obstacle;
        std::string reason;
    } cases[] = {
        {"schluessel", "Dort liegt ein Ordner statt einer Datei"},
        {"schluessel.pub", "Dort liegt ein Ordner statt einer Datei"},
        {"schluessel.pub.neu", "Eine Datei oder ein Ordner dieses Namens existiert schon"},
    };
    for (const auto& [obstacle, reason] : cases) {
        fs::remove_all(directory);
        folder.makeFolder("daten/ssh/" + obstacle + "/voll");
        EXPECT_EQ(message(keyring.importKey(Url::file(source))),
                  "Schlüssel lässt sich nicht speichern: " + reason);
        EXPECT_FALSE(keyring.hasKey());
        EXPECT_EQ(std::distance(fs::directory_iterator(directory), fs::directory_iterator()), 1);
    }
}

TEST_F(AppSSHKeyringTest, RemovesAPairAndWhatIsLeftOfOne) {
    keyring.removeKey();
    havePair();
    folder.write("daten/ssh/known_hosts", "nas");
    keyring.removeKey();
    EXPECT_EQ(tree(directory), (Tree{{"known_hosts", "nas"}}));
    folder.write("daten/ssh/schluessel", "x");
    keyring.removeKey();
    EXPECT_FALSE(fs::exists(keyring.keyFile()));
    EXPECT_TRUE(runner->calls.empty());
}

TEST_F(AppSSHKeyringTest, RemovesWhatACrashLeftOfAKeyToo) {
    havePair();
    folder.write("daten/ssh/schluessel.neu", "x");
    folder.write("daten/ssh/schluessel.pub.neu", "x");
    folder.write("daten/ssh/known_hosts", "nas");
    keyring.removeKey();
    EXPECT_EQ(tree(directory), (Tree{{"known_hosts", "nas"}}));
}

TEST_F(AppSSHKeyringTest, AsksForTheFingerprintOfAServer) {
    EXPECT_EQ(keyring.hostFingerprint("nas", 2222), std::nullopt);
    EXPECT_TRUE(runner->calls.empty());
    folder.write("daten/ssh/known_hosts", "x");
    answerWith({0, "# Host [nas]:2222 found: line 1 \n[nas]:2222 ED25519 SHA256:abc"});
    EXPECT_EQ(keyring.hostFingerprint("nas", 2222), "SHA256:abc (ED25519)");
    EXPECT_EQ(runner->calls, (Calls{{"/usr/bin/ssh-keygen",
                                     {"-l", "-F", "[nas]:2222", "-f", directory + "/known_hosts"},
                                     std::nullopt}}));
    answerWith({1, "nas ED25519 SHA256:abc"});
    EXPECT_EQ(keyring.hostFingerprint("nas", std::nullopt), std::nullopt);
    EXPECT_EQ(runner->calls.back().arguments[2], "nas");
}

TEST_F(AppSSHKeyringTest, ForgetsAServerAndLeavesNoCopyBehind) {
    folder.write("daten/ssh/known_hosts.old", "x");
    keyring.forgetHost("nas", 2222);
    EXPECT_TRUE(runner->calls.empty());
    EXPECT_TRUE(fs::exists(directory + "/known_hosts.old"));
    folder.write("daten/ssh/known_hosts", "y");
    answerWith({255, "geht nicht"});
    keyring.forgetHost("nas", 2222);
    EXPECT_EQ(runner->calls, (Calls{{"/usr/bin/ssh-keygen",
                                     {"-R", "[nas]:2222", "-f", directory + "/known_hosts"},
                                     std::nullopt}}));
    EXPECT_EQ(tree(directory), (Tree{{"known_hosts", "y"}}));
}

TEST_F(AppSSHKeyringTest, RunsTheToolThatItIsGiven) {
    AppSSHKeyring other(directory, runner, "/opt/keygen");
    (void)other.generate();
    EXPECT_EQ(runner->calls.at(0).program, "/opt/keygen");
}

}  // namespace
}  // namespace bildkurier
