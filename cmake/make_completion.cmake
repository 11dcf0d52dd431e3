# Writes the bash completion script from its template with the switches and
# long options that the built program's --help lists, so that they cannot
# drift apart.
#   cmake -DPROGRAM=quillsed -DTEMPLATE=quillsed.in -DOUTPUT=quillsed -P make_completion.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -E env QUILLSED_UI=console ${PROGRAM} --help
                OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()

# A help line of a switch begins with three blanks and the switch as the
# option table writes it ("   /A:c  Add chars c ..."); long options stand
# anywhere in their lines ("   --help     print this help;  --version ...");
# one that must have a value is offered with its "=" ("--encoding=NAME|...").
string(REPLACE ";" "," help "${help}")
string(REPLACE "\n" ";" lines "${help}")
set(switches "")
set(long "")
foreach(line IN LISTS lines)
  if(line MATCHES "^   (/[^ ]+)")
    list(APPEND switches "${CMAKE_MATCH_1}")
  endif()
  string(REGEX MATCHALL "--[a-z][a-z-]*(\\[=[A-Z]+\\]|=)?" found "${line}")
  foreach(option IN LISTS found)
    if(option MATCHES "^(--[a-z-]+)\\[=")
      # --in-place[=SUFFIX]: the option alone and with its "=".
      list(APPEND long "${CMAKE_MATCH_1}" "${CMAKE_MATCH_1}=")
    else()
      list(APPEND long "${option}")
    endif()
  endforeach()
endforeach()
if(NOT switches)
  message(FATAL_ERROR "no switch found in the output of ${PROGRAM} --help")
endif()
list(REMOVE_DUPLICATES long)
# Single quotes keep bash from reading a switch as a pattern.
list(TRANSFORM switches PREPEND "'")
list(TRANSFORM switches APPEND "'")
list(JOIN switches " " QUILL_SWITCHES)
list(JOIN long " " QUILL_LONG_OPTIONS)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
