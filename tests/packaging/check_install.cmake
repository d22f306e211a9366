# SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build into an empty prefix, compares the files with the expected list,
# checks that the desktop entry starts and shows what was installed, and validates the
# installed tree as a software centre reads it (metainfo, desktop entry and icon together).
# -D BUILD_DIR= -D ROOT= -D EXPECTED= -D APPSTREAMCLI= -D APPSTREAM_OPTIONS= (a list)
file(REMOVE_RECURSE ${ROOT})
set(PREFIX ${ROOT}/usr)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

file(GLOB_RECURSE installed RELATIVE ${PREFIX} LIST_DIRECTORIES false ${PREFIX}/*)
list(SORT installed)
file(STRINGS ${EXPECTED} expected REGEX "^[^#]")
list(SORT expected)
if(NOT installed STREQUAL expected)
  string(REPLACE ";" "\n  " installed_lines "${installed}")
  string(REPLACE ";" "\n  " expected_lines "${expected}")
  message(FATAL_ERROR "installed files:\n  ${installed_lines}\nexpected:\n  ${expected_lines}")
endif()

# Every desktop entry names an installed program and the installed icon.
file(GLOB entries ${PREFIX}/share/applications/*.desktop)
foreach(entry IN LISTS entries)
  file(STRINGS ${entry} exec REGEX "^Exec=")
  file(STRINGS ${entry} icon REGEX "^Icon=")
  string(REGEX REPLACE "^Exec=([^ ]*).*" "\\1" program "${exec}")
  string(REGEX REPLACE "^Icon=" "" icon_name "${icon}")
  execute_process(COMMAND test -x ${PREFIX}/bin/${program} RESULT_VARIABLE not_executable)
  if(NOT not_executable EQUAL 0)
    message(FATAL_ERROR "${entry}: Exec names \"${program}\", which is not an installed program in bin")
  endif()
  if(NOT EXISTS ${PREFIX}/share/icons/hicolor/scalable/apps/${icon_name}.svg)
    message(FATAL_ERROR "${entry}: Icon names \"${icon_name}\", which is not installed")
  endif()
endforeach()

# Every program has a German manual page, and every page is of a program that is installed.
file(GLOB programs RELATIVE ${PREFIX}/bin ${PREFIX}/bin/*)
foreach(program IN LISTS programs)
  if(NOT EXISTS ${PREFIX}/share/man/de/man1/${program}.1.gz)
    message(FATAL_ERROR "bin/${program} has no German manual page share/man/de/man1/${program}.1.gz")
  endif()
endforeach()
file(GLOB_RECURSE pages ${PREFIX}/share/man/*.gz)
foreach(page IN LISTS pages)
  string(REGEX REPLACE ".*/([^/]+)\\.[1-8]\\.gz$" "\\1" program "${page}")
  list(FIND programs "${program}" index)
  if(index EQUAL -1)
    message(FATAL_ERROR "${page} is the manual page of \"${program}\", which is not installed in bin")
  endif()
endforeach()

execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net --no-color ${APPSTREAM_OPTIONS} ${ROOT}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate-tree failed:\n${output}")
endif()
message(STATUS "installed ${PREFIX}: ${installed}\n${output}")
