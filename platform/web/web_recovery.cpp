#include "platform/web/web_recovery.h"

#include <array>

// The page's side, in platform/web/bridge.js.
extern "C" {
int qd_recovery_keep(const char* name, const char* bytes, int length);
void qd_recovery_discard();
int qd_recovery_orphans();
int qd_recovery_orphan_text(int index, int field, char* buffer, int size);
int qd_recovery_orphan_painting(int index, char* buffer, int size);
void qd_recovery_adopt(int index);
void qd_recovery_remove(int index);
int qd_recovery_set_aside(int index, char* buffer, int size);
void qd_recovery_release();
void qd_take_message(char* buffer, int size);
}

namespace qd {

namespace {

enum Field { Id = 0, Name = 1, Changed = 2, Problem = 3 };
constexpr int kTextSize = 1024;

std::string text(int index, Field field) {
    std::array<char, kTextSize> buffer{};
    qd_recovery_orphan_text(index, field, buffer.data(), kTextSize);
    return buffer.data();
}

}  // namespace

std::string WebRecoveryStore::keep(const RecoveryCopy& copy) {
    const int length = qd_recovery_keep(copy.fileName.c_str(), copy.painting.data(),
                                        static_cast<int>(copy.painting.size()));
    if (length == 0) return {};
    std::string message(static_cast<std::size_t>(length) * 4 + 1, '\0');
    qd_take_message(message.data(), static_cast<int>(message.size()));
    message.resize(std::char_traits<char>::length(message.c_str()));
    return message;
}

void WebRecoveryStore::discard() {
    qd_recovery_discard();
}

std::vector<OrphanedCopy> WebRecoveryStore::orphans() {
    std::vector<OrphanedCopy> found;
    const int count = qd_recovery_orphans();
    for (int i = 0; i < count; ++i) {
        OrphanedCopy orphan;
        orphan.id = text(i, Id);
        orphan.copy.fileName = text(i, Name);
        orphan.changed = text(i, Changed);
        orphan.problem = text(i, Problem);
        const int length = qd_recovery_orphan_painting(i, nullptr, 0);
        orphan.copy.painting.resize(static_cast<std::size_t>(length));
        qd_recovery_orphan_painting(i, orphan.copy.painting.data(), length);
        offered_[orphan.id] = i;
        found.push_back(std::move(orphan));
    }
    return found;
}

void WebRecoveryStore::adopt(const OrphanedCopy& orphan) {
    const auto at = offered_.find(orphan.id);
    if (at != offered_.end()) qd_recovery_adopt(at->second);
}

void WebRecoveryStore::remove(const OrphanedCopy& orphan) {
    const auto at = offered_.find(orphan.id);
    if (at != offered_.end()) qd_recovery_remove(at->second);
}

std::string WebRecoveryStore::setAside(const OrphanedCopy& orphan) {
    const auto at = offered_.find(orphan.id);
    if (at == offered_.end()) return orphan.id;
    std::array<char, kTextSize> buffer{};
    qd_recovery_set_aside(at->second, buffer.data(), kTextSize);
    return buffer.data();
}

void WebRecoveryStore::releaseOrphans() {
    qd_recovery_release();
    offered_.clear();
}

}  // namespace qd
