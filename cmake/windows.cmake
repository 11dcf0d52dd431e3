# The Windows console program, cross-built with MinGW-w64 (cmake --preset
# windows) and tested under Wine. Each platform seam has a POSIX side
# (*_posix.cpp) and a Windows side (*_win.cpp); there is no window yet.
list(FILTER QUILL_CORE_SOURCES EXCLUDE REGEX "_posix\\.cpp$")
list(REMOVE_ITEM QUILL_CORE_SOURCES ${QUILL_POSIX_ONLY_SOURCES})
list(APPEND QUILL_CORE_SOURCES ${QUILL_WIN_SOURCES})

add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)
# Fully static: the program imports Windows' own DLLs only, so it runs from
# wherever it is unpacked, with nothing beside it.
add_link_options(-static)

add_library(quill_core STATIC ${QUILL_CORE_SOURCES})
target_include_directories(quill_core PUBLIC ${CMAKE_SOURCE_DIR} ${QUILL_GENERATED_DIR})
target_link_libraries(quill_core PUBLIC shell32)

include(CTest)
if(BUILD_TESTING)
  # Debian ships GoogleTest's sources; built here for Windows.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_executable(quill_win_tests ${QUILL_WIN_TEST_SOURCES})
  target_link_libraries(quill_win_tests PRIVATE quill_core gtest gtest_main)
  target_compile_definitions(quill_win_tests PRIVATE QUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # Run by Wine (CMAKE_CROSSCOMPILING_EMULATOR).
  add_test(NAME windows_unit COMMAND quill_win_tests)
endif()
