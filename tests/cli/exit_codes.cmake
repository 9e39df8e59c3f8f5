# 0 done, 2 bad command line with one line on standard error, 1 any other failure naming what failed.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bad")
file(WRITE "${WORK}/bad/machine.json" "{\"user_lcid\": \"ru\"}")
file(MAKE_DIRECTORY "${WORK}/empty")
file(MAKE_DIRECTORY "${WORK}/no-registers")
file(WRITE "${WORK}/no-registers/cpuid.txt" "CPU #0\nCPUID 00000000: 0000000D-756E6547\n")
file(MAKE_DIRECTORY "${WORK}/forty")
file(WRITE "${WORK}/forty/cpuid.txt" "CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\n")
file(WRITE "${WORK}/forty/machine.json" "{\"processors\": {\"count\": 40, \"clock_mhz\": 1000}}")
file(MAKE_DIRECTORY "${WORK}/no-table")
file(WRITE "${WORK}/no-table/cpuid.txt" "CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\n")

function(expect code pattern)
  execute_process(COMMAND "${TOOL}" ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL code)
    message(FATAL_ERROR "brindlewox ${ARGN}: exit ${rc}, expected ${code}\n${out}${err}")
  endif()
  if(NOT err MATCHES "${pattern}")
    message(FATAL_ERROR "brindlewox ${ARGN}: stderr '${err}' does not match '${pattern}'")
  endif()
  if(code EQUAL 2)
    string(REGEX MATCHALL "\n" breaks "${err}")
    list(LENGTH breaks lines)
    if(NOT lines EQUAL 1)
      message(FATAL_ERROR "brindlewox ${ARGN}: usage errors take one line, got:\n${err}")
    endif()
  endif()
endfunction()

expect(0 "^$" --version)
expect(0 "^$" --help)
# --help fits a terminal of 80 columns (counted in bytes, so an en dash counts three).
execute_process(COMMAND "${TOOL}" --help OUTPUT_VARIABLE help)
string(REPLACE "\r" "" help "${help}")
string(REPLACE ";" "," help "${help}")  # a list separator, of the same width
string(REPLACE "\n" ";" help_lines "${help}")
foreach(line IN LISTS help_lines)
  string(LENGTH "${line}" width)
  if(width GREATER 80)
    message(FATAL_ERROR "--help: a line of ${width} columns: ${line}")
  endif()
endforeach()
# The synopsis names every option, -z with its short form; the list under it describes each, "--" too.
string(FIND "${help}" "\nPrints " synopsis_end)
string(SUBSTRING "${help}" 0 ${synopsis_end} synopsis)
foreach(item "--lang en|ru" "--snapshot DIR" "--save-snapshot DIR" "--raw" "--copy" "-z|--private" "--smbios-list"
             "--cpu[=N]" "--json" "--help" "--version")
  string(FIND "${synopsis}" "[${item}]" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "--help: the synopsis lacks [${item}]:\n${synopsis}")
  endif()
endforeach()
foreach(entry "--lang en|ru" "--snapshot DIR" "--save-snapshot DIR" "--raw" "--copy" "-z, --private" "--smbios-list"
              "--cpu" "--cpu=N" "--json" "-h, --help" "--version" "--")
  string(FIND "${help}" "\n  ${entry} " at)
  if(at EQUAL -1)
    message(FATAL_ERROR "--help describes no '${entry}':\n${help}")
  endif()
endforeach()
# "--" ends the options: what follows is an argument, which the tool takes none of.
expect(0 "^$" --version --)
expect(2 "unexpected argument '--raw'" -- --raw)
expect(2 "unexpected argument '-z'" --version -- -z)
expect(2 "unexpected argument '--'" --version -- --)
expect(2 "unknown option '--bogus'" --bogus)
expect(2 "unexpected argument 'extra'" extra)
expect(2 "--lang takes en or ru, not 'de'" --lang de)
expect(2 "option --lang needs a value" --lang)
expect(2 "option --raw takes no value" --raw=yes)
expect(2 "option --copy takes no value" --copy=)
expect(2 "option --lang is given twice" --lang en --lang=ru)
# One rule for every option, flags and short forms included.
expect(2 "option --raw is given twice" --raw --raw)
expect(2 "option --private is given twice" -z --private)
expect(2 "option --cpu is given twice" --cpu --cpu=0)
# A single dash reads like two: the option as written, in the same words.
expect(2 "^brindlewox: unknown option '-x' \\(see --help\\)\r?\n$" -x)
expect(2 "^brindlewox: unknown option '--bogus=1' \\(see --help\\)\r?\n$" --bogus=1)
expect(2 "unexpected argument '-'" -)
expect(2 "unexpected argument '3' \\(for processor 3 write --cpu=3\\)" --cpu 3)
expect(2 "^brindlewox: unexpected argument '3' \\(see --help\\)" --raw 3)
expect(2 "--cpu= needs a processor number after the '='" --cpu=)
expect(2 "--cpu=N takes a processor number, not '1x'" --cpu=1x)
expect(2 "--cpu=N takes a processor number, not '1234567890'" --cpu=1234567890)
expect(2 "--cpu and --smbios-list cannot be given together" --smbios-list --cpu=0)
expect(2 "--snapshot needs a directory" --snapshot=)
expect(1 "not a snapshot directory" --snapshot "${WORK}/absent")
# --json prints the facts in place of the report: what prints the report otherwise, or something
# else, cannot stand beside it; the message names both, in either order on the command line.
foreach(other --raw --copy --smbios-list --cpu --cpu=0)
  string(REGEX REPLACE "=.*" "" named "${other}")
  expect(2 "^brindlewox[^:]*: --json and ${named} cannot be given together: [^\n]+\n$" --json ${other})
  expect(2 "--json and ${named} cannot be given together" ${other} --json)
endforeach()
expect(2 "option --json takes no value" --json=yes)
# Each refusal says why; of three that print in place of the report, the first two are named.
foreach(case "--raw|--raw writes the report's clipboard bytes, --json the facts"
             "--copy|the clipboard takes the report, not its facts"
             "--cpu|each prints in place of the report")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 other)
  list(GET case 1 why)
  expect(2 "^brindlewox: --json and ${other} cannot be given together: ${why} \\(see --help\\)\r?\n$" ${other} --json)
endforeach()
expect(2 "^brindlewox: --cpu and --smbios-list cannot be given together: each prints in place of the report"
       --smbios-list --cpu --json)
# The file is named with the platform's separator (a backslash on Windows).
expect(1 "bad[/\\\\]machine.json: user_lcid: expected an integer" --snapshot "${WORK}/bad")

# One folder by two names is one folder: re-recording it would lose what it holds.
expect(2 "--snapshot and --save-snapshot name the same directory" --snapshot "${WORK}/bad" --save-snapshot "${WORK}/bad/")
expect(2 "--snapshot and --save-snapshot name the same directory" --snapshot "${WORK}/bad" --save-snapshot "${WORK}/./bad")

# A listing's --raw bytes break lines with CR LF, as the report's do (read as hexadecimal: a text
# read drops carriage returns).
execute_process(COMMAND "${TOOL}" --cpu --raw --snapshot "${WORK}/no-table" RESULT_VARIABLE rc OUTPUT_FILE "${WORK}/listing")
file(READ "${WORK}/listing" listing HEX)
string(REGEX REPLACE "0d0a" "" bare "${listing}")
if(NOT rc EQUAL 0 OR NOT listing MATCHES "0d0a" OR bare MATCHES "^(..)*0a")
  message(FATAL_ERROR "--cpu --raw (exit ${rc}): a line break other than CR LF: ${listing}")
endif()
# A listing reads the machine's bytes in the report's code page, as the report does: the brand
# text's byte C0 is a Cyrillic A in Russian, an A with a grave accent in English (the Linux tool's
# terminal text is UTF-8).
if(POSIX_TOOL)
  file(MAKE_DIRECTORY "${WORK}/brand")
  file(WRITE "${WORK}/brand/cpuid.txt" "CPUID 00000000: 0000000D-756E6547-6C65746E-49656E69\n"
             "CPUID 80000000: 80000004-00000000-00000000-00000000\nCPUID 80000002: 434241C0-00000000-00000000-00000000\n")
  foreach(case "ru|А" "en|À")
    string(REPLACE "|" ";" case "${case}")
    list(GET case 0 lang)
    list(GET case 1 letter)
    execute_process(COMMAND "${TOOL}" --cpu --lang ${lang} --snapshot "${WORK}/brand" RESULT_VARIABLE rc OUTPUT_VARIABLE out)
    string(FIND "${out}" "  Name: ${letter}ABC (brand text)\n" at)
    if(NOT rc EQUAL 0 OR at EQUAL -1)
      message(FATAL_ERROR "--cpu --lang ${lang} (exit ${rc}): the brand text not in the report's code page:\n${out}")
    endif()
  endforeach()
endif()

# A key holding a terminal's control sequence is shown escaped in the message, never sent raw.
string(ASCII 27 esc)
string(ASCII 7 bel)
file(MAKE_DIRECTORY "${WORK}/esc")
file(WRITE "${WORK}/esc/machine.json" "{\"\\u001b]0;owned\\u0007\": 1}")
execute_process(COMMAND "${TOOL}" --snapshot "${WORK}/esc" RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
string(FIND "${err}" "${esc}" raw_esc)
string(FIND "${err}" "${bel}" raw_bel)
if(NOT rc EQUAL 1 OR NOT raw_esc EQUAL -1 OR NOT raw_bel EQUAL -1 OR NOT err MATCHES "machine.json: \\[\"\\\\x1B\\]0;owned\\\\x07\"\\]: unknown field")
  message(FATAL_ERROR "control characters of a key reach the terminal (exit ${rc}): ${err}")
endif()

# A save that cannot be completed says what failed, exits 1 and leaves the folder as it was.
file(MAKE_DIRECTORY "${WORK}/kept/cpuid.txt")
file(WRITE "${WORK}/kept/machine.json" "old")
expect(1 "kept[/\\\\]cpuid.txt: a directory stands where the file goes" --save-snapshot "${WORK}/kept")
file(GLOB kept RELATIVE "${WORK}/kept" "${WORK}/kept/*" "${WORK}/kept/.*")
file(READ "${WORK}/kept/machine.json" old)
if(NOT kept STREQUAL "cpuid.txt;machine.json" OR NOT old STREQUAL "old")
  message(FATAL_ERROR "a failed save changed the folder: ${kept}")
endif()

if(POSIX_TOOL)
  # --copy asked for and not done is a failure, whatever the reason: the report is out, one line
  # says why, exit 1.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                          "${TOOL}" --copy --snapshot "${WORK}/no-table"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "^brindlewox: report not copied: no desktop clipboard reachable[^\n]*\n$"
     OR out STREQUAL "")
    message(FATAL_ERROR "--copy without a clipboard: exit ${rc}, '${err}'")
  endif()
  # copy_through_fake_xclip(STATUS): --copy with a clipboard program alone on PATH that reads the
  # text and exits with STATUS; sets rc and err.
  function(copy_through_fake_xclip status)
    file(MAKE_DIRECTORY "${WORK}/bin${status}")
    file(WRITE "${WORK}/bin${status}/xclip" "#!/bin/sh\nwhile read -r line; do :; done\nexit ${status}\n")
    file(CHMOD "${WORK}/bin${status}/xclip" PERMISSIONS OWNER_READ OWNER_EXECUTE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=WAYLAND_DISPLAY DISPLAY=:77 "PATH=${WORK}/bin${status}"
                            "${TOOL}" --copy --snapshot "${WORK}/no-table"
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
    set(rc "${rc}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
  endfunction()
  copy_through_fake_xclip(3)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "report not copied: xclip failed \\(exit status 3\\)")
    message(FATAL_ERROR "--copy with a failing clipboard program: exit ${rc}, '${err}'")
  endif()
  # Exit status 127 is the shell's "not found": the next program is tried, and none is left.
  copy_through_fake_xclip(127)
  if(NOT rc EQUAL 1 OR NOT err MATCHES "report not copied: no clipboard program found")
    message(FATAL_ERROR "--copy with a clipboard program not found by its shell: exit ${rc}, '${err}'")
  endif()

  # Nothing but regular files is read, and no link: a fifo does not hang the tool, a link to an
  # endless device does not fill memory, and a link that leads nowhere is no absent file.
  file(MAKE_DIRECTORY "${WORK}/odd")
  execute_process(COMMAND mkfifo "${WORK}/odd/machine.json")
  expect(1 "odd/machine.json: is a fifo, not a regular file" --snapshot "${WORK}/odd")
  file(REMOVE "${WORK}/odd/machine.json")
  file(CREATE_LINK /dev/zero "${WORK}/odd/smbios.bin" SYMBOLIC)
  expect(1 "odd/smbios.bin: is a symbolic link; a snapshot's files are never links" --snapshot "${WORK}/odd")
  file(REMOVE "${WORK}/odd/smbios.bin")
  file(CREATE_LINK nowhere "${WORK}/odd/cpuid.txt" SYMBOLIC)
  expect(1 "odd/cpuid.txt: is a symbolic link; a snapshot's files are never links" --snapshot "${WORK}/odd")
  file(REMOVE "${WORK}/odd/cpuid.txt")
  # A full disk behind standard output: the message says why nothing more could be written, for the
  # help and the version too.
  foreach(args "--snapshot;${WORK}/no-table" "--snapshot;${WORK}/no-table;--raw" "--cpu;--snapshot;${WORK}/no-table"
               "--help" "--version")
    execute_process(COMMAND "${TOOL}" ${args} OUTPUT_FILE /dev/full RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 1 OR NOT err STREQUAL "brindlewox: cannot write to standard output: No space left on device\n")
      message(FATAL_ERROR "brindlewox ${args} > /dev/full: exit ${rc}: '${err}'")
    endif()
  endforeach()
  file(CREATE_LINK bad "${WORK}/bad-link" SYMBOLIC)
  expect(2 "--snapshot and --save-snapshot name the same directory" --snapshot "${WORK}/bad" --save-snapshot "${WORK}/bad-link")
endif()

expect(1 "empty: not a snapshot: it holds none of machine.json, smbios.bin and cpuid.txt" --snapshot "${WORK}/empty")
expect(1 "no-registers[/\\\\]cpuid.txt: no CPUID register line in a form this program reads"
       --snapshot "${WORK}/no-registers")
expect(1 "^brindlewox: no SMBIOS table\r?\n$" --smbios-list --snapshot "${WORK}/no-table")
expect(0 "^$" --cpu --snapshot "${WORK}/no-table")
expect(0 "^$" --cpu=0 --snapshot "${WORK}/no-table")
expect(2 "^brindlewox: --cpu=5: there is no processor 5; the only processor is 0\r?\n$" --cpu=5 --snapshot "${WORK}/no-table")
expect(2 "^brindlewox: --cpu=1: there is no processor 1; the only processor is 0\r?\n$" --cpu=1 --snapshot "${WORK}/no-table")
expect(2 "^brindlewox: --cpu=32: processor 32 cannot be reached: the identification pins processors 0 to 31 only\r?\n$"
       --cpu=32 --snapshot "${WORK}/forty")
expect(2 "^brindlewox: --cpu=40: there is no processor 40; the processors are 0 to 39\r?\n$" --cpu=40 --snapshot "${WORK}/forty")
expect(0 "^$" --cpu=31 --snapshot "${WORK}/forty")
# The whole command line is checked before anything is written: no snapshot is saved for a run that
# ends in a usage error.
expect(2 "there is no processor 99" --snapshot "${WORK}/no-table" --save-snapshot "${WORK}/not-saved" --cpu=99)
if(EXISTS "${WORK}/not-saved")
  message(FATAL_ERROR "a run refused for its command line saved a snapshot")
endif()
expect(2 "--cpu=N takes a processor number, not '-1'" --cpu=-1)
expect(2 "option --cpu is given twice" --cpu=1 --cpu=2)
file(REMOVE_RECURSE "${WORK}")
