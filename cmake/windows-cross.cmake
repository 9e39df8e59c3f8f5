# Settings of the MinGW-w64 cross build that are not the toolchain's own.

# Version resources of the programs (windres).
enable_language(RC)

# Release programs optimised for size: they are fetched and run once, and their own work takes
# milliseconds either way. Stripped, with unused sections dropped, brindlewox.exe measured 456 KiB
# at -Os, 599 KiB at -O2 and 703 KiB at CMake's -O3 (brindlewox-cli.exe 656, 939, 1094 KiB).
# The option comes after CMAKE_CXX_FLAGS_RELEASE on the command line, so it is the one that counts.
# (Not in the posix-thread test build: GCC 12 takes some of the tests' optional strings for unset
# at -Os, and there the size does not matter.)
if(BRINDLEWOX_BUILD_PRODUCTS)
  add_compile_options("$<$<CONFIG:Release>:-Os>")
endif()

# nlohmann-json is header-only; reach it through a directory holding only a `nlohmann` link, so
# the host's /usr/include (whose C headers would shadow MinGW's) never joins the include path.
if(NOT BRINDLEWOX_JSON_INCLUDE AND EXISTS /usr/include/nlohmann/json.hpp)
  set(json_dir "${CMAKE_BINARY_DIR}/json-include")
  file(MAKE_DIRECTORY "${json_dir}")
  file(CREATE_LINK /usr/include/nlohmann "${json_dir}/nlohmann" SYMBOLIC)
  set(BRINDLEWOX_JSON_INCLUDE "${json_dir}" CACHE PATH "Directory holding the nlohmann headers" FORCE)
endif()

# Wine tests: bw_add_wine_test() and friends.
include(${CMAKE_CURRENT_LIST_DIR}/wine-tests.cmake)

