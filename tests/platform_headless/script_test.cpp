#include "platform/headless/script.h"

#include <gtest/gtest.h>

#include "platform/key_codes.h"
#include "tests/test_names.h"

namespace qd {
namespace {

using test::nameFromText;

// All keys of a script in order, with the group and wait structure flattened out.
std::vector<KeyString> keysOf(const std::vector<ScriptStep>& steps) {
    std::vector<KeyString> keys;
    for (const auto& s : steps)
        for (const auto& k : s.keys) keys.push_back(k);
    return keys;
}

struct KeyCase {
    const char* script;
    std::vector<KeyString> keys;
};

class ScriptKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ScriptKeys, GiveTheirKeyStrings) {
    EXPECT_EQ(keysOf(parseScript(GetParam().script)), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ScriptKeys,
    ::testing::Values(
        KeyCase{"<Esc> <Enter> <Space> <Backspace> <Tab>",
                {keyChar(27), keyChar(13), keyChar(32), keyChar(8), keyChar(9)}},
        KeyCase{"<Up><Down><Left><Right>",
                {keyExtended(72), keyExtended(80), keyExtended(75), keyExtended(77)}},
        KeyCase{"<Home> <End> <PgUp> <PgDn> <Ins> <Del>",
                {keyExtended(71), keyExtended(79), keyExtended(73), keyExtended(81),
                 keyExtended(82), keyExtended(83)}},
        KeyCase{"<F1> <F2> <F10>", {keyExtended(59), keyExtended(60), keyExtended(68)}},
        KeyCase{"<Ctrl+A> <Ctrl+Z> <ctrl+h> <Ctrl+[>",
                {keyChar(1), keyChar(26), keyChar(8), keyChar(27)}},
        KeyCase{"<Ctrl+Left> <Ctrl+Right> <Ctrl+Home> <Ctrl+End> <Ctrl+PgUp> <Ctrl+PgDn>",
                {keyExtended(115), keyExtended(116), keyExtended(119), keyExtended(117),
                 keyExtended(132), keyExtended(118)}},
        KeyCase{"<Alt+A> <Alt+Q> <Alt+M>", {keyExtended(30), keyExtended(16), keyExtended(50)}},
        KeyCase{"<KP0> <KP8>", {keyChar('0'), keyChar('8')}},
        KeyCase{"<chr 180> <ext 72> <chr 1>", {keyChar(180), keyExtended(72), keyChar(1)}},
        KeyCase{
            "\"aB \\\"q\\\\\"",
            {keyChar('a'), keyChar('B'), keyChar(' '), keyChar('"'), keyChar('q'), keyChar('\\')}},
        KeyCase{"# a comment <Esc>\n<Enter> # another\n", {keyChar(13)}}, KeyCase{"", {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return nameFromText(info.param.script); });

TEST(Script, GroupsWaitsAndScreenshotsAreSteps) {
    const auto steps = parseScript("<Enter> [<Esc> \"ab\"] {wait 250} {png out.png} <Up>");
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_FALSE(steps[0].group);
    EXPECT_TRUE(steps[1].group);
    EXPECT_EQ(steps[1].keys, (std::vector<KeyString>{keyChar(27), keyChar('a'), keyChar('b')}));
    EXPECT_EQ(steps[2].kind, ScriptStep::Kind::Wait);
    EXPECT_EQ(steps[2].waitMs, 250);
    EXPECT_EQ(steps[3].kind, ScriptStep::Kind::Png);
    EXPECT_EQ(steps[3].file, "out.png");
    EXPECT_EQ(steps[4].keys, std::vector<KeyString>{keyExtended(72)});
}

TEST(Script, CloseIsAStepOfItsOwn) {
    const auto steps = parseScript("<Enter> {close} {CLOSE} <Esc>");
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[1].kind, ScriptStep::Kind::Close);
    EXPECT_EQ(steps[2].kind, ScriptStep::Kind::Close);
    EXPECT_TRUE(steps[1].keys.empty());
    EXPECT_EQ(keysOf(steps), (std::vector<KeyString>{keyChar(13), keyChar(27)}));
}

TEST(Script, MistakesNameTheirLine) {
    const struct {
        const char* script;
        const char* line;
    } cases[] = {
        {"<Esc>\n<Nope>", "line 2"}, {"<Esc", "line 1"},        {"\n\n\"open", "line 3"},
        {"[<Esc>", "line 1"},        {"]", "line 1"},           {"{wait x}", "line 1"},
        {"{png}", "line 1"},         {"{sleep 4}", "line 1"},   {"[<Esc> {wait 5}]", "line 1"},
        {"<chr 0>", "line 1"},       {"<Esc> stray", "line 1"}, {"\"bad \\n escape\"", "line 1"},
        {"{close now}", "line 1"},   {"[{close}]", "line 1"},
    };
    for (const auto& c : cases) {
        try {
            parseScript(c.script);
            ADD_FAILURE() << "accepted: " << c.script;
        } catch (const ScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos)
                << c.script << ": " << e.what();
        }
    }
}

}  // namespace
}  // namespace qd
