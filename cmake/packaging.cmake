# What a user gets: install rules and the packages.
#   Linux:   cmake --install puts the console tool in bin/, its man page in share/man/man1/, the
#            changelog, licence, schema and fact file in share/doc/brindlewox/, the bash completion
#            under share/; cpack -G DEB builds brindlewox_<version>_<arch>.deb, which also holds the
#            lintian override.
#   Windows: cpack -G ZIP builds brindlewox-<version>-win32.zip with both programs, a read-me in
#            CR LF text and the licence.
# The programs are stripped at link time (Release), before the Windows checksum stamp, so CPack
# must not strip them again.
if(NOT BRINDLEWOX_BUILD_PRODUCTS)
  return()
endif()

set(CPACK_PACKAGE_NAME brindlewox)
set(CPACK_PACKAGE_VENDOR "${BRINDLEWOX_PUBLISHER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Brindlewox reads the machine (SMBIOS firmware tables, processor identification,
memory, display, disks, battery, BIOS and operating-system version) and prints
a short plain-text report in English or Russian. It can also record the machine
into a snapshot directory and compose the report from a recorded machine later,
on any computer.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES OFF)
set(package_dir "${CMAKE_BINARY_DIR}/package")

if(WIN32)
  # Plain text for Notepad on every Windows: CR LF line ends, the version filled in.
  configure_file(${PROJECT_SOURCE_DIR}/docs/README-windows.txt.in ${package_dir}/README.txt
                 @ONLY NEWLINE_STYLE CRLF)
  configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${package_dir}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS brindlewox brindlewox-cli RUNTIME DESTINATION .)
  install(FILES ${package_dir}/README.txt ${package_dir}/LICENSE.txt DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "brindlewox-${PROJECT_VERSION}-win32")
else()
  include(GNUInstallDirs)
  find_program(BW_GZIP gzip REQUIRED)
  # The man page with the version filled in; installed compressed, as Debian keeps man pages.
  configure_file(${PROJECT_SOURCE_DIR}/docs/brindlewox.1 ${package_dir}/brindlewox.1 @ONLY)

  # bw_install_prefixed(SOURCE DESTINATION GZIP|PLAIN PERMISSION...) — SOURCE names the package's
  # paths; installed with them rewritten for the prefix of the install (cmake/install-prefixed.cmake).
  function(bw_install_prefixed source destination compress)
    get_filename_component(name "${source}" NAME)
    set(gzip "")
    if(compress STREQUAL GZIP)
      set(gzip "${BW_GZIP}")
    endif()
    install(CODE "
      set(BW_SOURCE \"${source}\")
      set(BW_STAGED \"${package_dir}/installed/${name}\")
      set(BW_DESTINATION \"${destination}\")
      set(BW_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
      set(BW_DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")
      set(BW_GZIP \"${gzip}\")
      set(BW_PERMISSIONS ${ARGN})
      include(\"${PROJECT_SOURCE_DIR}/cmake/install-prefixed.cmake\")")
  endfunction()

  # The changelog as Debian keeps a native package's, compressed; its newest entry is the version
  # built, so a version raised without an entry stops the configuration here.
  set(changelog_source ${PROJECT_SOURCE_DIR}/packaging/changelog)
  file(STRINGS ${changelog_source} changelog_head LIMIT_COUNT 1)
  string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
  if(NOT changelog_head MATCHES "^brindlewox \\(${version_pattern}\\) ")
    message(FATAL_ERROR "packaging/changelog: the newest entry is '${changelog_head}', not version ${PROJECT_VERSION}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog_source})
  set(changelog ${package_dir}/changelog.gz)
  add_custom_command(OUTPUT ${changelog}
    COMMAND sh -c "'${BW_GZIP}' -9nc \"$1\" > \"$2\"" sh ${changelog_source} ${changelog}
    DEPENDS ${changelog_source}
    COMMENT "Compressing the changelog" VERBATIM)
  add_custom_target(bw_changelog ALL DEPENDS ${changelog})

  install(TARGETS brindlewox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  bw_install_prefixed(${package_dir}/brindlewox.1 ${CMAKE_INSTALL_MANDIR}/man1 GZIP
                      OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)
  install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/bash-completion
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME brindlewox)
  # The schema of --json, and the Ansible local-facts script the operator copies to /etc/ansible/facts.d/.
  install(FILES ${PROJECT_SOURCE_DIR}/docs/report.schema.json DESTINATION ${CMAKE_INSTALL_DOCDIR})
  bw_install_prefixed(${PROJECT_SOURCE_DIR}/contrib/ansible/brindlewox.fact ${CMAKE_INSTALL_DOCDIR}/examples PLAIN
                      OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BRINDLEWOX_PUBLISHER} <developers@brindlewox.example>")
  set(CPACK_DEBIAN_PACKAGE_SECTION admin)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
  # Dependencies as dpkg-shlibdeps finds them in the binary (none for the static build).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # The video adapter's name comes from the PCI id database; --copy needs a clipboard program.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "pci.ids")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wl-clipboard | xclip | xsel")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  # Why the program is static, for lintian: in the package only.
  set(CPACK_BW_LINTIAN_OVERRIDES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides)
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb-only-files.cmake)
endif()

include(CPack)
