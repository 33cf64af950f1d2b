// Messages reach the C file or the C++ stream they are given whole and in order, bytes that end
// a C string included.
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace qd {
namespace {

TEST(MessagesTest, ReachTheirFileOrStreamWhole) {
    const std::string problem("a \0 in the name", 15);
    const std::string expected = "quilla-dotwork: " + problem + "\n" + std::string(5000, 'x');
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::ostringstream stream;
    for (const Messages to : {Messages(file), Messages(stream)}) {
        to << "quilla-dotwork: " << problem << ""
           << "\n"
           << std::string(5000, 'x');
        to.flush();
    }
    EXPECT_EQ(stream.str(), expected);
    std::string written(expected.size() + 1, '\0');
    std::rewind(file);
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    EXPECT_EQ(written, expected);
}

}  // namespace
}  // namespace qd
