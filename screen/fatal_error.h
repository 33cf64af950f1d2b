// A programming error that must end the program: a block that leaves the screen or does not fit
// its buffer. The message names the operation and the rectangle.
#pragma once

#include <stdexcept>
#include <string>

namespace qd {

class FatalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qd
