// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Bildkurier authors
#include "ServerAddress.h"

#include <gtest/gtest.h>

namespace bildkurier {
namespace {

TEST(ServerAddress, HasThePartsOfTheForm) {
    const struct {
        std::string text;
        ServerAddress address;
    } cases[] = {
        {"sftp://anna@nas.example.com:2222/fotos/2024",
         {.user = "anna", .host = "nas.example.com:2222", .path = "/fotos/2024"}},
        {"sftp://nas/fotos", {.user = "", .host = "nas", .path = "/fotos"}},
        {"sftp://nas", {.user = "", .host = "nas", .path = "/"}},
        {"sftp://nas/Meine%20Fotos/%C3%84", {.user = "", .host = "nas", .path = "/Meine Fotos/Ä"}},
        {"sftp://nas/%20a/ b", {.user = "", .host = "nas", .path = "/ a/ b"}},
        {"sftp://nas/100%/a%zz", {.user = "", .host = "nas", .path = "/100%/a%zz"}},
        {"sftp://anna%40firma@nas/x", {.user = "anna@firma", .host = "nas", .path = "/x"}},
        {"sftp://root@[::1]/x", {.user = "root", .host = "[::1]", .path = "/x"}},
        {"sftp://a@b@nas/x", {.user = "a@b", .host = "nas", .path = "/x"}},
    };
    for (const auto& [text, address] : cases) {
        const auto parsed = ServerAddress::parse(text);
        ASSERT_TRUE(parsed) << text << ": " << parsed.error();
        EXPECT_EQ(*parsed, address) << text;
    }
}

TEST(ServerAddress, RefusesWhatCannotBeMeant) {
    for (const std::string text : {"",
                                   "nas",
                                   "/fotos",
                                   "ftp://nas/",
                                   "sftp:///fotos",
                                   "sftp://anna@/fotos",
                                   "sftp://nas:0/fotos",
                                   "sftp://nas:70000/fotos",
                                   "sftp://nas:ab/fotos",
                                   "sftp://a:b:c/fotos",
                                   "sftp://[::1]:22/fotos",
                                   "sftp://::1/fotos",
                                   "sftp://[::1/fotos",
                                   "sftp://::1]/fotos",
                                   "sftp://[::1]x]/fotos",
                                   "sftp://u@[]/x",
                                   "sftp://]/x",
                                   "sftp://[/x",
                                   "sftp://-oProxyCommand=x/y",
                                   "sftp://u@-oProxyCommand=x/y",
                                   "sftp://-lroot@nas/x",
                                   "sftp://n as/x",
                                   "sftp://nas?x=1",
                                   "sftp://nas;x/",
                                   "sftp://%24(x)@nas/",
                                   "sftp://nas/a%0Ab",
                                   "sftp://nas/a\nb",
                                   "sftp://an%0ana@nas/fotos",
                                   "sftp://nas/fotos%20",
                                   "sftp://nas/fotos ",
                                   "sftp:// nas/x",
                                   "sftp://nas:22 /x",
                                   "sftp://nas /x",
                                   "sftp://%20anna@nas/x",
                                   "sftp://anna%20@nas/x",
                                   "sftp://nas/fotos%09"}) {
        const auto parsed = ServerAddress::parse(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_TRUE(
            parsed.error().ends_with("“ ist keine Adresse wie sftp://benutzer@rechner:22/ordner."))
            << parsed.error();
    }
}

TEST(ServerAddress, RefusesAFolderThatTheServerWouldNotKnow) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"sftp://anna@nas/~/fotos", "„/~/fotos“ ist kein Ordner des Servers wie /home/anna/fotos."},
        {"sftp://nas/%7Eanna", "„/~anna“ ist kein Ordner des Servers wie /home/anna/fotos."},
        {"sftp://nas/sftp://nas/x",
         "„/sftp://nas/x“ ist kein Ordner des Servers wie /home/anna/fotos."},
        {"sftp://nas/" + std::string(2100, 'a'), "Der Pfad ist zu lang."},
    };
    for (const auto& [text, error] : cases) {
        const auto parsed = ServerAddress::parse(text);
        ASSERT_FALSE(parsed) << text;
        EXPECT_EQ(parsed.error(), error);
    }
    EXPECT_TRUE(ServerAddress::parse("sftp://nas/fotos/~alt~"));
}

TEST(ServerAddress, TakesNoPassword) {
    const auto parsed = ServerAddress::parse("sftp://anna:geheim@nas/fotos");
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error(),
              "Ein Passwort gehört nicht in die Adresse: angemeldet wird nur mit einem Schlüssel.");
}

}  // namespace
}  // namespace bildkurier
