/*
 * Turns a seed into a list of folder entries and makes such a list on disk. scratchEntries() only
 * builds the list in memory, so a caller can keep it, compare a used folder with it or plant it a
 * second time. The random draws depend on their order: one added or moved changes what the later
 * ones give for the same seed.
 */
#include "soak/scratch_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "painting/painting_file.h"
#include "screen/block_file.h"
#include "soak/session_script.h"
#include "soak/soak_random.h"

namespace qd::soak {

namespace fs = std::filesystem;

std::string randomPainting(std::uint64_t seed) {
    SoakRandom r(seed);
    std::string block(kPaintingBlockBytes, '\0');
    // Width, then height, low byte first: 640 is 128 + 2 * 256, so the bytes are 128 and 2, and
    // 200 fits in one byte with 0 above it.
    block[0] = static_cast<char>(640 & 0xFF);
    block[1] = static_cast<char>(640 >> 8);
    block[2] = static_cast<char>(200);
    block[3] = 0;
    // Runs of one byte, so the painting has areas and edges rather than noise alone.
    for (std::size_t i = 4; i < block.size();) {
        const auto value = static_cast<char>(r.below(256));
        // The test on i cuts the last run off at the end of the block.
        for (std::size_t n = r.below(64) + 1; n > 0 && i < block.size(); --n) block[i++] = value;
    }
    return blockFileBytes(reinterpret_cast<const unsigned char*>(block.data()), block.size());
}

std::vector<PlantedEntry> scratchEntries(std::uint64_t seed) {
    // The changed seed starts a different stream from the one randomPainting() would draw from the
    // same number.
    SoakRandom r(seed ^ 0xF01DE5F01DE5ull);
    using Kind = PlantedEntry::Kind;
    std::vector<PlantedEntry> entries;
    const auto painting = [&](std::string name) {
        entries.push_back({std::move(name), Kind::File, randomPainting(r.next()), ""});
    };
    // The first painting names, as the sessions type them.
    for (int n = r.between(0, 4), i = 0; i < n; ++i)
        painting(std::string(kPaintingNames[i]) + ".QD1");
    if (r.chance(10)) painting("low.qd1");  // the extension in small letters
    if (r.chance(10)) {
        // More than the 30 the list shows.
        for (int i = 1, n = r.between(31, 34); i <= n; ++i)
            painting((i < 10 ? "P0" : "P") + std::to_string(i) + ".QD1");
    }
    if (r.chance(30)) {
        std::string bytes = randomPainting(r.next());
        // The added 1 keeps at least one byte, since the empty file is a case of its own below.
        bytes.resize(r.below(bytes.size() - 1) + 1);
        entries.push_back({"BROKEN.QD1", Kind::File, bytes, ""});
    }
    if (r.chance(20)) entries.push_back({"ZERO.QD1", Kind::File, "", ""});
    if (r.chance(15)) {
        std::string bytes = randomPainting(r.next());
        bytes[0] = 0;  // not the block files' tag
        entries.push_back({"WRONG.QD1", Kind::File, bytes, ""});
    }
    if (r.chance(40)) entries.push_back({"DIR.QD1", Kind::Folder, "", ""});
    if (r.chance(15)) entries.push_back({"PIPE.QD1", Kind::Pipe, "", ""});
    if (r.chance(15)) entries.push_back({"LINK.QD1", Kind::Link, "", "GONE.QD1"});
    if (r.chance(25)) {
        entries.push_back({"LOOP.QD1", Kind::Link, "", "LOOP2.QD1"});
        entries.push_back({"LOOP2.QD1", Kind::Link, "", "LOOP.QD1"});
    }
    return entries;
}

// Stops at the first entry that fails; those made before it stay in the folder.
bool plant(const fs::path& folder, const std::vector<PlantedEntry>& entries, std::string& error) {
    for (const PlantedEntry& entry : entries) {
        const fs::path path = folder / entry.name;
        std::error_code ec;
        switch (entry.kind) {
            case PlantedEntry::Kind::File: {
                std::ofstream out(path, std::ios::binary);
                out << entry.bytes;
                out.close();
                // Tested after close(), so a failed open, write or final flush all count.
                if (!out) ec = std::make_error_code(std::errc::io_error);
                break;
            }
            case PlantedEntry::Kind::Folder:
                fs::create_directory(path, ec);
                break;
            case PlantedEntry::Kind::Pipe:
                if (::mkfifo(path.c_str(), 0644) != 0) ec = {errno, std::generic_category()};
                break;
            case PlantedEntry::Kind::Link:
                // The target need not exist yet, which lets LOOP.QD1 be made before LOOP2.QD1.
                fs::create_symlink(entry.target, path, ec);
                break;
        }
        if (ec) {
            error = "cannot make " + path.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace qd::soak
