# --save-snapshot then --snapshot gives the same report bytes with --raw (in both languages); a
# snapshot saved from a snapshot replays to the same bytes again.
file(REMOVE_RECURSE "${WORK}")

include("${CMAKE_CURRENT_LIST_DIR}/run_tool.cmake")

# The measured clock speed of the live machine may differ from the replayed one by a snap step.
function(without_speeds out text)
  string(REGEX REPLACE "[0-9][0-9.,]* (MHz|GHz)" "# \\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(label_en "COMPUTER ")
set(label_ru "КОМПЬЮТЕР ")
foreach(lang en ru)
  run_tool(live --lang ${lang} --raw --save-snapshot "${WORK}/live")
  run_tool(replayed --lang ${lang} --raw --snapshot "${WORK}/live")
  if(NOT live STREQUAL replayed)
    without_speeds(live_cmp "${live}")
    without_speeds(replayed_cmp "${replayed}")
    if(NOT live_cmp STREQUAL replayed_cmp)
      message(FATAL_ERROR "--lang ${lang}: the replayed report differs from the live one\nlive:\n${live}\nreplayed:\n${replayed}")
    endif()
  endif()
  # Shown on the terminal (UTF-8), the report starts with the computer label of its language.
  run_tool(shown --lang ${lang} --snapshot "${WORK}/live")
  if(NOT shown MATCHES "^${label_${lang}}")
    message(FATAL_ERROR "--lang ${lang}: no computer line at the start:\n${shown}")
  endif()

  run_tool(again --lang ${lang} --raw --snapshot "${WORK}/live" --save-snapshot "${WORK}/copy")
  run_tool(copy --lang ${lang} --raw --snapshot "${WORK}/copy")
  if(NOT again STREQUAL copy)
    message(FATAL_ERROR "--lang ${lang}: a snapshot of a snapshot composes differently")
  endif()
endforeach()

# The clock rate is measured again on the replayed machine's simulated clock.
file(READ "${WORK}/live/machine.json" first)
file(READ "${WORK}/copy/machine.json" second)
string(REGEX REPLACE "\"clock_mhz\": [-+.0-9eE]+" "\"clock_mhz\": #" first "${first}")
string(REGEX REPLACE "\"clock_mhz\": [-+.0-9eE]+" "\"clock_mhz\": #" second "${second}")
if(NOT first STREQUAL second)
  message(FATAL_ERROR "re-saving a snapshot changed machine.json")
endif()
file(REMOVE_RECURSE "${WORK}")
