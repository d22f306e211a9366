# SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the pictures of every window into a fresh folder and checks that they are the
# pictures the README shows, no more and no fewer.
# -D TOOL= -D WORK_DIR= -D SOURCE_DIR=
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${TOOL} ${WORK_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "screenshots failed:\n${output}")
endif()
file(GLOB made RELATIVE ${WORK_DIR} ${WORK_DIR}/*.png)
file(GLOB kept RELATIVE ${SOURCE_DIR}/docs ${SOURCE_DIR}/docs/*.png)
list(SORT made)
list(SORT kept)
if(NOT made STREQUAL kept)
  message(FATAL_ERROR "made: ${made}\nin docs/: ${kept}\nrun scripts/screenshots")
endif()
file(READ ${SOURCE_DIR}/README.md readme)
foreach(picture IN LISTS made)
  file(SIZE ${WORK_DIR}/${picture} size)
  if(size LESS 2000)
    message(FATAL_ERROR "${picture} is only ${size} bytes")
  endif()
  if(NOT readme MATCHES "\\(docs/${picture}\\)")
    message(FATAL_ERROR "the README does not show docs/${picture}")
  endif()
endforeach()
message(STATUS "pictures: ${made}")
