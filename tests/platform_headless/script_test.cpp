#include "platform/headless/script.h"

#include <gtest/gtest.h>

namespace qd {
namespace {

KeyString ext(int n) {
    return KeyString{'\0', static_cast<char>(n)};
}
KeyString chr(int n) {
    return KeyString(1, static_cast<char>(n));
}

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
                {chr(27), chr(13), chr(32), chr(8), chr(9)}},
        KeyCase{"<Up><Down><Left><Right>", {ext(72), ext(80), ext(75), ext(77)}},
        KeyCase{"<Home> <End> <PgUp> <PgDn> <Ins> <Del>",
                {ext(71), ext(79), ext(73), ext(81), ext(82), ext(83)}},
        KeyCase{"<F1> <F2> <F10>", {ext(59), ext(60), ext(68)}},
        KeyCase{"<Ctrl+A> <Ctrl+Z> <ctrl+h> <Ctrl+[>", {chr(1), chr(26), chr(8), chr(27)}},
        KeyCase{"<Ctrl+Left> <Ctrl+Right> <Ctrl+Home> <Ctrl+End> <Ctrl+PgUp> <Ctrl+PgDn>",
                {ext(115), ext(116), ext(119), ext(117), ext(132), ext(118)}},
        KeyCase{"<Alt+A> <Alt+Q> <Alt+M>", {ext(30), ext(16), ext(50)}},
        KeyCase{"<KP0> <KP8>", {chr('0'), chr('8')}},
        KeyCase{"<chr 180> <ext 72> <chr 1>", {chr(180), ext(72), chr(1)}},
        KeyCase{"\"aB \\\"q\\\\\"", {chr('a'), chr('B'), chr(' '), chr('"'), chr('q'), chr('\\')}},
        KeyCase{"# a comment <Esc>\n<Enter> # another\n", {chr(13)}}, KeyCase{"", {}}));

TEST(Script, GroupsWaitsAndScreenshotsAreSteps) {
    const auto steps = parseScript("<Enter> [<Esc> \"ab\"] {wait 250} {png out.png} <Up>");
    ASSERT_EQ(steps.size(), 5u);
    EXPECT_FALSE(steps[0].group);
    EXPECT_TRUE(steps[1].group);
    EXPECT_EQ(steps[1].keys, (std::vector<KeyString>{chr(27), chr('a'), chr('b')}));
    EXPECT_EQ(steps[2].kind, ScriptStep::Kind::Wait);
    EXPECT_EQ(steps[2].waitMs, 250);
    EXPECT_EQ(steps[3].kind, ScriptStep::Kind::Png);
    EXPECT_EQ(steps[3].file, "out.png");
    EXPECT_EQ(steps[4].keys, std::vector<KeyString>{ext(72)});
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
