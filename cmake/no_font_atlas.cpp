// A build without the baking tool: no stored atlas, so the font bakes its own at start.
#include <cstddef>
extern const unsigned char font_atlas_blob[];
extern const std::size_t font_atlas_blob_size;
const unsigned char font_atlas_blob[1] = {0};
const std::size_t font_atlas_blob_size = 0;
