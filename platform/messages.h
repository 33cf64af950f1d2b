// Where the program's messages go: the terminal's output or error stream, or the string stream a
// test reads them from. A C file writes them without the C++ streams, whose code the browser build
// leaves out.
#pragma once

#include <cstdio>
#include <ostream>
#include <string_view>

namespace qd {

class Messages {
public:
    // stdout or stderr: written straight to the C file, as the C++ standard streams would.
    explicit Messages(std::FILE* file)
        : write_([](void* to, std::string_view text) {
              std::fwrite(text.data(), 1, text.size(), static_cast<std::FILE*>(to));
          }),
          flush_([](void* to) { std::fflush(static_cast<std::FILE*>(to)); }),
          to_(file) {}
    // Any C++ stream, taken as a string view takes a string.
    Messages(std::ostream& stream)  // NOLINT(google-explicit-constructor)
        : write_([](void* to, std::string_view text) {
              static_cast<std::ostream*>(to)->write(text.data(),
                                                    static_cast<std::streamsize>(text.size()));
          }),
          flush_([](void* to) { static_cast<std::ostream*>(to)->flush(); }),
          to_(&stream) {}

    const Messages& operator<<(std::string_view text) const {
        write_(to_, text);
        return *this;
    }
    void flush() const { flush_(to_); }

private:
    void (*write_)(void*, std::string_view);
    void (*flush_)(void*);
    void* to_;
};

}  // namespace qd
