#include "app/picture_commands.h"

#include <filesystem>
#include <map>
#include <ostream>

#include "painting/painting_png.h"

namespace qd {

namespace fs = std::filesystem;

namespace {

void tell(std::ostream& errors, const FileProblem& problem) {
    errors << "quilla-dotwork: " << problem.file.string() << ": " << problem.reason << "\n";
}

}  // namespace

int runExport(const CommandLine& cl, std::ostream& errors) {
    std::vector<std::pair<fs::path, fs::path>> work;
    if (cl.outDir.empty()) {
        work.emplace_back(cl.paintings[0], cl.picture);
    } else {
        // A.QD1 becomes DIR/A.png; two paintings of one name would write one picture twice.
        std::map<fs::path, fs::path> written;
        for (const std::string& painting : cl.paintings) {
            const fs::path picture =
                fs::path(cl.outDir) / (fs::path(painting).stem().string() + ".png");
            const auto [at, fresh] = written.emplace(picture, painting);
            if (!fresh) {
                errors << "quilla-dotwork: " << at->second.string() << " and " << painting
                       << " would both be written to " << picture.string() << "\n";
                return 2;
            }
            work.emplace_back(painting, picture);
        }
        std::error_code ec;
        fs::create_directories(cl.outDir, ec);
        if (!fs::is_directory(cl.outDir)) {
            tell(errors, {cl.outDir, ec ? "the folder cannot be made: " + ec.message()
                                        : "it is not a folder"});
            return 1;
        }
    }
    int status = 0;
    for (const auto& [painting, picture] : work) {
        const FileProblem problem = exportPainting(painting, picture, cl.scale);
        if (!problem.reason.empty()) {
            tell(errors, problem);
            status = 1;
        }
    }
    return status;
}

int runImport(const CommandLine& cl, std::ostream& out, std::ostream& errors) {
    const ImportOutcome outcome =
        importPainting({cl.picture, cl.paintings[0], cl.nearest, cl.force});
    if (!outcome.problem.reason.empty()) {
        tell(errors, outcome.problem);
        return 1;
    }
    if (cl.nearest) {
        out << cl.picture << ": " << outcome.changed
            << (outcome.changed == 1 ? " pixel" : " pixels")
            << " of the painting took the nearest EGA colour\n";
    }
    return 0;
}

}  // namespace qd
