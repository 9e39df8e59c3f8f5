# Cross build for 32-bit Windows with MinGW-w64.
# BW_MINGW_THREADS picks the runtime's thread model: "win32" (default) for the shipped programs,
# whose imports must exist on old Windows; "posix" for test programs that need std::mutex and
# std::thread (GoogleTest), whose runtime needs newer Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(BW_MINGW_THREADS "win32" CACHE STRING "MinGW-w64 thread model: win32 or posix")
set_property(CACHE BW_MINGW_THREADS PROPERTY STRINGS win32 posix)

set(triple i686-w64-mingw32)
if(BW_MINGW_THREADS STREQUAL "posix")
  set(CMAKE_C_COMPILER ${triple}-gcc-posix)
  set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
else()
  set(CMAKE_C_COMPILER ${triple}-gcc-win32)
  set(CMAKE_CXX_COMPILER ${triple}-g++-win32)
endif()
set(CMAKE_RC_COMPILER ${triple}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Host package configs (nlohmann_json, GTest) would add /usr/include, whose C headers shadow MinGW's.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No runtime DLLs beside the system's own; load on Windows NT 4 / 9x era subsystem versions.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static -Wl,--major-subsystem-version,4,--minor-subsystem-version,0")

# Windows programs of the build run under Wine in a virtual X display, in a prefix of the build tree.
set(CMAKE_CROSSCOMPILING_EMULATOR
    "${CMAKE_CURRENT_LIST_DIR}/../tests/wine/wine-run;--state;${CMAKE_BINARY_DIR}/wine")
