// The log file in the data folder: appended to across runs, and rotated so that a run of
// thousands of levels keeps it bounded.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"

namespace nf {
namespace {

namespace fs = std::filesystem;

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ninefold-log-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::uintmax_t size_of(const std::string& name) { return fs::file_size(dir / name); }
    std::string text_of(const std::string& name) {
        std::ifstream in(dir / name);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir;
};

TEST_F(LogFile, ALongRunKeepsTheNewestLinesInAFewFilesOfBoundedSize) {
    // About five times what the newest file may hold, in lines of 1 KB.
    const std::string filler(1000, 'x');
    const std::size_t lines = 5 * Log::default_file_bytes / filler.size();
    {
        Log log(false);
        ASSERT_TRUE(log.open_file(dir / "ninefold.log"));
        for (std::size_t i = 0; i < lines; ++i) log.info("line {} {}", i, filler);
        log.info("the last line");
    }
    const std::uintmax_t cap = Log::default_file_bytes + 2 * filler.size();  // a line over at most
    EXPECT_LE(size_of("ninefold.log"), cap);
    for (std::size_t k = 1; k <= Log::default_file_count; ++k) {
        const std::string name = "ninefold." + std::to_string(k) + ".log";
        ASSERT_TRUE(fs::exists(dir / name)) << name;
        EXPECT_LE(size_of(name), cap) << name;
    }
    EXPECT_FALSE(fs::exists(dir / ("ninefold." + std::to_string(Log::default_file_count + 1) + ".log")))
        << "older files are dropped, not kept";
    EXPECT_NE(text_of("ninefold.log").find("the last line"), std::string::npos) << "the newest lines are in the named file";
    // Five files' worth was written and four are kept: the oldest lines are gone.
    for (const char* name : {"ninefold.log", "ninefold.1.log", "ninefold.2.log", "ninefold.3.log"})
        EXPECT_EQ(text_of(name).find("line 0 "), std::string::npos) << name;
}

TEST_F(LogFile, ANewRunAppendsToTheFileTheLastOneLeft) {
    for (const char* run : {"first run", "second run"}) {
        Log log(false);
        ASSERT_TRUE(log.open_file(dir / "ninefold.log"));
        log.info(run);
    }
    const std::string text = text_of("ninefold.log");
    EXPECT_NE(text.find("first run"), std::string::npos);
    EXPECT_NE(text.find("second run"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "ninefold.1.log")) << "nothing rotated while the file is small";
}

}  // namespace
}  // namespace nf
