# The browser page: the game's libraries as for the window, with the browser's navigation
# backend (engine/nav/navigation_web.cpp: Recast/Detour from the npm registry's wasm build,
# loaded by the page beside the game's own module; nf_library picks it), frontend/ without
# its SDL files plus its platform layer frontend/web/, and the page's program app/web/.

set(nf_web_font_ttf "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
# The font atlas is baked by a tool built with this machine's own compiler (it runs here,
# at build time); with no host compiler or host stb the page bakes the atlas at start.
find_program(NF_HOST_CXX NAMES g++ c++ clang++ NO_CMAKE_FIND_ROOT_PATH)
find_program(NF_HOST_PKG_CONFIG NAMES pkg-config NO_CMAKE_FIND_ROOT_PATH)
set(nf_host_stb_ok FALSE)
if(NF_HOST_CXX AND NF_HOST_PKG_CONFIG)
  execute_process(COMMAND ${NF_HOST_PKG_CONFIG} --cflags --libs stb OUTPUT_VARIABLE nf_host_stb_flags
                  RESULT_VARIABLE nf_host_stb_rc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(nf_host_stb_rc EQUAL 0 AND EXISTS /usr/include/glm/glm.hpp)
    set(nf_host_stb_ok TRUE)
    separate_arguments(nf_host_stb_flags UNIX_COMMAND "${nf_host_stb_flags}")
  endif()
endif()
# With the atlas baked here the page ships it alone, kerning pairs included (the font file
# is most of a megabyte); without, it ships the font and bakes at start.
if(nf_host_stb_ok)
  add_library(nf_font STATIC ${PROJECT_SOURCE_DIR}/cmake/no_font_file.cpp)
  set(nf_host_bake ${CMAKE_BINARY_DIR}/host/font_bake)
  set(nf_host_bake_sources ${PROJECT_SOURCE_DIR}/tools/font_bake.cpp ${PROJECT_SOURCE_DIR}/frontend/font_atlas.cpp)
  add_custom_command(
    OUTPUT ${nf_host_bake}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
    COMMAND ${NF_HOST_CXX} -std=c++20 -O2 -pthread -I${PROJECT_SOURCE_DIR} ${nf_host_bake_sources}
            ${nf_host_stb_flags} -o ${nf_host_bake}
    DEPENDS ${nf_host_bake_sources} ${PROJECT_SOURCE_DIR}/frontend/font_atlas.h
    COMMENT "Building the font atlas baker for this machine")
  set(nf_atlas_out ${CMAKE_BINARY_DIR}/embedded/font_atlas_blob.cpp)
  add_custom_command(
    OUTPUT ${nf_atlas_out}
    COMMAND ${nf_host_bake} ${nf_web_font_ttf} ${nf_atlas_out} font_atlas_blob --without-font
    DEPENDS ${nf_host_bake} ${nf_web_font_ttf}
    COMMENT "Baking the font atlas from ${nf_web_font_ttf}")
  target_sources(nf_font PRIVATE ${nf_atlas_out})
else()
  message(STATUS "No host compiler with stb: the page bakes its font atlas at start")
  nf_embed_file(nf_font "${nf_web_font_ttf}" font_ttf)
  target_sources(nf_font PRIVATE ${PROJECT_SOURCE_DIR}/cmake/no_font_atlas.cpp)
endif()
# The navigation table of the default settings, as the page's C++ hands it to navigation.js,
# for tests/web/navigation_test.mjs: made by a tool built with this machine's compiler.
if(NOT NF_HOST_CXX)
  message(FATAL_ERROR "No host C++ compiler for the navigation table tool (tools/nav_table.cpp)")
endif()
set(nf_host_nav_table ${CMAKE_BINARY_DIR}/host/nav_table)
set(nf_nav_table_sources ${PROJECT_SOURCE_DIR}/tools/nav_table.cpp ${PROJECT_SOURCE_DIR}/engine/nav/navigation_table.cpp)
add_custom_command(
  OUTPUT ${nf_host_nav_table}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
  COMMAND ${NF_HOST_CXX} -std=c++20 -O1 -I${PROJECT_SOURCE_DIR} ${nf_nav_table_sources} -o ${nf_host_nav_table}
  DEPENDS ${nf_nav_table_sources} ${PROJECT_SOURCE_DIR}/engine/nav/navigation_table.h
          ${PROJECT_SOURCE_DIR}/engine/nav/navigation.h
  COMMENT "Building the navigation table tool for this machine")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/navigation_table.json
  COMMAND ${nf_host_nav_table} ${CMAKE_BINARY_DIR}/navigation_table.json
  DEPENDS ${nf_host_nav_table}
  COMMENT "Writing the navigation table")
add_custom_target(nf_navigation_table ALL DEPENDS ${CMAKE_BINARY_DIR}/navigation_table.json)
file(GLOB nf_web_frontend_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/frontend/*.cpp)
list(FILTER nf_web_frontend_sources EXCLUDE REGEX "/frontend/(window|audio_output|pointer_router_sdl|demo_scene)\\.cpp$")
add_library(nf_web_frontend STATIC ${nf_web_frontend_sources} ${PROJECT_SOURCE_DIR}/frontend/web/web_window.cpp
  ${PROJECT_SOURCE_DIR}/frontend/web/stb_impl.cpp)
target_include_directories(nf_web_frontend PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/frontend/web/include)
nf_warnings(nf_web_frontend)
target_link_libraries(nf_web_frontend PUBLIC nf_engine PkgConfig::STB nf_font)
set_source_files_properties(${PROJECT_SOURCE_DIR}/frontend/web/stb_impl.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

add_executable(ninefold_web ${PROJECT_SOURCE_DIR}/app/web/web_main.cpp)
set_target_properties(ninefold_web PROPERTIES OUTPUT_NAME index SUFFIX ".html")
add_dependencies(ninefold_web nf_navigation_table)
nf_warnings(ninefold_web)
target_link_libraries(ninefold_web PRIVATE nf_app nf_web_frontend)
set(nf_web_shell ${PROJECT_SOURCE_DIR}/frontend/web/shell.html)
set_property(TARGET ninefold_web APPEND PROPERTY LINK_DEPENDS ${nf_web_shell} ${PROJECT_SOURCE_DIR}/data/level_map.json)
target_link_options(ninefold_web PRIVATE
  --shell-file ${nf_web_shell} -sMINIFY_HTML=0
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  # A phone's page starts with the heap a level needs and grows it when a scene asks more.
  -sINITIAL_MEMORY=33554432 -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=1073741824 -sTOTAL_STACK=1048576
  # Two workers wait from the start for the two threads every run has: the analytics
  # writer (the event database's batches) and the ad network's worker (its callbacks).
  # The rare others take a worker when they come: a clip's synthesis the first time it
  # sounds, the remote configuration's fetch and its time limit (?remote=).
  -sPTHREAD_POOL_SIZE=2 -sPTHREAD_POOL_SIZE_STRICT=0
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_nf_web_status,_nf_web_start,_nf_web_sync_again,_nf_web_audio_mix,_nf_web_bench_reset,_nf_web_nav_path,_nf_web_trace,_nf_web_done
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS
  --embed-file ${PROJECT_SOURCE_DIR}/data@/data
  -lidbfs.js -lhtml5 -lGL)
# Function names in the wasm for tests/web/cpu_profile.mjs (a relink; the code is the same).
option(NINEFOLD_WEB_FUNCTION_NAMES "Keep function names in the page's wasm, for profiling" OFF)
if(NINEFOLD_WEB_FUNCTION_NAMES)
  target_link_options(ninefold_web PRIVATE --profiling-funcs)
endif()
# The page's Recast/Detour: the npm package from the cache, and the glue that drives it.
set(nf_web_recast ${NINEFOLD_WEB_CACHE}/npm/node_modules/@recast-navigation/wasm/dist)
if(NOT EXISTS ${nf_web_recast}/recast-navigation.wasm.js)
  message(FATAL_ERROR "@recast-navigation/wasm is missing from ${NINEFOLD_WEB_CACHE}: run bash scripts/web-deps.sh")
endif()
add_custom_command(TARGET ninefold_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/recast
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${nf_web_recast}/recast-navigation.wasm.js
    ${nf_web_recast}/recast-navigation.wasm.wasm ${nf_web_recast}/../LICENSE ${CMAKE_BINARY_DIR}/recast/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/engine/nav/navigation.js ${CMAKE_BINARY_DIR}/
  # The manifest and icons, the versioned service worker, and the compressed copies.
  COMMAND node ${PROJECT_SOURCE_DIR}/frontend/web/bundle.mjs ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR}
  VERBATIM)
set_property(TARGET ninefold_web APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/frontend/web/sw.js
  ${PROJECT_SOURCE_DIR}/frontend/web/bundle.mjs ${PROJECT_SOURCE_DIR}/tools/make_icons.mjs)

# emscripten's JS optimiser needs Debian's acorn, which node finds only on NODE_PATH.
set_property(TARGET ninefold_web PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
