#include "program/message_box.h"

#include "platform/cp437.h"
#include "program/program.h"

namespace qd {

namespace {

std::string repeated(std::string_view utf8, int count) {
    const std::string one = cp437(utf8);
    std::string out;
    for (int i = 0; i < count; ++i) out += one;
    return out;
}

}  // namespace

std::string boxLine(BoxLine line, int width) {
    const int inside = width - 2;
    switch (line) {
        case BoxLine::Top:
            return cp437("╔") + repeated("═", inside) + cp437("╗");
        case BoxLine::Blank:
            return cp437("║") + std::string(static_cast<std::size_t>(inside), ' ') + cp437("║");
        case BoxLine::Bottom:
            return cp437("╚") + repeated("═", inside) + cp437("╝");
    }
    return {};
}

std::string messageLine(std::string_view text, int width) {
    const auto inside = static_cast<std::size_t>(width - 2);
    std::string middle(text.substr(0, inside));
    middle.resize(inside, ' ');
    return cp437("║") + middle + cp437("║");
}

void writeAt(Program& p, int row, int column, std::string_view text, bool lineEnd) {
    p.screen.locate(row, column);
    p.screen.print(text, lineEnd);
}

void writeBoxLine(Program& p, int row, int column, BoxLine line, int width, bool lineEnd) {
    writeAt(p, row, column, boxLine(line, width), lineEnd);
}

void writeMessageLine(Program& p, int row, int column, std::string_view text, int width) {
    writeAt(p, row, column, messageLine(text, width));
}

void writeMessageBox(Program& p, int column, int firstRow, std::string_view message) {
    writeBoxLine(p, firstRow, column, BoxLine::Top);
    writeBoxLine(p, firstRow + 1, column, BoxLine::Blank);
    writeMessageLine(p, firstRow + 2, column, message);
    writeBoxLine(p, firstRow + 3, column, BoxLine::Blank);
    writeBoxLine(p, firstRow + 4, column, BoxLine::Bottom);
}

}  // namespace qd
