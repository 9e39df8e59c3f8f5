# CPack pre-build script of the Debian package: files that belong to the package alone, never to
# `cmake --install` under another prefix (lintian reads its overrides from /usr/share/lintian only).
set(overrides "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides")
file(MAKE_DIRECTORY "${overrides}")
file(COPY_FILE "${CPACK_BW_LINTIAN_OVERRIDES}" "${overrides}/brindlewox")
file(CHMOD "${overrides}/brindlewox" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
