// The recovery copies of the browser: one copy per tab in the page's own database (IndexedDB),
// held by a lock of the tab's (the Web Locks API) while the tab lives, so that a copy whose lock
// can be taken was left by a tab that was closed or crashed. The page writes each copy in one
// transaction, so it is kept whole or not at all; the program does not wait for it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/recovery_store.h"

namespace qd {

class WebRecoveryStore final : public RecoveryStore {
public:
    bool keepsCopies() const override { return true; }
    std::string keep(const RecoveryCopy& copy) override;
    void discard() override;
    std::vector<OrphanedCopy> orphans() override;
    void adopt(const OrphanedCopy& orphan) override;
    void remove(const OrphanedCopy& orphan) override;
    std::string setAside(const OrphanedCopy& orphan) override;
    void releaseOrphans() override;

private:
    // The page's number of each orphan offered, by id.
    std::map<std::string, int> offered_;
};

}  // namespace qd
