#include "painting/file_name.h"

#include <cstddef>

namespace qd {

namespace {

constexpr std::size_t kLongestName = 8;

}  // namespace

NameCheck checkFileName(std::string_view name) {
    if (name.empty()) return NameCheck::Invalid;
    constexpr std::string_view kRefused = "./\\:*?\"<>|";
    for (const char c : name) {
        const auto code = static_cast<unsigned char>(c);
        // Blanks, control characters and everything beyond ASCII are not printable ASCII.
        if (code <= ' ' || code > '~' || kRefused.find(c) != std::string_view::npos)
            return NameCheck::Invalid;
    }
    return name.size() > kLongestName ? NameCheck::TooLong : NameCheck::Accepted;
}

}  // namespace qd
