# The browser build's libraries: built for wasm by scripts/web-deps.sh into a cache
# outside the source tree (NINEFOLD_WEB_CACHE), never the host's /usr/include.
set(NINEFOLD_WEB_CACHE "$ENV{HOME}/.cache/ninefold-web" CACHE PATH "scripts/web-deps.sh's cache")
set(NF_WEB_PREFIX ${NINEFOLD_WEB_CACHE}/prefix)
if(NOT EXISTS ${NF_WEB_PREFIX}/lib/libBulletDynamics.a OR NOT EXISTS ${NF_WEB_PREFIX}/lib/libsqlite3.a)
  message(FATAL_ERROR "The wasm libraries are missing from ${NF_WEB_PREFIX}: run bash scripts/web-deps.sh")
endif()

# Threads: the analytics writer and the ad network's worker are real threads in the page
# too (wasm threads on SharedArrayBuffer; the server sends the isolation headers).
# Exceptions: options and scripts report errors by throwing, so catching must work.
# emscripten's JS-based catching costs a JS trampoline per call that may throw, but wasm's
# own exceptions (-fwasm-exceptions) with threads, in this emscripten, catch every
# exception as catch (...) and never by its type.
# Coroutines hand over to each other by tail calls (wasm tail-call, in Chromium since 112).
add_compile_options(-pthread -fexceptions -mtail-call -Wno-deprecated-experimental-coroutine
  "SHELL:-include ${PROJECT_SOURCE_DIR}/frontend/web/include/nf_web_from_chars.h")
add_link_options(-pthread -fexceptions -mtail-call)

add_library(Threads::Threads INTERFACE IMPORTED)
# Stand-ins for what emscripten lacks or names differently (<coroutine>, epoxy).
include_directories(SYSTEM ${PROJECT_SOURCE_DIR}/frontend/web/include)

add_library(nf_web_headers INTERFACE)
target_include_directories(nf_web_headers SYSTEM INTERFACE ${NF_WEB_PREFIX}/include)

add_library(glm::glm ALIAS nf_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS nf_web_headers)
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE ${NF_WEB_PREFIX}/include/stb)

add_library(fmt::fmt INTERFACE IMPORTED)
target_link_libraries(fmt::fmt INTERFACE nf_web_headers)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
add_library(spdlog::spdlog INTERFACE IMPORTED)
target_link_libraries(spdlog::spdlog INTERFACE fmt::fmt)
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_FMT_EXTERNAL)

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${NF_WEB_PREFIX}/lib/libsqlite3.a
  INTERFACE_LINK_LIBRARIES nf_web_headers)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE ${NF_WEB_PREFIX}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE
  ${NF_WEB_PREFIX}/lib/libBulletDynamics.a ${NF_WEB_PREFIX}/lib/libBulletCollision.a
  ${NF_WEB_PREFIX}/lib/libLinearMath.a)

# Recast/Detour is the npm registry's wasm module, loaded by the page: cmake/Web.cmake swaps in
# the navigation backend that drives it.
foreach(lib Recast Detour DetourCrowd)
  add_library(Recast::${lib} INTERFACE IMPORTED)
endforeach()
