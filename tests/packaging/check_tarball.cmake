# SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# The release tarball as a distribution uses it: made by the one command, it holds exactly the
# project's files, and unpacked (no .git), with build folders inside as a distribution's build
# leaves them, the licence check passes and the package's copyright file is written from the
# project's files alone. Packed again from there, it is the same bytes.
# -D SOURCE_DIR= -D WORK_DIR= -D VERSION= -D REUSE=
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/unpacked)
set(source_tree ${SOURCE_DIR}/packaging/source-tree)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

run("scripts/release-tarball" ${SOURCE_DIR}/scripts/release-tarball ${WORK_DIR}/first)
set(tarball ${WORK_DIR}/first/quimbel8-${VERSION}.tar.xz)
if(NOT EXISTS ${tarball})
  message(FATAL_ERROR "scripts/release-tarball made no ${tarball}:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${tarball} WORKING_DIRECTORY ${WORK_DIR}/unpacked
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "unpacking ${tarball} failed")
endif()
file(GLOB top RELATIVE ${WORK_DIR}/unpacked ${WORK_DIR}/unpacked/*)
if(NOT top STREQUAL "quimbel8-${VERSION}")
  message(FATAL_ERROR "the tarball's top folder is \"${top}\", not quimbel8-${VERSION}")
endif()
set(tree ${WORK_DIR}/unpacked/quimbel8-${VERSION})

# Exactly the project's files: those of the source tree, and the file list itself.
run("source-tree list" ${source_tree} list ${SOURCE_DIR})
string(REGEX REPLACE "\n$" "" expected "${output}")
string(REPLACE "\n" ";" expected "${expected}")
list(APPEND expected .source-files)
list(REMOVE_DUPLICATES expected)
list(SORT expected)
file(GLOB_RECURSE unpacked LIST_DIRECTORIES false RELATIVE ${tree} ${tree}/*)
list(SORT unpacked)
if(NOT unpacked STREQUAL expected)
  set(extra ${unpacked})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${unpacked})
  message(FATAL_ERROR "the tarball holds more: ${extra}\nand lacks: ${missing}")
endif()
if(EXISTS ${tree}/.git)
  message(FATAL_ERROR "the tarball holds .git")
endif()

# What builds leave in the tree: neither has a licence, and neither may count.
file(WRITE ${tree}/build/default/.ninja_deps "ninja's dependency log\n")
file(WRITE ${tree}/obj-x86_64-linux-gnu/CMakeCache.txt "CMAKE_BUILD_TYPE:STRING=None\n")

run("reuse lint in the unpacked tarball" ${source_tree} reuse --reuse ${REUSE} ${tree} lint)
run("the copyright writer in the unpacked tarball" ${tree}/packaging/debian-docs --reuse ${REUSE}
  --source ${tree} --metainfo ${tree}/packaging/de.quimbel.Quimbel8.metainfo.xml
  --package quimbel8 --upstream-name "Quimbel 8" --version ${VERSION} --revision 1
  --maintainer "Quimbel 8 contributors <quimbel8@contributors.invalid>" --out ${WORK_DIR}/doc)
file(READ ${WORK_DIR}/doc/copyright copyright)
foreach(pattern
    "\nFiles: \\*\nCopyright: [0-9]+ Quimbel 8 contributors\nLicense: GPL-3.0-or-later\n"
    "\nFiles: [^\n]*packaging/de.quimbel.Quimbel8.metainfo.xml\nCopyright: [0-9]+ Quimbel 8 contributors\nLicense: CC0-1.0\n")
  if(NOT copyright MATCHES "${pattern}")
    message(FATAL_ERROR "the copyright file does not match \"${pattern}\":\n${copyright}")
  endif()
endforeach()
if(copyright MATCHES "ninja_deps|CMakeCache|obj-x86_64")
  message(FATAL_ERROR "the copyright file names a build's file:\n${copyright}")
endif()

# Made again from the unpacked tarball, without git: the same tarball.
run("scripts/release-tarball in the unpacked tarball" ${tree}/scripts/release-tarball ${WORK_DIR}/again)
file(SHA256 ${tarball} first)
file(SHA256 ${WORK_DIR}/again/quimbel8-${VERSION}.tar.xz again)
if(NOT first STREQUAL again)
  message(FATAL_ERROR "the tarball made from the unpacked tarball differs from the first")
endif()
