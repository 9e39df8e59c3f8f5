# Run by `cmake --install` (and CPack's staging): installs one file that names installed paths, with
# the package's own paths in it (/usr/bin/brindlewox, /usr/share/doc/brindlewox) rewritten for the
# prefix actually installed to. Set by the caller: BW_SOURCE, BW_STAGED (a path in the build tree),
# BW_DESTINATION (relative to the prefix), BW_BINDIR, BW_DOCDIR (relative), BW_GZIP (empty: no
# compression), BW_PERMISSIONS.
file(READ "${BW_SOURCE}" text)
string(REPLACE "/usr/bin/brindlewox" "${CMAKE_INSTALL_PREFIX}/${BW_BINDIR}/brindlewox" text "${text}")
string(REPLACE "/usr/share/doc/brindlewox" "${CMAKE_INSTALL_PREFIX}/${BW_DOCDIR}" text "${text}")
get_filename_component(staged_dir "${BW_STAGED}" DIRECTORY)
file(MAKE_DIRECTORY "${staged_dir}")
file(WRITE "${BW_STAGED}" "${text}")
set(installed "${BW_STAGED}")
if(BW_GZIP)
  set(installed "${BW_STAGED}.gz")
  execute_process(COMMAND "${BW_GZIP}" -9nc "${BW_STAGED}" OUTPUT_FILE "${installed}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${BW_STAGED}")
  endif()
endif()
file(INSTALL "${installed}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${BW_DESTINATION}" FILE_PERMISSIONS ${BW_PERMISSIONS})
