#pragma once

#include <optional>

namespace qm::test {

// An SQLite file-system layer over the default one that runs out of space on
// demand: once the write budget is spent, every further write fails with
// SQLITE_FULL, as a write to a full disk does. Open a connection with the name
// kName to use it. One at a time: it registers itself while it lives.
class FullDiskVfs {
public:
    static constexpr const char* kName = "quizmaro-full-disk";

    FullDiskVfs();
    ~FullDiskVfs();
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    // Bytes that may still be written; nullopt for no limit (the start).
    void setWriteBudget(std::optional<long long> bytes);
    // Writes refused so far.
    int refusedWrites() const;
};

}  // namespace qm::test
