// The list of saved paintings that Load offers, made from the folder itself.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace qd {

constexpr std::size_t kMostPaintingsListed = 30;

struct PaintingEntry {
    std::string fileName;  // the file, letter case and all: "Sky.qd1"
    std::string name;      // the painting's name, the file name without its extension: "Sky"
};

// The ordinary files of the folder named NAME.QD1, the extension in any letter case, where NAME
// is a name the name entry accepts; ordered by name byte by byte, at most the first 30. Nothing is
// written anywhere. When the folder cannot be read, error says why and the list is empty.
std::vector<PaintingEntry> listPaintings(const std::filesystem::path& folder, std::string& error);

}  // namespace qd
