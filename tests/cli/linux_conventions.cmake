# The Linux tool keeps Linux's conventions: the report language follows the messages locale (LC_ALL,
# then LC_MESSAGES, then LANG; an empty variable is skipped), --copy hands the clipboard LF line ends,
# and --raw to a terminal carries no control sequence.
#   cmake -DTOOL=... -DGOLDEN=tests/data/golden -DWORK=dir -P linux_conventions.cmake
cmake_policy(SET CMP0007 NEW)  # empty list elements stand for empty variables
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bin")
include("${CMAKE_CURRENT_LIST_DIR}/run_tool.cmake")

set(label_en "^COMPUTER ")
set(label_ru "^КОМПЬЮТЕР ")
# LC_ALL, LC_MESSAGES, LANG (a lone "-" leaves the variable out), then the language expected.
# LC_CTYPE names the other language each time: it decides characters, not the language.
set(cases
  "ru_RU.UTF-8|en_US.UTF-8|en_US.UTF-8|ru"
  "|ru_RU.UTF-8|en_US.UTF-8|ru"
  "-|-|ru_RU.UTF-8|ru"
  "C|ru_RU.UTF-8|ru_RU.UTF-8|en"
  "-|en_US.UTF-8|ru_RU.UTF-8|en"
  "||ru_RU.UTF-8|ru"
  # Any Russian locale, whatever its territory.
  "-|ru_UA.UTF-8|en_US.UTF-8|ru"
  "-|-|ru|ru")
foreach(shown IN LISTS cases)
  string(REPLACE "|" ";" case "${shown}")
  list(GET case 0 lc_all)
  list(GET case 1 lc_messages)
  list(GET case 2 lang)
  list(GET case 3 want)
  set(env --unset=LC_ALL --unset=LC_MESSAGES --unset=LANG)
  foreach(var lc_all lc_messages lang)
    string(TOUPPER "${var}" name)
    if(NOT "${${var}}" STREQUAL "-")
      list(APPEND env "${name}=${${var}}")
    endif()
  endforeach()
  if(want STREQUAL "ru")
    list(APPEND env LC_CTYPE=en_US.UTF-8)
  else()
    list(APPEND env LC_CTYPE=ru_RU.UTF-8)
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} "${TOOL}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "LC_ALL|LC_MESSAGES|LANG ${shown}: exit ${rc}: ${err}")
  endif()
  if(NOT out MATCHES "${label_${want}}")
    message(FATAL_ERROR "LC_ALL|LC_MESSAGES|LANG ${shown}: not the ${want} report:\n${out}")
  endif()
endforeach()
# --help states the rule the cases hold: the variables in the order read, any ru locale, a bare one too.
execute_process(COMMAND "${TOOL}" --help OUTPUT_VARIABLE help)
string(REGEX REPLACE "\n +" " " help "${help}")  # the rule's lines joined
foreach(words "the first of LC_ALL, LC_MESSAGES and LANG" "any ru: ru_RU, ru_UA" "bare ru")
  string(FIND "${help}" "${words}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "--help does not say '${words}':\n${help}")
  endif()
endforeach()

# --copy through a stand-in clipboard program that keeps what it is given.
file(WRITE "${WORK}/bin/xclip" "#!/bin/sh\ncat > \"${WORK}/clipboard\"\n")
file(CHMOD "${WORK}/bin/xclip" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
foreach(lang en ru)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY DISPLAY=:99 "PATH=${WORK}/bin:$ENV{PATH}"
                          "${TOOL}" --snapshot "${GOLDEN}/notebook" --lang ${lang} --copy
                  RESULT_VARIABLE rc OUTPUT_VARIABLE shown ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK}/clipboard")
    message(FATAL_ERROR "--copy --lang ${lang}: exit ${rc}, nothing copied: ${err}")
  endif()
  # Read as hexadecimal: a text read drops carriage returns.
  file(READ "${WORK}/clipboard" copied_hex HEX)
  file(READ "${WORK}/clipboard" copied)
  file(REMOVE "${WORK}/clipboard")
  if(copied_hex MATCHES "^(..)*0d")
    message(FATAL_ERROR "--copy --lang ${lang}: the clipboard got CR line ends")
  endif()
  # The terminal is given the same UTF-8 text with one line break added at the end.
  if(NOT "${copied}\n" STREQUAL "${shown}" OR NOT copied MATCHES "\n")
    message(FATAL_ERROR "--copy --lang ${lang}: the clipboard holds\n${copied}\nthe terminal shows\n${shown}")
  endif()
endforeach()

# --raw to a terminal keeps the code page's bytes and CR LF but no control sequence of the machine's
# texts (a window title set, the screen cleared); redirected, the bytes are as they came.
file(MAKE_DIRECTORY "${WORK}/escapes")
file(WRITE "${WORK}/escapes/machine.json"
     "{\"format\": \"brindlewox-snapshot\", \"version\": 1, \"computer_name\": \"PC\\u001b]0;owned\\u0007\\u001b[2J\"}\n")
execute_process(COMMAND script -qec "'${TOOL}' --raw --snapshot '${WORK}/escapes'" /dev/null
                RESULT_VARIABLE rc OUTPUT_VARIABLE shown)
string(ASCII 27 esc)
string(FIND "${shown}" "${esc}" at)
if(NOT rc EQUAL 0 OR NOT at EQUAL -1 OR NOT shown MATCHES "COMPUTER PC\\?]0;owned\\?\\?\\[2J")
  message(FATAL_ERROR "--raw to a terminal: exit ${rc}, shown '${shown}'")
endif()
run_tool(piped --raw --snapshot "${WORK}/escapes")
string(FIND "${piped}" "${esc}]0;owned" at)
if(at EQUAL -1)
  message(FATAL_ERROR "--raw to a pipe changed the bytes: '${piped}'")
endif()
file(REMOVE_RECURSE "${WORK}")
