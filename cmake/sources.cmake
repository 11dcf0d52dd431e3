# The program's source files, relative to the source root, one list per kind.
# Both the main build and the fuzz build (fuzz/CMakeLists.txt) read these
# lists, so a new file is added here once, in its group, in name order.

# The core: everything but the entry point and the Qt window.
set(QUILL_CORE_SOURCES
  app/console_app.cpp
  app/exit_status.cpp
  app/in_place.cpp
  app/long_options.cpp
  app/startup.cpp
  app/window_module.cpp
  app/window_module_posix.cpp
  engine/character_conversions.cpp
  engine/counter_report.cpp
  engine/field_edits.cpp
  engine/file_set.cpp
  engine/html_export.cpp
  engine/line_edits.cpp
  engine/line_scans_avx2.cpp
  engine/option_table.cpp
  engine/removal_rules.cpp
  engine/run.cpp
  engine/run_avx2.cpp
  engine/sample_run.cpp
  options/command_line.cpp
  options/file_slots.cpp
  options/option_set.cpp
  options/param_text.cpp
  platform/ansi_charset_posix.cpp
  platform/ansi_text.cpp
  platform/ansi_text_posix.cpp
  platform/byte_step.cpp
  platform/console_signals_posix.cpp
  platform/data_dir.cpp
  platform/data_dir_posix.cpp
  platform/encoding.cpp
  platform/error_posix.cpp
  platform/files.cpp
  platform/files_posix.cpp
  platform/program_args.cpp
  platform/program_args_posix.cpp
  platform/replace_file_posix.cpp
  platform/pump_ticker.cpp
  platform/str_to_int.cpp
  platform/text_file.cpp
  platform/text_file_avx2.cpp
  platform/transcode.cpp
  platform/toolkit_console.cpp
  platform/unicode_letters.cpp
  platform/wildcards_posix.cpp
  ui/batch.cpp
  ui/controls.cpp
  ui/form.cpp
  ui/preview.cpp
  ui/recent_files.cpp
)

# The Windows side of the platform seams (the POSIX side is each *_posix.cpp
# of the lists above).
set(QUILL_WIN_SOURCES
  platform/ansi_charset_win.cpp
  platform/ansi_text_win.cpp
  platform/console_signals_win.cpp
  platform/data_dir_win.cpp
  platform/error_win.cpp
  platform/files_win.cpp
  platform/program_args_win.cpp
  platform/replace_file_win.cpp
  platform/wildcards_win.cpp
)


# The files built for AVX2, whose scans are taken at run time where the
# processor has it (platform/byte_mask.h); the rest of the program runs on
# any x86-64. Without them (QUILL_SCALAR, other processors) they compile to
# nothing.
set(QUILL_AVX2_SOURCES
  engine/line_scans_avx2.cpp
  engine/run_avx2.cpp
  platform/byte_mask_test_avx2.cpp
  platform/text_file_avx2.cpp
)

# Builds QUILL_AVX2_SOURCES (under `root`) for AVX2 in this directory's
# targets and says so to every file (QUILL_AVX2_TWINS), on x86 with SIMD.
function(quill_avx2_twins root)
  if(QUILL_SCALAR OR NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i.86)$")
    return()
  endif()
  set(options -mavx2)
  if(WIN32)
    # GCC keeps the stack of Windows x64 16-byte aligned only: a 32-byte
    # vector spilled by an aligned move would fault.
    list(APPEND options -Wa,-muse-unaligned-vector-move)
  endif()
  list(TRANSFORM QUILL_AVX2_SOURCES PREPEND "${root}")
  set_source_files_properties(${QUILL_AVX2_SOURCES} PROPERTIES COMPILE_OPTIONS "${options}")
  add_compile_definitions(QUILL_AVX2_TWINS=1)
  set(QUILL_AVX2_TWINS_BUILT ON PARENT_SCOPE)
endfunction()

set(QUILL_MAIN_SOURCES
  app/main.cpp
)

# The Windows window, built into the window program quillsed.exe.
set(QUILL_WIN_UI_SOURCES
  ui/main_window_win.cpp
  ui/preview_win.cpp
  ui/toolkit_win.cpp
  ui/window_app_win.cpp
)

# The Qt 6 window: the module quillsed-window.so.
set(QUILL_QT_SOURCES
  ui/main_window_qt.cpp
  ui/preview_qt.cpp
  ui/toolkit_qt.cpp
  ui/window_app_qt.cpp
)

# Unit tests beside their modules and end-to-end runs in tests/: one
# GoogleTest binary.
set(QUILL_TEST_SOURCES
  app/long_options_test.cpp
  app/startup_test.cpp
  engine/character_conversions_test.cpp
  engine/field_edits_test.cpp
  engine/file_set_test.cpp
  engine/html_export_test.cpp
  engine/line_edits_test.cpp
  engine/line_scans_test.cpp
  engine/option_table_test.cpp
  engine/removal_rules_test.cpp
  engine/run_test.cpp
  engine/sample_run_test.cpp
  options/command_line_test.cpp
  options/option_set_test.cpp
  options/param_text_test.cpp
  platform/ansi_text_test.cpp
  platform/byte_mask_test.cpp
  platform/byte_mask_test_avx2.cpp
  platform/data_dir_test.cpp
  platform/error_test.cpp
  platform/files_test.cpp
  platform/pump_ticker_test.cpp
  platform/str_to_int_test.cpp
  platform/text_file_test.cpp
  platform/text_file_unicode_test.cpp
  platform/transcode_test.cpp
  platform/toolkit_test.cpp
  platform/unicode_letters_test.cpp
  tests/cli_command_lines_test.cpp
  tests/cli_faults_test.cpp
  tests/cli_in_place_test.cpp
  tests/cli_interactive_test.cpp
  tests/cli_test.cpp
  tests/cli_unicode_test.cpp
  tests/docs_test.cpp
  tests/stages_test.cpp
  tests/unicode_run_test.cpp
  ui/batch_test.cpp
  ui/controls_test.cpp
  ui/form_test.cpp
  ui/preview_test.cpp
  ui/recent_files_test.cpp
)

# The unit tests the Windows build runs under Wine: the list above without
# the end-to-end runs in tests/ (they reach the Windows program from Linux)
# and the tests that use what only Linux has: /dev/full (run), /tmp and
# /dev/null as paths that exist (command line), POSIX files, modes and
# signals (files, text file), errno's values (error), setenv (form), POSIX
# modes, links and the system's wording (file sets). The controls' test has
# not been tried under Wine.
set(QUILL_WIN_TEST_SOURCES ${QUILL_TEST_SOURCES})
list(FILTER QUILL_WIN_TEST_SOURCES EXCLUDE REGEX "^(tests/.*|engine/file_set_test\\.cpp|engine/run_test\\.cpp|\
options/command_line_test\\.cpp|platform/error_test\\.cpp|platform/files_test\\.cpp|platform/text_file_test\\.cpp|\
ui/batch_test\\.cpp|ui/controls_test\\.cpp|ui/form_test\\.cpp)$")

# The Windows window's tests, run under Wine on a virtual display.
set(QUILL_WIN_WINDOW_TEST_SOURCES
  app/window_program_win_test.cpp
  ui/main_window_win_test.cpp
  ui/preview_win_test.cpp
)

# Window tests (QTest, offscreen).
set(QUILL_QT_TEST_SOURCES
  ui/batch_qt_test.cpp
  ui/main_window_qt_test.cpp
  ui/preview_qt_test.cpp
  ui/toolkit_qt_test.cpp
)
