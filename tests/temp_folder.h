// A fresh, empty folder for one test, removed again afterwards (write permission is given back
// first, for tests that take it away).
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace qd {

class TempFolder {
public:
    explicit TempFolder(const std::string& purpose) {
        static std::atomic<int> counter{0};  // only this test program's own names
        path_ =
            std::filesystem::temp_directory_path() /
            ("qd_" + purpose + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace qd
