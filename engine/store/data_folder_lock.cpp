#include "engine/store/data_folder_lock.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace nf {

namespace {

#ifndef __EMSCRIPTEN__
// The process id the holder wrote into the file, 0 when there is none yet, or when it is
// still the id of an earlier holder that has ended.
long read_holder(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    long pid = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9' && pid < 100000000; ++i)
        pid = pid * 10 + (text[i] - '0');
    if (pid <= 0) return 0;
    const bool alive = ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    return alive ? pid : 0;
}
#endif

}  // namespace

DataFolderLock DataFolderLock::take(const std::filesystem::path& folder) {
    DataFolderLock lock;
    lock.m_file = folder / std::string(file_name);
#ifdef __EMSCRIPTEN__
    lock.m_state = State::held;
#else
    const int fd = ::open(lock.m_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        lock.m_state = State::unavailable;
        lock.m_error = std::strerror(errno);
        return lock;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (why == EWOULDBLOCK) {
            lock.m_state = State::held_elsewhere;
            // The holder writes its id just after taking the lock: a game started at the
            // same moment may look in between, so it looks again for a little while.
            for (int attempt = 0; attempt < 20 && lock.m_holder == 0; ++attempt) {
                lock.m_holder = read_holder(fd);
                if (lock.m_holder == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        } else {
            lock.m_state = State::unavailable;
            lock.m_error = std::strerror(why);
        }
        ::close(fd);
        return lock;
    }
    lock.m_fd = fd;
    lock.m_state = State::held;
    const std::string pid = std::to_string(::getpid()) + "\n";
    // The id is only for the message a second game shows: failing to write it is no reason
    // to refuse the folder.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
#endif
    return lock;
}

DataFolderLock::~DataFolderLock() { release(); }

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : m_file(std::move(other.m_file)),
      m_fd(std::exchange(other.m_fd, -1)),
      m_state(std::exchange(other.m_state, State::none)),
      m_holder(other.m_holder),
      m_error(std::move(other.m_error)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        release();
        m_file = std::move(other.m_file);
        m_fd = std::exchange(other.m_fd, -1);
        m_state = std::exchange(other.m_state, State::none);
        m_holder = other.m_holder;
        m_error = std::move(other.m_error);
    }
    return *this;
}

void DataFolderLock::release() {
#ifndef __EMSCRIPTEN__
    // Closing the only descriptor drops the lock; the file stays for the next run.
    if (m_fd >= 0) ::close(m_fd);
#endif
    m_fd = -1;
    m_state = State::none;
}

}  // namespace nf
