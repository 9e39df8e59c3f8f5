# Windows tests under Wine.
#
#   bw_add_wine_test(NAME name
#                    [WINDOWS_VERSION winxp|win98|win2003|vista|win7|win8|win81|win10]
#                    [LANG ru_RU.UTF-8]
#                    [LC_CTYPE en_US.UTF-8]  # with LANG: the code pages from this locale, LC_ALL unset
#                    [DESKTOP]            # uses windows, the clipboard or the single-instance marker
#                    [SHELL]              # COMMAND is a host command (script) run inside the session
#                    [TIMEOUT seconds]
#                    COMMAND target-or-program [args...])
#
# Every test runs through tests/wine/wine-run in the build tree's Wine session (one virtual X
# display, prefixes under <build>/wine, set up once by the fixture "wine"). A WINDOWS_VERSION test
# runs in a prefix of that version of its own, so it never races with tests of other versions.
# DESKTOP tests share one clipboard and one window list, so they take the lock "wine-desktop" and
# run one at a time. A target name as the first COMMAND word stands for its executable.
# From a shell: tests/wine/wine-run --state build/windows/wine --version winxp prog.exe args

set(BW_WINE_RUN "${PROJECT_SOURCE_DIR}/tests/wine/wine-run")
set(BW_WINE_STATE "${CMAKE_BINARY_DIR}/wine")

function(bw_add_wine_fixture)
  if(TEST wine_session_setup)
    return()
  endif()
  add_test(NAME wine_session_setup COMMAND ${BW_WINE_RUN} --state ${BW_WINE_STATE} --setup)
  set_tests_properties(wine_session_setup PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  add_test(NAME wine_session_cleanup COMMAND ${BW_WINE_RUN} --state ${BW_WINE_STATE} --cleanup)
  set_tests_properties(wine_session_cleanup PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
endfunction()

function(bw_add_wine_test)
  cmake_parse_arguments(arg "DESKTOP;SHELL" "NAME;WINDOWS_VERSION;LANG;LC_CTYPE;TIMEOUT" "COMMAND" ${ARGN})
  if(NOT arg_NAME OR NOT arg_COMMAND)
    message(FATAL_ERROR "bw_add_wine_test needs NAME and COMMAND")
  endif()
  bw_add_wine_fixture()
  set(run ${BW_WINE_RUN} --state ${BW_WINE_STATE})
  if(arg_WINDOWS_VERSION)
    list(APPEND run --version ${arg_WINDOWS_VERSION})
  endif()
  if(arg_LANG)
    list(APPEND run --lang ${arg_LANG})
  endif()
  if(arg_LC_CTYPE)
    list(APPEND run --lc-ctype ${arg_LC_CTYPE})
  endif()
  if(arg_SHELL)
    list(APPEND run --shell)
  endif()
  list(POP_FRONT arg_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${arg_NAME} COMMAND ${run} -- ${program} ${arg_COMMAND})
  set(timeout 120)
  if(arg_TIMEOUT)
    set(timeout ${arg_TIMEOUT})
  endif()
  set_tests_properties(${arg_NAME} PROPERTIES FIXTURES_REQUIRED wine TIMEOUT ${timeout}
                       LABELS wine)
  if(arg_DESKTOP)
    set_tests_properties(${arg_NAME} PROPERTIES RESOURCE_LOCK wine-desktop)
  endif()
endfunction()
