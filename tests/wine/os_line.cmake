# The live report's operating-system line under each Windows version setting of Wine, worked out by
# hand from what Wine answers in a 64-bit prefix (architecture 9, metrics 86 to 89 zero):
#   winxp   5.1.2600 "Service Pack 3", workstation, suite 0x100
#   win2003 5.2.3790 "Service Pack 2", server, suite 0x100: Standard x64
#   vista   6.0.6002 "Service Pack 2"; win7 6.1.7601 "Service Pack 1"; win8, win81, win10 6.2.9200
#           with no pack, and a "ver" line without brackets, so Version stays the record's 6.2.9200.
#   From vista on the name is the prefix's ProductName, "Microsoft Windows 7" in every prefix made
#   from the default one (the version setting does not rewrite it), then " 64-bit".
set(bw_os_versions winxp win2003 vista win7 win8 win81 win10)
set(bw_os_lines
    "Microsoft Windows XP Professional 5.1.2600 Service Pack 3"
    "Microsoft Windows Server 2003 Standard x64 5.2.3790 Service Pack 2"
    "Microsoft Windows 7 64-bit 6.0.6002 Service Pack 2"
    "Microsoft Windows 7 64-bit 6.1.7601 Service Pack 1"
    "Microsoft Windows 7 64-bit 6.2.9200"
    "Microsoft Windows 7 64-bit 6.2.9200"
    "Microsoft Windows 7 64-bit 6.2.9200")
foreach(version line IN ZIP_LISTS bw_os_versions bw_os_lines)
  bw_add_wine_test(NAME wine_os_line_${version} WINDOWS_VERSION ${version} SHELL TIMEOUT 300
                   COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/check-os-line $<TARGET_FILE:brindlewox-cli> "${line}")
  # One version setting at a time.
  set_tests_properties(wine_os_line_${version} PROPERTIES RESOURCE_LOCK wine-os-version)
endforeach()
