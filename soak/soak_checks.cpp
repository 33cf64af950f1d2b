/*
 * Judges what a soak session left behind: the folder it saved into, its screenshots and the text
 * on its error stream. Problems come back as sentences for a report, and an empty string means
 * nothing was found. The folder check compares each entry with the list of what was planted there
 * and hands any painting found new or changed to the painting format's own checker. The screenshot
 * check reads the PNG's header and palette straight from the bytes, then has the file decoded to
 * look at its pixels. The checks share no state, so they can be called in any order.
 */
#include "soak/soak_checks.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "painting/file_name.h"
#include "painting/painting_file.h"
#include "platform/ega_palette.h"
#include "platform/png_file.h"

namespace qd::soak {

namespace fs = std::filesystem;

namespace {

// An empty file gives an empty string, while a file that cannot be opened gives nullopt, so
// callers can tell the two apart.
std::optional<std::string> bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Why the file is not a whole painting, or "" when it is one.
std::string paintingProblem(const fs::path& file) {
    const std::optional<std::string> bytes = bytesOf(file);
    if (!bytes) return "it cannot be read";
    return paintingFileProblem(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
}

std::string kindOf(fs::file_type type) {
    switch (type) {
        case fs::file_type::regular:
            return "a file";
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::symlink:
            return "a symbolic link";
        case fs::file_type::fifo:
            return "a pipe";
        // Sockets and devices end up here, and so does file_type::none, which symlink_status gives
        // when it fails.
        default:
            return "something else";
    }
}

// Whether a user could have typed this name at the prompt: for PIC.QD1 the part PIC goes to
// checkFileName. The extension must match in capitals, and a bare .QD1 is refused, which also
// keeps the size subtraction from wrapping.
bool typeableName(const std::string& fileName) {
    const std::string extension = ".QD1";
    if (fileName.size() <= extension.size() ||
        fileName.compare(fileName.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    return checkFileName(fileName.substr(0, fileName.size() - extension.size())) ==
           NameCheck::Accepted;
}

// The problem with an entry that was planted, or "" when it is as it may be now.
std::string plantedProblem(const fs::path& path, const PlantedEntry& entry, fs::file_type type,
                           bool& written) {
    written = false;
    const std::string name = entry.name;
    switch (entry.kind) {
        case PlantedEntry::Kind::File:
        case PlantedEntry::Kind::Pipe: {
            // Settled before anything opens the path, because opening a pipe for reading would
            // wait for a writer. A pipe that has become a regular file goes on to be judged as a
            // saved painting.
            if (entry.kind == PlantedEntry::Kind::Pipe && type == fs::file_type::fifo) return "";
            if (type != fs::file_type::regular) return name + " has become " + kindOf(type);
            // Unchanged bytes pass whether or not they form a whole painting, so a file planted
            // broken is no problem until a save replaces it.
            if (entry.kind == PlantedEntry::Kind::File && bytesOf(path) == entry.bytes) return "";
            // A save replaced it.
            written = true;
            const std::string problem = paintingProblem(path);
            return problem.empty() ? "" : name + " was replaced, and " + problem;
        }
        case PlantedEntry::Kind::Folder: {
            if (type != fs::file_type::directory) return name + " has become " + kindOf(type);
            std::error_code ec;
            return fs::is_empty(path, ec) ? "" : "something was written into the folder " + name;
        }
        case PlantedEntry::Kind::Link: {
            std::error_code ec;
            // Compares the target stored in the link and does not follow it, so a link that
            // dangles or loops can be checked too.
            if (type != fs::file_type::symlink || fs::read_symlink(path, ec) != entry.target)
                return name + " is no longer the link to " + entry.target + " it was";
            return "";
        }
    }
    return "";
}

}  // namespace

FolderCheck checkFolder(const fs::path& folder, const std::vector<PlantedEntry>& planted) {
    FolderCheck check;
    std::vector<std::string> seen;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        seen.push_back(name);
        std::error_code statusError;
        // The type of the entry itself: following links here would make a planted link look like
        // whatever it points to.
        const fs::file_type type = it->symlink_status(statusError).type();
        const auto entry = std::find_if(planted.begin(), planted.end(),
                                        [&](const PlantedEntry& e) { return e.name == name; });
        bool written = false;
        std::string problem;
        if (entry != planted.end()) {
            problem = plantedProblem(it->path(), *entry, type, written);
        } else if (type != fs::file_type::regular || !typeableName(name)) {
            problem = "the folder holds " + kindOf(type) + " that is no painting: " + name;
        } else {
            // An unplanted file with a typeable name can only count as a save, and it is counted
            // even when its contents turn out to be broken.
            written = true;
            const std::string why = paintingProblem(it->path());
            if (!why.empty()) problem = name + " was written, and " + why;
        }
        if (written) ++check.paintingsWritten;
        if (!problem.empty()) check.problems.push_back(problem);
    }
    if (ec) check.problems.push_back("the folder cannot be listed: " + ec.message());
    // The loop above sees only what is still there, so planted entries that were deleted or
    // renamed are found by their absence from seen.
    for (const PlantedEntry& entry : planted) {
        if (std::find(seen.begin(), seen.end(), entry.name) == seen.end())
            check.problems.push_back(entry.name + ", there at the start, is gone");
    }
    return check;
}

ScreenshotCheck checkScreenshot(const fs::path& file) {
    ScreenshotCheck check;
    const std::optional<std::string> bytes = bytesOf(file);
    if (!bytes) {
        check.problem = "the screenshot " + file.filename().string() + " cannot be read";
        return check;
    }
    const auto fail = [&](const std::string& why) {
        check.problem = "the screenshot " + file.filename().string() + " " + why;
        return check;
    };
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
    // Reads a big-endian number, as PNG stores them. It does no bounds check, so the caller must
    // know that four bytes follow at.
    const auto word = [&](std::size_t at) {
        return static_cast<std::uint32_t>(data[at]) << 24 | data[at + 1] << 16 | data[at + 2] << 8 |
               data[at + 3];
    };
    // The signature, then IHDR: width, height, bit depth, colour type.
    if (bytes->size() < 33 || bytes->compare(12, 4, "IHDR") != 0) return fail("is no PNG");
    // The 8-byte signature and the IHDR chunk's length and type take 16 bytes, so the width is at
    // 16, the height at 20, the bit depth at 24 and the colour type at 25.
    if (word(16) != 640 || word(20) != 200)
        return fail("is " + std::to_string(word(16)) + " x " + std::to_string(word(20)) +
                    ", not 640 x 200");
    if (data[24] != 8 || data[25] != 3) return fail("is not 8-bit palette indices");
    // The palette, in the chunks that follow.
    std::optional<std::string> palette;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, 12 bytes besides
    // the data. IHDR starts at 8 with 13 bytes of data, so the next chunk starts at 8 + 12 + 13 =
    // 33.
    for (std::size_t at = 8; at + 12 <= bytes->size();) {
        const std::uint32_t length = word(at);
        // The loop condition keeps this subtraction from going below zero, and the test keeps the
        // step to the next chunk inside the file.
        if (length > bytes->size() - at - 12) return fail("has a chunk longer than the file");
        if (bytes->compare(at + 4, 4, "PLTE") == 0) palette = bytes->substr(at + 8, length);
        at += 12 + length;
    }
    std::string ega;
    for (const Rgb& c : kEgaPalette)
        ega += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
    // A file without a PLTE chunk fails here too, since an empty optional never equals a string.
    if (palette != ega) return fail("does not have the 16 EGA colours as its palette");
    RgbPicture picture;
    const PngReadResult read = decodePng(
        data, bytes->size(), [](int w, int h) { return w == 640 && h == 200; }, picture);
    if (!read.ok()) return fail("cannot be decoded: " + read.detail);
    // Blank until a pixel that is not black turns up.
    check.blank = true;
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
        const Rgb pixel{picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]};
        const bool known = std::any_of(kEgaPalette.begin(), kEgaPalette.end(), [&](const Rgb& c) {
            return c.r == pixel.r && c.g == pixel.g && c.b == pixel.b;
        });
        if (!known) return fail("has a pixel of a colour outside the 16");
        if (pixel.r != 0 || pixel.g != 0 || pixel.b != 0) check.blank = false;
    }
    return check;
}

std::string errorStreamProblem(const std::string& text) {
    if (text.empty()) return "";
    // Reports of undefined behaviour may carry only the words "runtime error:" and no sanitizer's
    // name, hence the second search.
    const bool sanitizer = text.find("Sanitizer") != std::string::npos ||
                           text.find("runtime error:") != std::string::npos;
    std::istringstream lines(text);
    std::string line, shown;
    int count = 0;
    while (std::getline(lines, line)) {
        // Counts all lines but shows the first four: six lines give "(6 lines)" and four of them
        // joined by bars.
        if (++count <= 4) shown += (shown.empty() ? "" : " | ") + line;
    }
    return std::string(sanitizer ? "a sanitizer report" : "it wrote on its error stream") + " (" +
           std::to_string(count) + " lines): " + shown;
}

}  // namespace qd::soak
