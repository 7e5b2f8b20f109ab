#pragma once
// The runner's level map file: an object whose "dataMap" member is a list of map
// records. Only the first record's "enemy" list shapes a track: entries "type_count"
// joined by ",", each asking for `count` enemy groups of template `type`.
//
// Reading never throws: a missing file, text that is not JSON, or a record of the wrong
// shape gives the errors it found (one line each) and whatever records could be read.

#include <string>
#include <string_view>
#include <vector>

namespace nf { class Random; }

namespace runner {

struct dataMap {
    int id = 0;
    int tutorial = 0;
    std::string type_bullet;
    std::string enemy;
    int num_coin = 0;
    int BossId = 0;
    int HpBoss = 0;
};

struct dataJson {
    std::vector<runner::dataMap> dataMap;
};

struct MapRead {
    dataJson map;
    std::vector<std::string> errors;
};

// Parses the text of a level map file; `source` names it in error lines.
MapRead parse_level_map(std::string_view text, std::string_view source);
// Reads and parses the file at `path`.
MapRead read_level_map(const std::string& path);
// Where the game's level map is looked for, in order: the file the command line names
// (if it names one, nothing else is looked at), data/level_map.json beside the running
// binary, then level_map.json in the install's data folder. Never the working folder or
// the folders above the binary: a stray data/ there is not the game's.
struct MapPlaces {
    std::string named;          // the command line's file, or empty
    std::string binary_folder;  // the running binary's folder, or empty when unknown
    std::string install_data;   // the install's data folder
};
// The first place that holds a file; when none does, the first place tried (so the
// error names it).
std::string find_level_map(const MapPlaces& places);
// The game's level map: the places above for this process.
std::string level_map_path();
// The file the command line names (--level-map); empty: the known places.
void set_level_map_file(std::string path);

struct EnemyEntry {
    int type = 0;
    int count = 0;
};
// Splits an enemy list into entries; an entry that is not two whole numbers joined by
// "_" is reported in `errors` and skipped. Empty entries (",," or a trailing ",") are skipped.
// A count above timing::max_groups is reported and read as that many.
std::vector<EnemyEntry> parse_enemy_list(std::string_view enemy, std::vector<std::string>& errors);

// Splits a track string at ",".
std::vector<std::string> split_cells(const std::string& track);

// The track string's parts (Control_level's createRandomList, RandomKcItem and
// CreateMapRandom draw through these, in this order, from the one generator).
// Group sizes from `form` summing to `total` (less if the rounds run out).
std::vector<int> group_sizes(int total, const std::vector<int>& form, nf::Random& random);
// A run of 5 to 7 empty cells, each "0,".
std::string empty_run(nf::Random& random);
// The track for these entries (types already checked): at most timing::max_groups groups,
// a list asking for more is reported in `errors` and cut to that many.
std::string build_track(const std::vector<EnemyEntry>& entries, nf::Random& random, std::vector<std::string>& errors);

}  // namespace runner
