// The folder a soak session paints in: a few paintings to load and to save over, and now and then
// the things a user's folder may hold that are not paintings (a short or empty file, a folder, a
// pipe, a link to nothing, a loop of links, more paintings than the list shows). One seed always
// plants the same folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace qd::soak {

struct PlantedEntry {
    enum class Kind { File, Folder, Pipe, Link };
    std::string name;
    Kind kind = Kind::File;
    std::string bytes;   // a file's content
    std::string target;  // where a link points, a name in the same folder
};

// The bytes of a whole painting whose pixels come from the seed.
std::string randomPainting(std::uint64_t seed);

// What a seed plants.
std::vector<PlantedEntry> scratchEntries(std::uint64_t seed);

// Makes the entries in the folder, which must exist; false with the reason when one cannot be made.
bool plant(const std::filesystem::path& folder, const std::vector<PlantedEntry>& entries,
           std::string& error);

}  // namespace qd::soak
