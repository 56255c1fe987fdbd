/*
 * Checks the text form in which server nodes pass messages about a player to one another. The
 * first test writes messages and reads them back, comparing every field; the second feeds the
 * reader lines that differ from a good one in a small way and expects an empty result. Together
 * they pin a strict format: what the writer produces is accepted, and near misses are not
 * repaired.
 */
#include "server/cluster/player_message.h"

#include <gtest/gtest.h>

#include <vector>

namespace okey::server {
namespace {

using Kind = PlayerMessage::Kind;

// Sets the fields shared by the kinds of message; the sanction fields keep their defaults unless a
// test fills them in.
PlayerMessage message(Kind kind, int64_t account, std::string frame = {}) {
    PlayerMessage m;
    m.kind = kind;
    m.account = account;
    m.frame = std::move(frame);
    return m;
}

TEST(PlayerMessage, WhatOneNodeWritesTheOtherReadsBack) {
    // The three sanction fields get values of their own, so one that is lost or swapped on the way
    // shows up in the comparison.
    PlayerMessage sanction = message(Kind::sanction, 42);
    sanction.banType = 4;
    sanction.date = 1'767'225'600;
    sanction.logOut = true;
    // A frame with spaces and text of another player in it travels whole.
    for (const auto& sent : {message(Kind::frame, 7, R"({"fc":["selam dostum ç ğ","3",""]})"),
                             message(Kind::idleFrame, 9'000'000'000, R"({"dav":[{"u":"100"}]})"),
                             sanction, message(Kind::displaced, 5)}) {
        const std::string text = writePlayerMessage(sent);
        const auto got = readPlayerMessage(text);
        // Stops the test here when reading fails, because the lines below look inside the
        // optional.
        ASSERT_TRUE(got) << text;
        EXPECT_EQ(got->kind, sent.kind) << text;
        EXPECT_EQ(got->account, sent.account) << text;
        EXPECT_EQ(got->frame, sent.frame) << text;
        EXPECT_EQ(got->banType, sent.banType) << text;
        EXPECT_EQ(got->date, sent.date) << text;
        EXPECT_EQ(got->logOut, sent.logOut) << text;
    }
}

TEST(PlayerMessage, AnythingElseIsNotOne) {
    // The a's alone reach the size limit and the rest goes beyond it. The line is otherwise well
    // formed, so its length is what gets it refused.
    const std::string big =
        "okey1 f 7 {\"x\":\"" + std::string(kPlayerMessageMostBytes, 'a') + "\"}";
    // The leading word must match exactly, including case and number. The account is a positive
    // decimal that fits int64, without sign or leading zero, and single spaces separate the parts.
    // After f comes exactly one JSON object. After s come three numbers, where a type of 5, a
    // negative date or a last value of 2 is refused. After d nothing may follow, not even a space.
    for (const std::string& text : std::vector<std::string>{"",
                                                            "okey1",
                                                            "okey1 f",
                                                            "okey1 f 7",
                                                            "okey2 f 7 {}",
                                                            "OKEY1 f 7 {}",
                                                            "okey1 x 7 {}",
                                                            "okey1 f 0 {}",
                                                            "okey1 f -7 {}",
                                                            "okey1 f 07 {}",
                                                            "okey1 f +7 {}",
                                                            "okey1 f 7x {}",
                                                            "okey1 f 99999999999999999999 {}",
                                                            "okey1  f 7 {}",
                                                            "okey1 f 7 [1,2]",
                                                            "okey1 f 7 \"text\"",
                                                            "okey1 f 7 {\"a\":",
                                                            "okey1 f 7 {} {}",
                                                            "okey1 i 7 ",
                                                            "okey1 s 7",
                                                            "okey1 s 7 5 100 1",
                                                            "okey1 s 7 1 -100 1",
                                                            "okey1 s 7 1 100 2",
                                                            "okey1 s 7 1 100",
                                                            "okey1 s 7 1 100 1 extra",
                                                            "okey1 d 7 ",
                                                            "okey1 d 7 more",
                                                            "okey1 d",
                                                            big}) {
        // The label is cut to 60 characters, so a failure on the oversized line does not flood the
        // log.
        EXPECT_FALSE(readPlayerMessage(text)) << text.substr(0, 60);
    }
}

}  // namespace
}  // namespace okey::server
