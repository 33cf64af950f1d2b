// The resource images built into the executable (generated at build time by make_resources).
#pragma once

#include <cstddef>
#include <string_view>

namespace qd {

struct BuiltinFile {
    const unsigned char* bytes = nullptr;  // the whole block file, header included
    std::size_t size = 0;
};

// The built-in copy of a resource file by its name; size 0 when there is none.
BuiltinFile builtinResource(std::string_view fileName);

}  // namespace qd
