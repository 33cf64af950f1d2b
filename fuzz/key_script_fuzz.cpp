// The key-script parser: any text either parses into well-formed keys or is refused with a
// message that names its line and shows every odd byte escaped.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/headless/script.h"

namespace {

// A key is one character other than NUL, or a NUL with one more character after it, the form of an
// extended key. An empty string, a lone NUL and anything longer than two characters fail.
bool wellFormed(const qd::KeyString& key) {
    if (key.size() == 1) return key[0] != '\0';
    return key.size() == 2 && key[0] == '\0';
}

// Accepts the bytes 0x20 to 0x7E only, so a tab or a line end counts as unprintable too. An empty
// text passes.
bool printable(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const qd::Script script = qd::parseScript(text);
        for (std::size_t i = 0; i < script.size(); ++i) {
            switch (script.kind(i)) {
                case qd::Script::Kind::Keys:
                    for (const qd::KeyString& key : script.keys(i))
                        if (!wellFormed(key)) std::abort();
                    // A step outside a group carries exactly one key; a group may hold any number
                    // of them.
                    if (!script.group(i) && script.keys(i).size() != 1) std::abort();
                    break;
                case qd::Script::Kind::Png:
                    if (script.file(i).empty() || script.file(i).find('\0') != std::string::npos)
                        std::abort();
                    break;
                case qd::Script::Kind::Wait:
                    break;
                case qd::Script::Kind::Close:
                    if (!script.keys(i).empty()) std::abort();
                    break;
                case qd::Script::Kind::Pointer: {
                    const qd::PointerEvent e = script.pointer(i);
                    // Positions count from 0, so the frame's width and height are themselves
                    // already outside.
                    if (e.x < 0 || e.x >= qd::kFrameWidth || e.y < 0 || e.y >= qd::kFrameHeight ||
                        !script.keys(i).empty())
                        std::abort();
                    break;
                }
            }
        }
    } catch (const qd::ScriptError& error) {
        const std::string_view message = error.what();
        // Searching from position 0 only makes this a test of how the message starts. Any
        // exception other than ScriptError leaves the function and ends the run as a failure.
        if (message.rfind("line ", 0) != 0 || !printable(message)) std::abort();
    }
    return 0;
}
