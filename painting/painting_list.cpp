#include "painting/painting_list.h"

#include <algorithm>

#include "painting/file_name.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = ".QD1";

bool hasPaintingExtension(std::string_view fileName) {
    if (fileName.size() <= kExtension.size()) return false;
    const std::string_view end = fileName.substr(fileName.size() - kExtension.size());
    return std::equal(end.begin(), end.end(), kExtension.begin(), [](char a, char b) {
        return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
    });
}

}  // namespace

std::vector<PaintingEntry> listPaintings(const fs::path& folder, std::string& error) {
    error.clear();
    std::vector<PaintingEntry> found;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string fileName = it->path().filename().string();
        if (!hasPaintingExtension(fileName)) continue;
        const std::string name = fileName.substr(0, fileName.size() - kExtension.size());
        if (checkFileName(name) != NameCheck::Accepted) continue;
        // A symbolic link to a painting counts; folders, pipes and devices do not.
        std::error_code statusError;
        if (!fs::is_regular_file(it->status(statusError))) continue;
        found.push_back({fileName, name});
    }
    if (ec) {
        error = "The paintings in this folder cannot be listed: " + ec.message() + ".";
        return {};
    }
    // By name, byte by byte (std::string compares its characters as unsigned char); names that
    // differ only in the extension's letter case keep a fixed order too.
    std::sort(found.begin(), found.end(), [](const PaintingEntry& a, const PaintingEntry& b) {
        return a.name != b.name ? a.name < b.name : a.fileName < b.fileName;
    });
    if (found.size() > kMostPaintingsListed) found.resize(kMostPaintingsListed);
    return found;
}

}  // namespace qd
