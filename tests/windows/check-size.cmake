# A shipped program within its size budget: what users download, and a sign that something pulled
# in a part of the C++ library the program does not use.
#   cmake -DPROGRAM=brindlewox.exe -DLIMIT_KIB=600 -P check-size.cmake
file(SIZE "${PROGRAM}" bytes)
math(EXPR limit "${LIMIT_KIB} * 1024")
get_filename_component(name "${PROGRAM}" NAME)
if(bytes GREATER limit)
  message(FATAL_ERROR "${name}: ${bytes} bytes, more than its budget of ${LIMIT_KIB} KiB (${limit} bytes)")
endif()
message(STATUS "${name}: ${bytes} bytes, within ${LIMIT_KIB} KiB")
