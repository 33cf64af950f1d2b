/*
 * Finds the user's paintings folder and makes it when it is missing. userFolders supplies the home
 * and configuration folders, paintingsFolder builds the path from them, and preparePaintingsFolder
 * then creates it; only that last step writes to the disk, and only userFolders reads the
 * environment.
 */
#include "app/paintings_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "painting/painting_file.h"
#include "platform/program_name.h"
#include "resources/builtin_resources.h"
#include "screen/block_file.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFolderName = kProgramName;
constexpr const char* kSampleName = "EYES.QD1";

// The value of XDG_PICTURES_DIR in a user-dirs.dirs line, or nothing. The file is written for the
// shell: KEY="value", with backslashes escaping the next character.
std::optional<std::string> picturesEntry(const std::string& line) {
    const std::string key = "XDG_PICTURES_DIR=";
    const auto start = line.find_first_not_of(" \t");
    // The key must be the first thing after any blanks, so a line commented out with # does not
    // match.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) return {};
    std::size_t at = start + key.size();
    if (at >= line.size() || line[at] != '"') return {};
    std::string value;
    for (++at; at < line.size() && line[at] != '"'; ++at) {
        // Steps over the backslash and takes the next character as it is, so an escaped quote
        // joins the value instead of ending it.
        if (line[at] == '\\' && at + 1 < line.size()) ++at;
        value += line[at];
    }
    // The line ended before the closing quote, so the value is not used.
    if (at >= line.size()) return {};
    return value;
}

}  // namespace

fs::path picturesFolder(const fs::path& home, const fs::path& configFolder) {
    std::optional<fs::path> found;
    std::ifstream dirs(configFolder / "user-dirs.dirs");
    for (std::string line; std::getline(dirs, line);) {
        const auto value = picturesEntry(line);
        if (!value) continue;
        const std::string homeForm = "$HOME";
        // The character after $HOME must be a slash or nothing, or "$HOMEWORK/x" would match. For
        // "$HOME/Art" the slash is cut off too, since joining home with the absolute "/Art" would
        // discard home.
        if (value->compare(0, homeForm.size(), homeForm) == 0 &&
            (value->size() == homeForm.size() || (*value)[homeForm.size()] == '/')) {
            found =
                value->size() == homeForm.size() ? home : home / value->substr(homeForm.size() + 1);
        } else if (!value->empty() && (*value)[0] == '/') {
            found = fs::path(*value);
        }
        // Other forms are not allowed in the file; the later lines win, as in the shell.
    }
    return found ? found->lexically_normal() : home / "Pictures";
}

fs::path paintingsFolder(const fs::path& home, const fs::path& configFolder) {
    return picturesFolder(home, configFolder) / kFolderName;
}

std::string preparePaintingsFolder(const fs::path& folder, std::string& warning) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    // A folder already there is left as it is; a sample the user deleted does not come back.
    if (fs::is_directory(status)) return "";
    if (fs::exists(status)) return "it is there but is not a folder";
    fs::create_directories(folder, ec);
    if (ec) return "it cannot be made: " + ec.message();
    const BuiltinFile sample = builtinResource(kSampleName);
    ImageBuffer painting("painting", kPaintingBlockBytes);
    std::string error;
    if (!readBlockBytes(sample.bytes, sample.size, painting).ok() ||
        !writePaintingFile(folder / kSampleName, painting, error)) {
        // Only a warning, because the folder itself has been made and can be used.
        warning = "the sample painting " + std::string(kSampleName) + " was not copied. " + error;
    }
    return "";
}

std::optional<UserFolders> userFolders() {
    UserFolders folders;
    const char* home = std::getenv("HOME");
    // An unset, empty or relative HOME is passed over for the password database, whose entry must
    // also be absolute.
    if (home != nullptr && home[0] == '/') {
        folders.home = home;
    } else {
        const passwd* entry = ::getpwuid(::getuid());
        if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') return {};
        folders.home = entry->pw_dir;
    }
    const char* config = std::getenv("XDG_CONFIG_HOME");
    folders.config =
        config != nullptr && config[0] == '/' ? fs::path(config) : folders.home / ".config";
    return folders;
}

}  // namespace qd
