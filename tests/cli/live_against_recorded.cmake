# This machine live against its own recording: --save-snapshot T, then --snapshot T gives the same
# --cpu listing for every processor apart from the measured speed, the same --smbios-list, and the
# same --json apart from where the facts came from and the processor's measured speed.
#   cmake -DTOOL=... -DWORK=dir -P live_against_recorded.cmake
file(REMOVE_RECURSE "${WORK}")
include("${CMAKE_CURRENT_LIST_DIR}/run_tool.cmake")

# The clock is measured on each run: the raw and normalised figures and the rating they pick.
function(without_speed out text)
  string(REGEX REPLACE "\n  Speed: [^\n]*" "\n  Speed: #" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

run_tool(live_report --raw --save-snapshot "${WORK}/t")
run_tool(all --cpu --snapshot "${WORK}/t")
string(REGEX MATCH "^Processors: ([0-9]+)\n" head "${all}")
set(count "${CMAKE_MATCH_1}")
if(NOT count)
  message(FATAL_ERROR "the recorded --cpu listing names no processor count:\n${all}")
endif()
if(count GREATER 32)
  set(count 32)  # the listing covers the processors the identification can pin
endif()
math(EXPR last "${count} - 1")
foreach(n RANGE ${last})
  run_tool(live --cpu=${n})
  run_tool(recorded --cpu=${n} --snapshot "${WORK}/t")
  without_speed(live "${live}")
  without_speed(recorded "${recorded}")
  if(NOT live STREQUAL recorded)
    message(FATAL_ERROR "--cpu=${n}: the recorded listing differs from the live one\nlive:\n${live}\nrecorded:\n${recorded}")
  endif()
endforeach()

# Without root the live table is made of the identity files, and so is the recording.
execute_process(COMMAND "${TOOL}" --smbios-list RESULT_VARIABLE live_rc OUTPUT_VARIABLE live ERROR_QUIET)
execute_process(COMMAND "${TOOL}" --smbios-list --snapshot "${WORK}/t" RESULT_VARIABLE recorded_rc
                OUTPUT_VARIABLE recorded ERROR_QUIET)
if(NOT live_rc EQUAL recorded_rc OR NOT live STREQUAL recorded)
  message(FATAL_ERROR "--smbios-list: live (exit ${live_rc}) and recorded (exit ${recorded_rc}) differ\n${live}\n--\n${recorded}")
endif()
# The facts as JSON: only the source members and the processor speed (measured where the kernel
# states no nominal clock) may differ.
function(comparable_json out text)
  string(REGEX REPLACE "\n  \"source\": [^\n]*" "" text "${text}")
  string(REGEX REPLACE "\n  \"snapshot\": [^\n]*" "" text "${text}")
  string(REGEX REPLACE "(\"processors\": {[^{}]*\"speed_mhz\": )[0-9]+" "\\1#" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
run_tool(live_json --json)
run_tool(recorded_json --json --snapshot "${WORK}/t")
if(NOT live_json MATCHES "\"source\": \"live\"" OR NOT recorded_json MATCHES "\"source\": \"snapshot\"")
  message(FATAL_ERROR "--json: the source members are not what the runs were\n${live_json}\n--\n${recorded_json}")
endif()
comparable_json(live_json "${live_json}")
comparable_json(recorded_json "${recorded_json}")
if(NOT live_json STREQUAL recorded_json)
  message(FATAL_ERROR "--json: the recorded facts differ from the live ones\nlive:\n${live_json}\nrecorded:\n${recorded_json}")
endif()
file(REMOVE_RECURSE "${WORK}")
