// The folder the program works in: the current one, the one given with --dir, or, for a start
// from the desktop menu (--desktop), a folder of the user's own in their pictures folder, made
// on the first start with a copy of the sample painting. Never the home folder itself.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace qd {

// The pictures folder: XDG_PICTURES_DIR from user-dirs.dirs in the configuration folder (the
// form "$HOME/..." or an absolute path), or else Pictures in the home folder.
std::filesystem::path picturesFolder(const std::filesystem::path& home,
                                     const std::filesystem::path& configFolder);

// The paintings folder in the pictures folder.
std::filesystem::path paintingsFolder(const std::filesystem::path& home,
                                      const std::filesystem::path& configFolder);

// Makes the paintings folder, with a copy of the sample painting, when it is not there yet.
// Returns why it cannot be used, or "" (a sample that cannot be copied is only noted in warning).
std::string preparePaintingsFolder(const std::filesystem::path& folder, std::string& warning);

// The home folder and the configuration folder of the user running the program, from HOME and
// XDG_CONFIG_HOME (else ~/.config); nothing when there is no home folder to be found.
struct UserFolders {
    std::filesystem::path home;
    std::filesystem::path config;
};
std::optional<UserFolders> userFolders();

}  // namespace qd
