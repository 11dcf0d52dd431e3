# The table of Unicode letters (platform/unicode_letters.cpp includes it) is
# generated when the program is built, from Debian's unicode-data package, so
# the program needs no Unicode library when it runs. Every core library
# depends on the target quill_unicode_letters.
set(QUILL_UNICODE_DATA /usr/share/unicode/UnicodeData.txt CACHE FILEPATH
    "UnicodeData.txt of the Unicode Character Database (Debian: unicode-data)")
if(NOT EXISTS ${QUILL_UNICODE_DATA})
  message(FATAL_ERROR "${QUILL_UNICODE_DATA} not found: install the unicode-data package (make deps)")
endif()
set(QUILL_UNICODE_LETTERS ${QUILL_GENERATED_DIR}/platform/unicode_letters.inc)
add_custom_command(
  OUTPUT ${QUILL_UNICODE_LETTERS}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${QUILL_UNICODE_DATA} -DOUTPUT=${QUILL_UNICODE_LETTERS}
          -P ${CMAKE_CURRENT_LIST_DIR}/make_unicode_letters.cmake
  DEPENDS ${QUILL_UNICODE_DATA} ${CMAKE_CURRENT_LIST_DIR}/make_unicode_letters.cmake
  COMMENT "Generating the table of Unicode letters"
  VERBATIM)
add_custom_target(quill_unicode_letters DEPENDS ${QUILL_UNICODE_LETTERS})
