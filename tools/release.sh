#!/bin/bash
# Builds the release packages from this tree and checks them:
#   build/linux/brindlewox_<version>_<arch>.deb    the console tool and its man page (linux preset)
#   build/windows/brindlewox-<version>-win32.zip   brindlewox.exe, brindlewox-cli.exe, read-me, licence
#                                                  (windows preset)
# Installs what is missing (as root). Progress on standard error, build output in build/logs; the
# two package paths on standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/setup.sh
jobs="$(nproc)"

bw_ensure_packages cmake make g++ nlohmann-json3-dev mingw-w64 dpkg-dev file unzip groff-base

release_build() {  # release_build PRESET
    bw_say "building the $1 release (log: build/logs/release-$1.log)"
    bw_quiet "build/logs/release-$1-configure.log" cmake --preset "$1"
    bw_quiet "build/logs/release-$1.log" cmake --build --preset "$1" -j"$jobs"
}
release_build linux
release_build windows

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/linux/CMakeCache.txt)"
deb="build/linux/brindlewox_${version}_$(dpkg --print-architecture).deb"
zip="build/windows/brindlewox-$version-win32.zip"
rm -f "$deb" "$zip"
bw_say "packaging (log: build/logs/release-cpack.log)"
bw_quiet build/logs/release-cpack.log bash -c "(cd build/linux && cpack -G DEB) && (cd build/windows && cpack -G ZIP)"

bw_say "checking the packages"
tests/release/check-package deb - "$deb" "$version"
tests/release/check-package zip - "$zip" "$version" build/windows/src/app/brindlewox.exe \
    build/windows/src/app/brindlewox-cli.exe
echo "$deb"
echo "$zip"
