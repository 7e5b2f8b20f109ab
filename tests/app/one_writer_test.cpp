// Two real games on one data folder, as a player who starts the game twice would have
// them: the second is refused while the first runs, the reports still read beside it,
// and a first game killed outright leaves the folder free for the next start.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/data_folder_lock.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game binary run as a child process, its output and errors in files.
class Game {
public:
    Game(std::vector<std::string> args, const fs::path& out, const fs::path& err) {
        // Everything the child needs is made before the fork: it only redirects and execs.
        std::string binary = NF_GAME_BINARY;
        std::vector<char*> argv{binary.data()};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(o, 1);
            ::dup2(e, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    ~Game() {
        if (m_pid > 0 && !m_done) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    pid_t pid() const { return m_pid; }
    // The exit status, or 128 + the signal that ended it.
    int wait() {
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_done = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    bool running() {
        int status = 0;
        return !m_done && ::waitpid(m_pid, &status, WNOHANG) == 0;
    }

private:
    pid_t m_pid = -1;
    bool m_done = false;
};

class OneWriter : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("ninefold-writer-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir / "game");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the game to its end: the exit status, its output in out, its errors in err.
    int run(std::vector<std::string> args) {
        Game game(args, dir / "out.txt", dir / "err.txt");
        const int status = game.wait();
        out = read_text(dir / "out.txt");
        err = read_text(dir / "err.txt");
        return status;
    }

    // Waits (at most a minute of wall time) until the game has opened its store: it is
    // playing on the folder by then.
    bool wait_until_it_plays(Game& game) {
        for (int i = 0; i < 6000; ++i) {
            if (read_text(data() / "ninefold.log").find("Preferences: opened") != std::string::npos) return true;
            if (!game.running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    fs::path data() const { return dir / "game"; }

    fs::path dir;
    std::string out, err;
};

TEST_F(OneWriter, ASecondGameOnTheFolderIsRefusedAndTheReportsStillRead) {
    // A long campaign: it runs until the test ends it.
    Game first({"--headless", "--autoplay", "--shop", "--levels", "100000", "--seed", "3", "--data-dir",
                data().string()},
               dir / "first.out", dir / "first.err");
    ASSERT_TRUE(wait_until_it_plays(first)) << read_text(dir / "first.err");
    EXPECT_EQ(read_text(data() / std::string(nf::DataFolderLock::file_name)), std::to_string(first.pid()) + "\n")
        << "the lock file names its holder";

    EXPECT_EQ(run({"--headless", "--autoplay", "--levels", "1", "--seed", "5", "--data-dir", data().string()}), 2)
        << "the second game must not play on beside the first: " << out;
    EXPECT_NE(err.find("the data folder " + data().string() + " is in use by another ninefold (process " +
                       std::to_string(first.pid()) + ")"),
              std::string::npos)
        << err;
    EXPECT_EQ(out.find("level 1"), std::string::npos) << "it played: " << out;

    // The reports only read: they run beside the game.
    EXPECT_EQ(run({"prefs", "--data-dir", data().string()}), 0) << err;
    EXPECT_EQ(run({"analytics", "--data-dir", data().string()}), 0) << err;
    EXPECT_NE(out.find("Analytics:"), std::string::npos) << out;

    EXPECT_TRUE(first.running()) << "the first game carried on: " << read_text(dir / "first.err");
    ::kill(first.pid(), SIGKILL);
    EXPECT_EQ(first.wait(), 128 + SIGKILL);

    // The kernel dropped the lock with the killed game: the next start plays and saves.
    EXPECT_EQ(run({"--headless", "--autoplay=win", "--level", "1", "--levels", "1", "--seed", "3", "--data-dir",
                   data().string()}),
              0)
        << err;
    EXPECT_NE(out.find("level 1 (LEVEL 1): win"), std::string::npos) << out;
    EXPECT_EQ(err.find("in use"), std::string::npos) << err;
}

TEST_F(OneWriter, AGameThatEndedLeavesTheFolderFree) {
    const std::vector<std::string> args = {"--headless", "--autoplay=win", "--level", "1", "--levels", "1",
                                           "--seed",     "3",              "--data-dir", data().string()};
    ASSERT_EQ(run(args), 0) << err;
    // The file stays with the last holder's id; only a held lock keeps a game out.
    EXPECT_TRUE(fs::exists(data() / std::string(nf::DataFolderLock::file_name)));
    EXPECT_EQ(run(args), 0) << err;
    EXPECT_NE(out.find("level 1 (LEVEL 2): win"), std::string::npos) << "the second run went on from the first's progress: " << out;
}

}  // namespace
