# The console tool composes every golden machine to the kept bytes: each machine of
# tests/data/golden is assembled into a snapshot directory (machine.json and the corpus files its
# source.txt names) and run with --snapshot DIR --raw in both languages.
#   cmake -DTOOL=... -DGOLDEN=tests/data/golden -DCORPUS=../shared/corpus -DWORK=dir [-DRUNNER=wine] -P golden_reports.cmake
file(REMOVE_RECURSE "${WORK}")
file(GLOB machines LIST_DIRECTORIES true RELATIVE "${GOLDEN}" "${GOLDEN}/*")
set(failures "")
foreach(name IN LISTS machines)
  if(NOT IS_DIRECTORY "${GOLDEN}/${name}")
    continue()
  endif()
  set(dir "${WORK}/${name}")
  file(MAKE_DIRECTORY "${dir}")
  file(COPY "${GOLDEN}/${name}/machine.json" DESTINATION "${dir}")
  file(STRINGS "${GOLDEN}/${name}/source.txt" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(smbios\\.bin|cpuid\\.txt) +(.+)$")
      file(COPY_FILE "${CORPUS}/${CMAKE_MATCH_2}" "${dir}/${CMAKE_MATCH_1}")
    endif()
  endforeach()
  foreach(lang en ru)
    # Files, not pipes: Wine's background processes would hold a pipe open after the tool ends.
    execute_process(COMMAND ${RUNNER} "${TOOL}" --snapshot "${dir}" --raw --lang ${lang}
                    INPUT_FILE /dev/null RESULT_VARIABLE rc OUTPUT_FILE "${WORK}/${name}-${lang}.txt"
                    ERROR_FILE "${WORK}/stderr.txt")
    if(NOT rc EQUAL 0)
      file(READ "${WORK}/stderr.txt" err)
      string(APPEND failures "${name} ${lang}: exit ${rc}: ${err}\n")
      continue()
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files
                            "${WORK}/${name}-${lang}.txt" "${GOLDEN}/${name}/report-${lang}.txt"
                    RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
      string(APPEND failures "${name} ${lang}: differs from report-${lang}.txt (see ${WORK}/${name}-${lang}.txt)\n")
    endif()
  endforeach()
endforeach()
# A snapshot saved while a listing prints holds the whole machine, not only what the listing reads:
# it composes the kept report.
foreach(listing --cpu --smbios-list)
  set(saved "${WORK}/saved${listing}")
  execute_process(COMMAND ${RUNNER} "${TOOL}" --snapshot "${WORK}/desktop" ${listing} --save-snapshot "${saved}"
                  INPUT_FILE /dev/null RESULT_VARIABLE rc OUTPUT_FILE "${WORK}/listing.txt" ERROR_FILE "${WORK}/stderr.txt")
  if(rc EQUAL 0)
    execute_process(COMMAND ${RUNNER} "${TOOL}" --snapshot "${saved}" --raw --lang en
                    INPUT_FILE /dev/null RESULT_VARIABLE rc OUTPUT_FILE "${saved}.txt" ERROR_FILE "${WORK}/stderr.txt")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${saved}.txt" "${GOLDEN}/desktop/report-en.txt"
                  RESULT_VARIABLE same)
  if(NOT rc EQUAL 0 OR NOT same EQUAL 0)
    file(READ "${WORK}/stderr.txt" err)
    string(APPEND failures "desktop saved with ${listing}: exit ${rc}, differs from report-en.txt (see ${saved}.txt): ${err}\n")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
file(REMOVE_RECURSE "${WORK}")
