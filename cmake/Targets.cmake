# Target helpers: one static library per layer, sources found by folder so a new file
# needs no edit here.

function(nf_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wno-missing-field-initializers)
  # GCC 12 flags coroutine frames compiled in one unity batch with a header-defined type
  # as having no linkage; the frames are local to the function and never shared.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

if(NINEFOLD_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(NINEFOLD_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(NINEFOLD_FUZZ)
  # Coverage for the fuzzer in every library; only the harnesses link its main.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Files kept out of unity batches: their file-local names (namespace aliases, helpers in
# an unnamed namespace) clash with a neighbour's when the two are compiled as one.
set(NF_NO_UNITY
  ads/advertisements.cpp
  scenes/kit/figure_clips.cpp
  scenes/kit/hair_set.cpp
  stages/fall/game_manager.cpp
  tests/engine/tween/tween_test.cpp
  tests/stages/redlight/detector_test.cpp
  tests/stages/redlight/player_lvl1_test.cpp)

function(nf_no_unity sources)
  foreach(src ${sources})
    foreach(skip ${NF_NO_UNITY})
      if(src MATCHES "/${skip}$")
        set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# Files built as their own loadable module on the desktop, never into a layer's library,
# and left out of the browser build, which links its own counterpart (NF_WEB_ONLY) instead.
set(NF_OWN_MODULE sdk/remoteconfig/http_get.cpp)
# Each navigation backend of engine/nav/ in its own build: Detour linked in natively, the
# page's wasm module (navigation.js) in the browser.
set(NF_NATIVE_ONLY engine/nav/navigation.cpp engine/nav/navigation_build.cpp engine/nav/navigation_crowd.cpp)
set(NF_WEB_ONLY engine/nav/navigation_web.cpp engine/nav/navigation_straight.cpp sdk/remoteconfig/http_get_web.cpp)

# nf_library(name folder...): a static library of every .cpp below the folders.
function(nf_library name)
  set(sources "")
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NINEFOLD_WEB)
    set(left_out ${NF_NATIVE_ONLY} ${NF_OWN_MODULE})
  else()
    set(left_out ${NF_OWN_MODULE} ${NF_WEB_ONLY})
  endif()
  foreach(file ${left_out})
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${file})
  endforeach()
  if(NOT sources)
    # An empty layer still links: the folders fill in as the game grows.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  nf_no_unity("${sources}")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  nf_warnings(${name})
  nf_precompile(${name})
endfunction()

# The headers nearly every file of ours includes, parsed once per target instead of once
# per file: most of a clean build's time went into re-reading them.
function(nf_precompile target)
  if(NINEFOLD_PCH)
    target_precompile_headers(${target} PRIVATE
      <algorithm> <functional> <memory> <string> <string_view> <vector> <optional>
      <glm/glm.hpp> <glm/gtc/quaternion.hpp> <fmt/format.h>)
  endif()
endfunction()

# nf_embed_file(target file symbol): a static library holding the file's bytes.
function(nf_embed_file target file symbol)
  set(out ${CMAKE_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${out} -DSYMBOL=${symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
    DEPENDS ${file} ${PROJECT_SOURCE_DIR}/cmake/embed_file.cmake
    COMMENT "Embedding ${file}")
  add_library(${target} STATIC ${out})
endfunction()

# nf_font_atlas(target ttf symbol): adds to the target the font's distance-field atlas,
# baked from `ttf` by tools/font_bake at build time (frontend/font_atlas.h), so a start
# reads it instead of rendering every glyph. Re-baked when the font, the tool or the atlas
# code changes; the game re-checks the font's key and bakes at start if it is stale.
function(nf_font_atlas target ttf symbol)
  if(NOT TARGET nf_font_bake)
    add_executable(nf_font_bake ${PROJECT_SOURCE_DIR}/tools/font_bake.cpp ${PROJECT_SOURCE_DIR}/frontend/font_atlas.cpp)
    target_include_directories(nf_font_bake PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(nf_font_bake PRIVATE glm::glm PkgConfig::STB Threads::Threads)
    nf_warnings(nf_font_bake)
  endif()
  set(out ${CMAKE_BINARY_DIR}/embedded/${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND nf_font_bake ${ttf} ${out} ${symbol}
    DEPENDS nf_font_bake ${ttf}
    COMMENT "Baking the font atlas from ${ttf}")
  target_sources(${target} PRIVATE ${out})
endfunction()

# nf_http_client(target): how the target reaches the HTTP client. The browser build links in
# its own (sdk/remoteconfig/http_get_web.cpp, the browser's XMLHttpRequest); the desktop
# builds libcurl's as a module next to the executables, loaded by the first http fetch
# (sdk/remoteconfig/http_get.h), so a run that never fetches over http never maps curl nor
# the TLS and compression libraries it pulls in.
function(nf_http_client target)
  if(NINEFOLD_WEB)
    target_compile_definitions(${target} PRIVATE NF_HTTP_LINKED)
    return()
  endif()
  if(NOT TARGET nf_http)
    add_library(nf_http MODULE ${PROJECT_SOURCE_DIR}/sdk/remoteconfig/http_get.cpp)
    target_include_directories(nf_http PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(nf_http PRIVATE CURL::libcurl)
    set_target_properties(nf_http PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
    nf_warnings(nf_http)
  endif()
  add_dependencies(${target} nf_http)
  target_link_libraries(${target} PUBLIC ${CMAKE_DL_LIBS})
  target_compile_definitions(${target} PRIVATE
    NF_HTTP_MODULE_PATH="$<TARGET_FILE:nf_http>" NF_HTTP_MODULE_NAME="$<TARGET_FILE_NAME:nf_http>")
endfunction()
