// The soak's key scripts: one seed gives one script, every script is one the harness takes, its
// key count and screenshots are what the soak relies on, and a Y is typed only where it cannot
// end the program by accident.
#include "soak/session_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/script.h"
#include "platform/key_codes.h"

namespace qd::soak {
namespace {

// The keys of a script in the order they are typed, and the number of keys before each
// screenshot.
struct TypedKeys {
    std::vector<KeyString> keys;
    std::vector<std::size_t> beforeShot;
};

TypedKeys typedKeys(const std::string& text) {
    TypedKeys typed;
    const Script script = parseScript(text);
    for (std::size_t step = 0; step < script.size(); ++step) {
        if (script.kind(step) == Script::Kind::Png) typed.beforeShot.push_back(typed.keys.size());
        const std::vector<KeyString> keys = script.keys(step);
        typed.keys.insert(typed.keys.end(), keys.begin(), keys.end());
    }
    return typed;
}

SessionShape shapeOf(std::size_t keys, int exitPercent) {
    SessionShape shape;
    shape.keys = keys;
    shape.exitPercent = exitPercent;
    return shape;
}

TEST(SessionScripts, OneSeedGivesOneScriptAndAnotherSeedAnother) {
    const SessionShape shape = shapeOf(3000, 20);
    const SessionScript a = generateSession(11, shape);
    const SessionScript again = generateSession(11, shape);
    EXPECT_EQ(a.text, again.text);
    EXPECT_EQ(a.keys, again.keys);
    EXPECT_NE(a.text, generateSession(12, shape).text);
    EXPECT_EQ(sessionLength(11), sessionLength(11));
    for (std::uint64_t seed = 0; seed < 100; ++seed) {
        EXPECT_GE(sessionLength(seed), 300u);
        EXPECT_LE(sessionLength(seed), 4000u);
    }
}

TEST(SessionScripts, AreValidAndHaveTheKeysAndScreenshotsTheySay) {
    int exits = 0;
    for (std::uint64_t seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const SessionScript script = generateSession(seed, shapeOf(2000, 20));
        const TypedKeys typed = typedKeys(script.text);
        EXPECT_EQ(typed.keys.size(), script.keys);
        // About the length asked for: the last phrase may run over.
        EXPECT_GE(script.keys, 2000u);
        EXPECT_LE(script.keys, 2100u);
        // A screenshot about every 500 keys, each where the script says, the last one at the end.
        ASSERT_EQ(typed.beforeShot.size(), script.checkpoints.size());
        for (std::size_t i = 0; i < typed.beforeShot.size(); ++i)
            EXPECT_EQ(typed.beforeShot[i], script.checkpoints[i].keys) << i;
        EXPECT_EQ(script.checkpoints.back().file, "shots/end.png");
        EXPECT_EQ(script.checkpoints.back().keys, script.keys);
        EXPECT_GE(script.checkpoints.size(), 2000u / 500u);
        if (script.endsWithExit) {
            ++exits;
            EXPECT_EQ(script.checkpoints[script.checkpoints.size() - 2].file, "shots/leaving.png");
        }
    }
    // About one session in five leaves the program at its end.
    EXPECT_GT(exits, 4);
    EXPECT_LT(exits, 24);
}

// A Y answers the exit question with yes, if that question is up. The scripts type one only
// after four Escs (and, for the save question, its Files Menu command), or in the keys that leave
// the program at the end.
TEST(SessionScripts, TypeAYesOnlyWhereNoExitQuestionCanTakeIt) {
    const auto isKey = [](const KeyString& key, int code) { return key == keyChar(code); };
    std::size_t yeses = 0;
    for (std::uint64_t seed = 0; seed < 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const SessionScript script = generateSession(seed, shapeOf(3000, 20));
        const TypedKeys typed = typedKeys(script.text);
        const std::size_t leaving = script.endsWithExit
                                        ? script.checkpoints[script.checkpoints.size() - 2].keys
                                        : script.keys;
        for (std::size_t i = 0; i < leaving; ++i) {
            if (!isKey(typed.keys[i], 'y') && !isKey(typed.keys[i], 'Y')) continue;
            ++yeses;
            std::size_t at = i;
            if (at > 0 &&
                (isKey(typed.keys[at - 1], kLoadFileCode) || isKey(typed.keys[at - 1], kNewCode)))
                --at;
            ASSERT_GE(at, 4u) << "key " << i;
            for (std::size_t k = at - 4; k < at; ++k)
                EXPECT_TRUE(isKey(typed.keys[k], kEsc)) << "key " << i << " comes without Escs";
        }
    }
    EXPECT_GT(yeses, 0u);
}

}  // namespace
}  // namespace qd::soak
