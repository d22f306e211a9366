# SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# quimbel_add_area(<area> [CORE <sources>] [CORE_LINKS <libs>] [WINDOW <sources>] [WINDOW_LINKS <libs>])
#
# An area folder has up to two libraries. quimbel_<area>_core holds the plain functions and may
# link QtCore and QtGui only, so a widget header in it fails to compile. quimbel_<area> holds the
# window (its .ui file and window class) on top of its core and of QtWidgets.
function(quimbel_add_area area)
  cmake_parse_arguments(ARG "" "" "CORE;CORE_LINKS;WINDOW;WINDOW_LINKS" ${ARGN})
  if(ARG_CORE)
    add_library(quimbel_${area}_core STATIC ${ARG_CORE})
    target_include_directories(quimbel_${area}_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(quimbel_${area}_core PUBLIC quimbel_warnings ${ARG_CORE_LINKS})
    set_target_properties(quimbel_${area}_core PROPERTIES AUTOUIC OFF)
  endif()
  # The fuzz build instruments the cores only; windows have no place in it.
  if(ARG_WINDOW AND NOT QUIMBEL_FUZZ)
    set(forms ${ARG_WINDOW})
    list(FILTER forms INCLUDE REGEX "\\.ui$")
    # The generated ui_*.h lie in this folder's build directory, where users of the window find them.
    qt_wrap_ui(form_headers ${forms})
    add_library(quimbel_${area} STATIC ${ARG_WINDOW} ${form_headers})
    set_target_properties(quimbel_${area} PROPERTIES AUTOUIC OFF)
    target_include_directories(quimbel_${area} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    set(core)
    if(ARG_CORE)
      set(core quimbel_${area}_core)
    endif()
    target_link_libraries(quimbel_${area} PUBLIC quimbel_warnings ${core} ${ARG_WINDOW_LINKS} Qt6::Widgets)
  endif()
endfunction()
