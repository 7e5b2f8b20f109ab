# The browser page: the game's libraries as for the window, the navigation backend
# swapped for frontend/web/navigation_web.cpp (Recast/Detour from the npm registry's wasm
# build, loaded by the page beside the game's own module), and frontend/ without its SDL
# files, driven by frontend/web/.

get_target_property(nf_engine_sources nf_engine SOURCES)
list(FILTER nf_engine_sources EXCLUDE REGEX "/engine/nav/navigation(_build|_crowd)?\\.cpp$")
set_target_properties(nf_engine PROPERTIES SOURCES "${nf_engine_sources}")
target_sources(nf_engine PRIVATE ${PROJECT_SOURCE_DIR}/frontend/web/navigation_web.cpp
  ${PROJECT_SOURCE_DIR}/frontend/web/navigation_straight.cpp)

nf_embed_file(nf_font "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" font_ttf)
file(GLOB nf_web_frontend_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/frontend/*.cpp)
list(FILTER nf_web_frontend_sources EXCLUDE REGEX "/frontend/(window|audio_output|pointer_router_sdl|demo_scene)\\.cpp$")
add_library(nf_web_frontend STATIC ${nf_web_frontend_sources} ${PROJECT_SOURCE_DIR}/frontend/web/web_window.cpp
  ${PROJECT_SOURCE_DIR}/frontend/web/stb_impl.cpp)
target_include_directories(nf_web_frontend PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/frontend/web/include)
nf_warnings(nf_web_frontend)
target_link_libraries(nf_web_frontend PUBLIC nf_engine PkgConfig::STB nf_font)
set_source_files_properties(${PROJECT_SOURCE_DIR}/frontend/web/stb_impl.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)

add_executable(ninefold_web ${PROJECT_SOURCE_DIR}/frontend/web/web_main.cpp)
set_target_properties(ninefold_web PROPERTIES OUTPUT_NAME index SUFFIX ".html")
nf_warnings(ninefold_web)
target_link_libraries(ninefold_web PRIVATE nf_app nf_web_frontend)
set(nf_web_shell ${PROJECT_SOURCE_DIR}/frontend/web/shell.html)
set_property(TARGET ninefold_web APPEND PROPERTY LINK_DEPENDS ${nf_web_shell} ${PROJECT_SOURCE_DIR}/data/level_map.json)
target_link_options(ninefold_web PRIVATE
  --shell-file ${nf_web_shell} -sMINIFY_HTML=0
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sINITIAL_MEMORY=268435456 -sPTHREAD_POOL_SIZE=8 -sTOTAL_STACK=1048576
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_nf_web_status,_nf_web_start,_nf_web_sync_again,_nf_web_audio_mix,_nf_web_bench_reset,_nf_web_nav_path
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS
  --embed-file ${PROJECT_SOURCE_DIR}/data@/data
  -lidbfs.js -lhtml5 -lGL)
# The page's Recast/Detour: the npm package from the cache, and the glue that drives it.
set(nf_web_recast ${NINEFOLD_WEB_CACHE}/npm/node_modules/@recast-navigation/wasm/dist)
if(NOT EXISTS ${nf_web_recast}/recast-navigation.wasm.js)
  message(FATAL_ERROR "@recast-navigation/wasm is missing from ${NINEFOLD_WEB_CACHE}: run bash scripts/web-deps.sh")
endif()
add_custom_command(TARGET ninefold_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/recast
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${nf_web_recast}/recast-navigation.wasm.js
    ${nf_web_recast}/recast-navigation.wasm.wasm ${nf_web_recast}/../LICENSE ${CMAKE_BINARY_DIR}/recast/
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/frontend/web/navigation.js ${CMAKE_BINARY_DIR}/
  VERBATIM)

# emscripten's JS optimiser needs Debian's acorn, which node finds only on NODE_PATH.
set_property(TARGET ninefold_web PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")
