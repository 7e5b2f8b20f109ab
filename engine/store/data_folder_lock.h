#pragma once
// One writer per data folder. Two games on one folder each keep their own copy of the
// stored table and write only what they changed, so the last writer wins key by key and
// a run's progress vanishes without a word. A game therefore holds an exclusive lock on
// "ninefold.lock" in its data folder for as long as it runs; a second game on the folder
// finds it taken and is told which process holds it.
//
// The lock is the kernel's (flock), so it goes with the process however the process ends,
// SIGKILL included: a restart after a crash always finds the folder free. The file stays
// behind between runs, holding the last holder's process id; only the lock counts.
// Readers (the prefs and analytics reports) take no lock and run beside a game.
//
// The browser build has one page per store and needs no lock: there it is always held.

#include <filesystem>
#include <string>
#include <string_view>

namespace nf {

class DataFolderLock {
public:
    static constexpr std::string_view file_name = "ninefold.lock";

    enum class State {
        none,            // never taken (default constructed)
        held,            // this process is the folder's one writer
        held_elsewhere,  // another process holds it: holder() says which, when it can
        unavailable,     // the lock file cannot be made or locked: error() says why
    };

    DataFolderLock() = default;
    // Never waits: the answer is immediate.
    static DataFolderLock take(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return m_state; }
    bool held() const { return m_state == State::held; }
    // The holder's process id, or 0 when it could not be read.
    long holder() const { return m_holder; }
    const std::string& error() const { return m_error; }
    const std::filesystem::path& file() const { return m_file; }

private:
    void release();

    std::filesystem::path m_file;
    int m_fd = -1;
    State m_state = State::none;
    long m_holder = 0;
    std::string m_error;
};

}  // namespace nf
