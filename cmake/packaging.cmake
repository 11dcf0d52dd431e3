# Installation under CMAKE_INSTALL_PREFIX and the Debian packages (make package).
# The program finds its window module in lib/quillsed and its logo and manual
# in share/quillsed beside its bin/ (app/window_module.h, platform/data_dir.h),
# so an installed tree works wherever it is unpacked.
#
# Two components, one package each: "program" (quillsed: the console program,
# its man page, manual, bash completion and examples, needing only the C and
# C++ libraries) and "window" (quillsed-window: the module and what only the
# window uses). Each package has its copyright file, changelog and lintian
# overrides in share/doc and share/lintian.
include(GNUInstallDirs)
set(QUILL_DATA_SUBDIR ${CMAKE_INSTALL_DATADIR}/quillsed)

install(TARGETS quillsed RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
if(TARGET quillsed-window)
  # Not the multiarch library folder: the program looks in lib/quillsed.
  install(TARGETS quillsed-window LIBRARY DESTINATION lib/quillsed COMPONENT window)
endif()
# A stripped install (the packages) also drops the compiler's .comment
# section, as Debian's own packaging does.
if(CMAKE_OBJCOPY)
  set(QUILL_STRIP_COMMENT "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/@FILE@\")
    endif()")
  string(REPLACE @FILE@ ${CMAKE_INSTALL_BINDIR}/quillsed code "${QUILL_STRIP_COMMENT}")
  install(CODE "${code}" COMPONENT program)
  if(TARGET quillsed-window)
    string(REPLACE @FILE@ lib/quillsed/quillsed-window.so code "${QUILL_STRIP_COMMENT}")
    install(CODE "${code}" COMPONENT window)
  endif()
endif()

set(QUILL_MANPAGE ${CMAKE_BINARY_DIR}/quillsed.1.gz)
add_custom_command(OUTPUT ${QUILL_MANPAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/quillsed.1 ${CMAKE_BINARY_DIR}/quillsed.1
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/quillsed.1
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/quillsed.1
  COMMENT "Compressing the man page")
install(FILES ${QUILL_MANPAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)

# Bash completion, its switches and long options taken from the built
# program's --help; installed where bash-completion loads it by the
# command's name, under our own prefix. Not bash-completion's pkg-config
# answer: Debian's sets datadir=/usr/share outright, which lands outside a
# prefix other than /usr, so a machine with bash-completion would install
# elsewhere than one without.
if(NOT CMAKE_CROSSCOMPILING)
  set(QUILL_COMPLETION ${CMAKE_BINARY_DIR}/share/bash-completion/completions/quillsed)
  add_custom_command(OUTPUT ${QUILL_COMPLETION}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:quillsed>
            -DTEMPLATE=${CMAKE_SOURCE_DIR}/data/bash-completion/quillsed.in
            -DOUTPUT=${QUILL_COMPLETION} -P ${CMAKE_SOURCE_DIR}/cmake/make_completion.cmake
    DEPENDS quillsed ${CMAKE_SOURCE_DIR}/data/bash-completion/quillsed.in
            ${CMAKE_SOURCE_DIR}/cmake/make_completion.cmake
    COMMENT "Writing the bash completion from quillsed --help")
  install(FILES ${QUILL_COMPLETION} DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          COMPONENT program)
endif()

# The copyright file and the changelog of each package, and what lintian may
# pass over in it, with the reasons.
set(QUILL_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${QUILL_CHANGELOG}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/data/debian/changelog > ${QUILL_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/debian/changelog
  COMMENT "Compressing the changelog")
# What the packages hold beside the program and its module.
add_custom_target(package_files ALL DEPENDS ${QUILL_MANPAGE} ${QUILL_COMPLETION} ${QUILL_CHANGELOG})
function(quill_package_docs component package)
  install(FILES data/debian/copyright ${QUILL_CHANGELOG}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  install(FILES data/debian/${package}.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${package}
          COMPONENT ${component})
endfunction()
quill_package_docs(program quillsed)
if(TARGET quillsed-window)
  quill_package_docs(window quillsed-window)
endif()

install(FILES data/quillsed.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        COMPONENT window)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES data/icons/${size}/quillsed.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT window)
endforeach()
install(FILES data/icons/quillsed.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        COMPONENT window)

# What the window and the man page read is also copied into the build tree's share/quillsed,
# beside the built program, where the same lookup finds it.
function(quill_data_files subdir component)
  set(dest ${QUILL_DATA_SUBDIR})
  set(copy ${CMAKE_BINARY_DIR}/share/quillsed)
  if(subdir)
    string(APPEND dest /${subdir})
    string(APPEND copy /${subdir})
  endif()
  install(FILES ${ARGN} DESTINATION ${dest} COMPONENT ${component})
  foreach(f ${ARGN})
    get_filename_component(name ${f} NAME)
    configure_file(${f} ${copy}/${name} COPYONLY)
  endforeach()
endfunction()
quill_data_files("" window ui/logo.jpg)
# The manual is the console package's, so that the man page's link to it
# holds without the window.
quill_data_files(docs program docs/manual.html)
file(GLOB QUILL_MANUAL_IMAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/images/*)
quill_data_files(docs/images program ${QUILL_MANUAL_IMAGES})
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
# Each package's description: its synopsis, then paragraphs that CPack
# indents (a summary set here would come first in both as a line of its own).
set(QUILL_DESCRIPTION "QUILLSED reads a plain 8-bit text file and writes it again with the
operations you choose: it drops repeated, empty or blank lines and lines by
content, adds or removes text at line ends, splits leading numbers and fields
with tabs, tidies tab-separated fields and quotes, converts DOS code page 437
text to Windows text, rearranges term/definition lines, turns a colour table
into an HTML page and divides a file in two. Every operation is counted.")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME quillsed)
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "rewrite a text file line by line
${QUILL_DESCRIPTION}

This package holds the command for shell scripts and pipes, which needs no
desktop, with its manual, bash completion and examples; quillsed-window
adds the desktop window.")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SUGGESTS quillsed-window)
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME quillsed-window)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "rewrite a text file line by line - desktop window
${QUILL_DESCRIPTION}

This package holds the Qt 6 window, its menu entry and icons.")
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
