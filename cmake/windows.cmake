# The Windows programs, cross-built with MinGW-w64 (cmake --preset windows)
# and tested under Wine: the console program quillsed.com and the window
# program quillsed.exe. Each platform seam has a POSIX side (*_posix.cpp) and
# a Windows side (*_win.cpp); the window is the Windows API's (ui/*_win.cpp).
list(FILTER QUILL_CORE_SOURCES EXCLUDE REGEX "_posix\\.cpp$")
list(APPEND QUILL_CORE_SOURCES ${QUILL_WIN_SOURCES})

add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX)
# Fully static: the program imports Windows' own DLLs only, so it runs from
# wherever it is unpacked, with nothing beside it.
add_link_options(-static)
# Windows 10 1607 is the first with the per-monitor DPI calls the window makes
# (GetDpiForWindow); the header says so, and older systems refuse to start it.
add_link_options(-Wl,--major-subsystem-version,10,--minor-subsystem-version,0
                 -Wl,--major-os-version,10,--minor-os-version,0)

# Each program's resources: its manifest, icon and version, and for the window
# program its logo.
enable_language(RC)
function(quill_win_resources target file_name manifest description)
  set(QUILL_FILE_NAME ${file_name})
  set(QUILL_MANIFEST ${manifest})
  set(QUILL_DESCRIPTION ${description})
  set(QUILL_LOGO_LINE "")
  set(depends ${manifest} ${CMAKE_SOURCE_DIR}/data/windows/quillsed.ico)
  if(ARGN STREQUAL "LOGO")
    set(QUILL_LOGO_LINE
        "QUILL_LOGO_RESOURCE BITMAP \"${CMAKE_SOURCE_DIR}/data/windows/logo.bmp\"")
    list(APPEND depends ${CMAKE_SOURCE_DIR}/data/windows/logo.bmp)
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/ui/quillsed_win.rc.in
                 ${CMAKE_BINARY_DIR}/generated/${target}.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/${target}.rc)
  set_property(SOURCE ${CMAKE_BINARY_DIR}/generated/${target}.rc APPEND PROPERTY OBJECT_DEPENDS
    ${depends})
endfunction()

add_library(quill_core STATIC ${QUILL_CORE_SOURCES})
target_include_directories(quill_core PUBLIC ${CMAKE_SOURCE_DIR} ${QUILL_GENERATED_DIR})
add_dependencies(quill_core quill_unicode_letters)
target_link_libraries(quill_core PUBLIC shell32)

# quillsed.com: cmd and PowerShell run a ".com" before an ".exe" of the same
# name, so "quillsed" typed in a console finds the console program, while the
# window program is quillsed.exe, which Explorer opens.
add_executable(quillsed ${QUILL_MAIN_SOURCES} app/window_module_win.cpp)
target_link_libraries(quillsed PRIVATE quill_core)
set_target_properties(quillsed PROPERTIES SUFFIX .com)
quill_win_resources(quillsed quillsed.com ${CMAKE_SOURCE_DIR}/app/quillsed_console.manifest
                    "QUILLSED line-by-line text file cleaner (console)")

# quillsed.exe: the same program with its window, which it opens unless it
# is told to work in the console; a GUI program, so Explorer starts it
# without a console. Its manifest asks for visual styles and DPI per monitor.
add_library(quill_win_ui STATIC ${QUILL_WIN_UI_SOURCES})
target_link_libraries(quill_win_ui PUBLIC quill_core comctl32 comdlg32 gdi32 ole32 uuid)

add_executable(quillsed_window WIN32 ${QUILL_MAIN_SOURCES} app/window_builtin_win.cpp)
target_link_libraries(quillsed_window PRIVATE quill_win_ui)
set_target_properties(quillsed_window PROPERTIES OUTPUT_NAME quillsed)
set(window_manifest ${CMAKE_SOURCE_DIR}/ui/quillsed_win.manifest)
quill_win_resources(quillsed_window quillsed.exe ${window_manifest}
                    "QUILLSED line-by-line text file cleaner" LOGO)

# quillsed-VERSION-win64.zip: the program, the manual, the examples and a
# short readme, in one folder.
set(zip_name quillsed-${PROJECT_VERSION}-win64)
set(zip_dir ${CMAKE_BINARY_DIR}/zip/${zip_name})
configure_file(data/windows/README.txt ${CMAKE_BINARY_DIR}/README.txt @ONLY NEWLINE_STYLE CRLF)
file(GLOB zip_examples CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.txt)
file(GLOB zip_images CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/images/*)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/${zip_name}.zip
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zip_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zip_dir}/docs/images ${zip_dir}/examples
  COMMAND ${CMAKE_STRIP} -o ${zip_dir}/quillsed.com $<TARGET_FILE:quillsed>
  COMMAND ${CMAKE_STRIP} -o ${zip_dir}/quillsed.exe $<TARGET_FILE:quillsed_window>
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/README.txt ${zip_dir}/
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/manual.html ${zip_dir}/docs/
  COMMAND ${CMAKE_COMMAND} -E copy ${zip_images} ${zip_dir}/docs/images/
  COMMAND ${CMAKE_COMMAND} -P ${CMAKE_SOURCE_DIR}/cmake/windows_line_ends.cmake
          ${zip_examples} ${zip_dir}/examples
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/zip
          ${CMAKE_COMMAND} -E tar cf ${CMAKE_BINARY_DIR}/${zip_name}.zip --format=zip ${zip_name}
  DEPENDS quillsed quillsed_window data/windows/README.txt docs/manual.html ${zip_examples} ${zip_images}
          cmake/windows_line_ends.cmake
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  VERBATIM)
# Built with the programs, so that the tests can look at what it ships.
add_custom_target(package_zip ALL DEPENDS ${CMAKE_BINARY_DIR}/${zip_name}.zip)

include(CTest)
if(BUILD_TESTING)
  # Debian ships GoogleTest's sources; built here for Windows.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_executable(quill_win_tests ${QUILL_WIN_TEST_SOURCES})
  target_link_libraries(quill_win_tests PRIVATE quill_core gtest gtest_main)
  target_compile_definitions(quill_win_tests PRIVATE QUILL_SOURCE_DIR="${CMAKE_SOURCE_DIR}")

  add_executable(quill_win_window_tests ${QUILL_WIN_WINDOW_TEST_SOURCES})
  target_link_libraries(quill_win_window_tests PRIVATE quill_win_ui gtest gtest_main)
  quill_win_resources(quill_win_window_tests quill_win_window_tests.exe ${window_manifest}
                      "QUILLSED window tests" LOGO)

  # Every test runs in one Wine prefix of the build tree, made first.
  set(QUILL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
  set(wine_env WINEPREFIX=${QUILL_WINE_PREFIX} WINEDEBUG=-all)
  add_test(NAME wine_prefix COMMAND sh ${CMAKE_SOURCE_DIR}/tests/windows/wine_prefix.sh
                                       ${QUILL_WINE_PREFIX})
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)

  # Run by Wine (CMAKE_CROSSCOMPILING_EMULATOR).
  # The exhaustive model tests allocate a line state per case, which Wine
  # makes slow; they test the same code as on Linux. The build tree holds
  # no data files for a console program.
  add_test(NAME windows_unit COMMAND quill_win_tests
    "--gtest_filter=-*ModelTest.*:DataDirTest.TheBuildTreeHoldsTheData")

  # The program under Wine, called from Linux as the Linux program is: the
  # console end-to-end tests of the Linux build run it, and every shipped
  # example under many option sets must give the same bytes, reports and
  # statuses as the Linux program.
  set(QUILL_WINDOWS_EXE $<TARGET_FILE:quillsed>)
  file(READ ${CMAKE_SOURCE_DIR}/tests/windows/quillsed-wine.in wrapper)
  string(CONFIGURE "${wrapper}" wrapper @ONLY)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/quillsed-wine CONTENT "${wrapper}"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE)
  # Left out: what only Linux has (devices such as /dev/full and /dev/null
  # as files, file modes and links, POSIX signals sent to the process, the
  # user "nobody"), and the cases that check the system's own words for an
  # error, which are Windows' there ("File not found").
  set(QUILL_WINE_E2E_FILTER "Cli*:-CliInteractive.*:Cli.InterruptWhileWaitingOnANamedPipeStopsAtOnce:\
CliCommandLines.WhatIsWrittenPrintedAndReturned:CliFaults.SecondOutputOnAFullDevice:\
CliFaults.DiskFillsDuringTheRun:CliInPlace.FullDiskLeavesItsFileWhileOthersAreDone:\
Cli.WriteErrorIsNotReportedAsSuccess:CliInPlace.ModeAndLinkKept:Cli.MissingInput:\
Cli.OutputInMissingDirectory:Cli.InputThatIsADirectory:CliFaults.OutputPathThatIsADirectory:\
CliInPlace.FilesAfterTheSwitches:CliInPlace.StandardInputByName:\
CliInPlace.AStopLeavesTheFileAndNamesThoseNotReached:CliInPlace.ReportsToAFullDevice")
  set(QUILL_LINUX_BUILD ${CMAKE_SOURCE_DIR}/build CACHE PATH
      "The Linux build tree whose program and tests the Windows program is held against")
  add_test(NAME windows_console
    COMMAND ${QUILL_LINUX_BUILD}/quill_tests --gtest_filter=${QUILL_WINE_E2E_FILTER})
  set_tests_properties(windows_console PROPERTIES
    ENVIRONMENT "QUILLSED_TEST_BINARY=${CMAKE_BINARY_DIR}/quillsed-wine;QUILLSED_TEST_CRLF_TEXT=1"
    TIMEOUT 1200)
  add_test(NAME windows_only
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/console_test.sh ${CMAKE_BINARY_DIR}/quillsed-wine
            $<TARGET_FILE:quillsed>)
  add_test(NAME windows_same_as_linux
    COMMAND bash ${CMAKE_SOURCE_DIR}/tools/compare_runs.sh --crlf-reports
            ${QUILL_LINUX_BUILD}/quillsed ${CMAKE_BINARY_DIR}/quillsed-wine)
  set_tests_properties(windows_same_as_linux PROPERTIES TIMEOUT 1800)
  # The window on a virtual display of its own, in a prefix of its own (a
  # wineserver started without a display cannot show windows later), at
  # 96 and at 144 dots per inch; and the window program's batch run against
  # the Linux program's.
  add_test(NAME windows_window
    COMMAND sh ${CMAKE_SOURCE_DIR}/tests/windows/window_test.sh ${CMAKE_BINARY_DIR}/wine-prefix-window
            $<TARGET_FILE:quill_win_window_tests> $<TARGET_FILE:quillsed_window>
            ${QUILL_LINUX_BUILD}/quillsed ${CMAKE_SOURCE_DIR}/examples)
  set_tests_properties(windows_window PROPERTIES TIMEOUT 900 RUN_SERIAL ON)
  add_test(NAME windows_files
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/files_test.sh ${CMAKE_OBJDUMP} ${zip_dir})
  set_tests_properties(windows_unit windows_console windows_only windows_same_as_linux PROPERTIES
    FIXTURES_REQUIRED wine)
  set_property(TEST windows_unit windows_console windows_only windows_same_as_linux APPEND PROPERTY
    ENVIRONMENT ${wine_env})
endif()
