// The rules for the name a painting is saved under, in their order.
#include "painting/file_name.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace qd::test {
namespace {

struct CheckCase {
    // GoogleTest finds this friend by argument-dependent lookup and prints the parameter with it;
    // otherwise a failure would show the struct as raw bytes. PrintToString quotes and escapes the
    // name, so a tab or a byte such as 0x82 stays readable.
    friend void PrintTo(const CheckCase& c, std::ostream* os) {
        *os << ::testing::PrintToString(c.name);
    }
    std::string name;
    NameCheck expected;
};

class NameChecks : public ::testing::TestWithParam<CheckCase> {};

TEST_P(NameChecks, RefuseWhatCouldNotBeAPaintingOfThisFolder) {
    EXPECT_EQ(checkFileName(GetParam().name), GetParam().expected) << GetParam().name;
}

// Eight characters are the limit: abcdefgh passes, while abcdefghi with its nine is TooLong. The
// last case also has nine, seven letters and two bytes of 0xB4, yet expects Invalid, so the
// character check has to come before the length check. The empty name counts as Invalid too.
INSTANTIATE_TEST_SUITE_P(
    Names, NameChecks,
    ::testing::Values(
        CheckCase{"abc", NameCheck::Accepted}, CheckCase{"A", NameCheck::Accepted},
        CheckCase{"abcdefgh", NameCheck::Accepted}, CheckCase{"!#$%&'()", NameCheck::Accepted},
        CheckCase{"~+,;=@[]", NameCheck::Accepted}, CheckCase{"abcdefghi", NameCheck::TooLong},
        // A point or a blank is reported first, even in a name that is too long.
        CheckCase{"abcdefghi.QD1", NameCheck::Invalid}, CheckCase{"a.b", NameCheck::Invalid},
        CheckCase{"a b", NameCheck::Invalid}, CheckCase{"", NameCheck::Invalid},
        CheckCase{"..", NameCheck::Invalid}, CheckCase{"a/b", NameCheck::Invalid},
        CheckCase{"a\\b", NameCheck::Invalid}, CheckCase{"c:", NameCheck::Invalid},
        CheckCase{"a*", NameCheck::Invalid}, CheckCase{"a?", NameCheck::Invalid},
        CheckCase{"\"a\"", NameCheck::Invalid}, CheckCase{"<a>", NameCheck::Invalid},
        CheckCase{"a|b", NameCheck::Invalid}, CheckCase{"tab\tx", NameCheck::Invalid},
        CheckCase{std::string("a\x7F"), NameCheck::Invalid},
        CheckCase{std::string("caf\x82"), NameCheck::Invalid},
        CheckCase{std::string("toolong\xB4\xB4"), NameCheck::Invalid}));

}  // namespace
}  // namespace qd::test
