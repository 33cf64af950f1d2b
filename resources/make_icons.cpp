// Build step: draws the program's icon in each size asked for and writes it as
// quilla-dotwork-SIZE.png.
#include <iostream>
#include <string>

#include "platform/png_file.h"
#include "resources/draw_icon.h"

int main(int argc, char** argv) {
    // The folder and at least one size must follow the program's name. Exit status 2 means wrong
    // usage, 1 a picture that could not be written.
    if (argc < 3) {
        std::cerr << "usage: make_icons OUTPUT_DIR SIZE...\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    for (int i = 2; i < argc; ++i) {
        const int size = std::stoi(argv[i]);
        const auto rgba = qd::art::drawIcon(size);
        const qd::PngPicture picture{size, size, qd::PngPicture::Pixels::Rgba, rgba.data(), {}};
        const auto file = dir / ("quilla-dotwork-" + std::to_string(size) + ".png");
        std::string error;
        if (!qd::writePngFile(file, picture, error)) {
            // The first failure ends the run; icons already written for earlier sizes stay in the
            // folder.
            std::cerr << "make_icons: cannot write " << file.string() << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
