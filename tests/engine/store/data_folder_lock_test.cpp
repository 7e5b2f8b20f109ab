// The data folder's one-writer lock within one process (the two-process case, with the
// real game, is in tests/app): a second taker is turned away and told who holds it, the
// folder is free again once the holder lets go, and a lock that cannot be made says why.

#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/store/data_folder_lock.h"
#include "tests/engine/store/store_test_support.h"

namespace nf {
namespace {

namespace fs = std::filesystem;
using State = DataFolderLock::State;

TEST(DataFolderLock, OneHolderAtATimeAndTheOthersAreToldWho) {
    test::TempDir dir;
    {
        DataFolderLock first = DataFolderLock::take(dir.path());
        ASSERT_EQ(first.state(), State::held) << first.error();
        EXPECT_EQ(test::read_bytes(first.file()), std::to_string(::getpid()) + "\n");

        const DataFolderLock second = DataFolderLock::take(dir.path());
        EXPECT_EQ(second.state(), State::held_elsewhere);
        EXPECT_EQ(second.holder(), static_cast<long>(::getpid()));

        // Moving the lock keeps it held: only its last owner lets go.
        DataFolderLock moved = std::move(first);
        EXPECT_EQ(moved.state(), State::held);
        EXPECT_EQ(DataFolderLock::take(dir.path()).state(), State::held_elsewhere);
    }
    EXPECT_EQ(DataFolderLock::take(dir.path()).state(), State::held) << "let go with its owner";
}

TEST(DataFolderLock, AStaleIdInTheFileIsNotNamedAsTheHolder) {
    test::TempDir dir;
    DataFolderLock holder = DataFolderLock::take(dir.path());
    ASSERT_TRUE(holder.held());
    // As if read in the moment before the holder writes its own id over the last one's:
    // an id no running process has.
    test::write_bytes(holder.file(), "999999999\n");
    const DataFolderLock other = DataFolderLock::take(dir.path());
    EXPECT_EQ(other.state(), State::held_elsewhere);
    EXPECT_EQ(other.holder(), 0);
}

TEST(DataFolderLock, ALockThatCannotBeMadeSaysWhy) {
    test::TempDir dir;
    struct Case {
        const char* what;
        fs::path folder;
    } cases[] = {
        {"no such folder", dir / "missing"},
        {"a folder where the lock file goes", dir.path()},
    };
    fs::create_directories(dir / std::string(DataFolderLock::file_name));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DataFolderLock lock = DataFolderLock::take(c.folder);
        EXPECT_EQ(lock.state(), State::unavailable);
        EXPECT_FALSE(lock.error().empty());
    }
}

}  // namespace
}  // namespace nf
