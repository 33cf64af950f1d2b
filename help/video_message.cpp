/*
 * Puts one fixed notice about an unsupported display on the text-mode screen and, line by line, on
 * the output stream p.out as well.
 */
#include "help/video_message.h"

#include "platform/cp437.h"
#include "program/program.h"

namespace qd {

void showVideoMessage(Program& p) {
    static constexpr const char* kLines[] = {
        "Quilla-Dotwork is not supported by your Video system. The program requires",
        "EGA or VGA graphics and a monitor capable of supporting 640 X 200 resolution.",
        "Support for other graphics configurations is constantly in development. For",
        "the latest info on this product, please contact us at:",
        "",
        "Quilla-Dotwork Software",
        "12 Pixel Lane",
        "Dotford, DF1 4QD",
        "Tel. (555) 016-4016",
        "",
        "Thank you very much for trying this product. "};
    p.screen.setTextMode();
    p.screen.clear();
    for (const char* line : kLines) {
        // The screen takes code page 437, so the line is converted for it; the stream gets the
        // bytes unconverted.
        p.screen.print(cp437(line), true);
        p.out << line << "\n";
    }
    // Pushes out what the stream still buffers, so the notice does not wait for later output.
    p.out.flush();
}

}  // namespace qd
