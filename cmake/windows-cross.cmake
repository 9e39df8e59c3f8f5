# Settings of the MinGW-w64 cross build that are not the toolchain's own.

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

