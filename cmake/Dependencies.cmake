# Every dependency is a Debian package (scripts/install-deps.sh); nothing is downloaded here.
if(NINEFOLD_WEB)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(glm REQUIRED CONFIG)
find_package(spdlog REQUIRED CONFIG)
find_package(fmt REQUIRED CONFIG)
find_package(nlohmann_json 3 REQUIRED CONFIG)
find_package(SQLite3 REQUIRED)

# Bullet's own CMake config uses relative paths on Debian; pkg-config works.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

# Recast/Detour ships neither a CMake config nor a .pc file.
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
  find_library(RECAST_${lib}_LIBRARY NAMES ${lib} REQUIRED)
  add_library(Recast::${lib} UNKNOWN IMPORTED)
  set_target_properties(Recast::${lib} PROPERTIES
    IMPORTED_LOCATION "${RECAST_${lib}_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${RECAST_INCLUDE_DIR}")
endforeach()


# The remote configuration's HTTP client (sdk/remoteconfig/http_get.cpp, a module of its own).
find_package(CURL REQUIRED)

# The tests' own http servers. Debian's cpp-httplib is a compiled library (libcpp-httplib.so)
# built with TLS, zlib and brotli, and its class layout depends on the CPPHTTPLIB_* defines
# of its .pc file: take the library and the defines from pkg-config, never the bare header.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(httplib INTERFACE)
target_link_libraries(httplib INTERFACE PkgConfig::HTTPLIB Threads::Threads)

if(NINEFOLD_WINDOW)
  find_package(SDL2 REQUIRED CONFIG)
  pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
  # Debian's libstb.so already holds the implementations: never define STB_*_IMPLEMENTATION.
  pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
  set(NINEFOLD_FONT_TTF /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${NINEFOLD_FONT_TTF})
    message(FATAL_ERROR "${NINEFOLD_FONT_TTF} is missing: run scripts/install-deps.sh (fonts-dejavu-core)")
  endif()
endif()

if(NINEFOLD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(NINEFOLD_BENCH)
  find_package(benchmark REQUIRED CONFIG)
endif()
