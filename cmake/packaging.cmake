# Installation under CMAKE_INSTALL_PREFIX and the Debian packages (make package).
# The program finds its window module in lib/quillsed and its logo and manual
# in share/quillsed beside its bin/ (app/window_module.h, platform/data_dir.h),
# so an installed tree works wherever it is unpacked.
#
# Two components, one package each: "program" (quillsed: the console program,
# its man page and examples, needing only the C and C++ libraries) and
# "window" (quillsed-window: the module and what only the window uses).
include(GNUInstallDirs)
set(QUILL_DATA_SUBDIR ${CMAKE_INSTALL_DATADIR}/quillsed)

install(TARGETS quillsed RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
if(TARGET quillsed-window)
  # Not the multiarch library folder: the program looks in lib/quillsed.
  install(TARGETS quillsed-window LIBRARY DESTINATION lib/quillsed COMPONENT window)
endif()

set(QUILL_MANPAGE ${CMAKE_BINARY_DIR}/quillsed.1.gz)
add_custom_command(OUTPUT ${QUILL_MANPAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/quillsed.1 ${CMAKE_BINARY_DIR}/quillsed.1
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/quillsed.1
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/quillsed.1
  COMMENT "Compressing the man page")
add_custom_target(manpage ALL DEPENDS ${QUILL_MANPAGE})
install(FILES ${QUILL_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)

install(FILES data/quillsed.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT window)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES data/icons/${size}/quillsed.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT window)
endforeach()
install(FILES data/icons/quillsed.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT window)

# What the window reads is also copied into the build tree's share/quillsed,
# beside the built program, where the same lookup finds it.
function(quill_data_files subdir)
  set(dest ${QUILL_DATA_SUBDIR})
  set(copy ${CMAKE_BINARY_DIR}/share/quillsed)
  if(subdir)
    string(APPEND dest /${subdir})
    string(APPEND copy /${subdir})
  endif()
  install(FILES ${ARGN} DESTINATION ${dest} COMPONENT window)
  foreach(f ${ARGN})
    get_filename_component(name ${f} NAME)
    configure_file(${f} ${copy}/${name} COPYONLY)
  endforeach()
endfunction()
quill_data_files("" ui/logo.jpg)
quill_data_files(docs docs/manual.html)
file(GLOB QUILL_MANUAL_IMAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/images/*)
quill_data_files(docs/images ${QUILL_MANUAL_IMAGES})
file(GLOB QUILL_EXAMPLES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.txt)
install(FILES ${QUILL_EXAMPLES} DESTINATION ${QUILL_DATA_SUBDIR}/examples COMPONENT program)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program)
if(TARGET quillsed-window)
  list(APPEND CPACK_COMPONENTS_ALL window)
endif()
set(CPACK_PACKAGE_NAME quillsed)
set(CPACK_PACKAGE_VENDOR "QUILLSED maintainers")
set(CPACK_PACKAGE_CONTACT "QUILLSED maintainers <maintainers@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rewrite a text file line by line")
set(QUILL_DESCRIPTION " QUILLSED reads a plain 8-bit text file and writes it again with the
 operations you choose: it drops repeated, empty or blank lines and lines by
 content, adds or removes text at line ends, splits leading numbers and fields
 with tabs, tidies tab-separated fields and quotes, converts DOS code page 437
 text to Windows text, rearranges term/definition lines, turns a colour table
 into an HTML page and divides a file in two. Every operation is counted.")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME quillsed)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "rewrite a text file line by line
${QUILL_DESCRIPTION}
 .
 This package holds the command for shell scripts and pipes, which needs no
 desktop; quillsed-window adds the desktop window.")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SUGGESTS quillsed-window)
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME quillsed-window)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "rewrite a text file line by line - desktop window
${QUILL_DESCRIPTION}
 .
 This package holds the Qt 6 window, its menu entry, icons and user manual.")
# The module takes its core from the program, so both come from one build.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "quillsed (= ${PROJECT_VERSION})")
# The window's font, and the opener the logo uses for the manual.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "fonts-liberation, xdg-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
include(CPack)
