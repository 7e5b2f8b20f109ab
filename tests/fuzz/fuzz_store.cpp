// The preferences store opened from arbitrary bytes: open() never throws or crashes, a
// report of the same bytes changes nothing, and the store it gives keeps a value.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/store/sqlite_store.h"

namespace {

namespace fs = std::filesystem;

const fs::path& folder() {
    static const fs::path dir = [] {
        // /dev/shm when there is one: the harness spends its time in SQLite, not the disk.
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("ninefold-fuzz-store-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static nf::Log log(false);
    const fs::path dir = folder();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
    const fs::path file = dir / "prefs.sqlite3";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(file, std::ios::binary) << bytes;

    {
        auto report = nf::SqliteStore::open_read_only(file, log);
        report->set_int("written", 1);
        report->save();
    }
    if (read_all(file) != bytes) std::abort();  // a report never changes what it reads

    {
        auto store = nf::SqliteStore::open(file, log);
        store->entries();
        store->set_int("fuzz_probe", 7);
        store->save();
    }
    auto again = nf::SqliteStore::open(file, log);
    if (again->get_int("fuzz_probe", -1) != 7) std::abort();
    return 0;
}
