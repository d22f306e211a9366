# SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian package from the build folder and reads it back with dpkg-deb: its
# files under /usr, its name, section, description and the dependencies on Qt, its copyright
# file and changelog; then lintian judges it as a distribution would.
# -D BUILD_DIR= -D WORK_DIR= -D EXPECTED= -D CPACK= -D DPKG_DEB= -D LINTIAN= -D README= -D QT_VERSION=
# -D APPSTREAMCLI=
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed:\n${output}")
endif()
file(GLOB packages ${WORK_DIR}/quimbel8_*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one quimbel8_*.deb in ${WORK_DIR}, found: ${packages}\n${output}")
endif()
message(STATUS "built ${packages}")

execute_process(COMMAND ${DPKG_DEB} -c ${packages} OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -c failed")
endif()
string(REGEX MATCHALL "\\./[^ \n]*[^/ \n]\n" files "${listing}")
string(REPLACE "\n" "" files "${files}")
list(SORT files)
file(STRINGS ${EXPECTED} expected REGEX "^[^#]")
list(TRANSFORM expected PREPEND "./usr/")
list(SORT expected)
if(NOT files STREQUAL expected)
  message(FATAL_ERROR "package contents:\n${listing}\nexpected files:\n${expected}")
endif()

function(expect_field field pattern)
  execute_process(COMMAND ${DPKG_DEB} -f ${packages} ${field} OUTPUT_VARIABLE value)
  if(NOT value MATCHES "${pattern}")
    message(FATAL_ERROR "${field}: \"${value}\" does not match \"${pattern}\"")
  endif()
endfunction()
expect_field(Package "^quimbel8\n$")
expect_field(Section "^education\n$")
expect_field(Description "^Algebra der Klassen 7 und 8 üben\n Quimbel 8 [^\n]+\n [^\n]+\n .*Gleichungssysteme lösen")
# From dpkg-shlibdeps: the Qt libraries the program links, with versions. Debian 13 renamed some
# libraries for 64-bit time (libqt6core6t64): what counts is the library, not its package name;
# and Qt's core library at least in the build's minor version (Qt runs programs built against an
# older minor version, not a newer one; patch releases of one minor version are interchangeable).
string(REGEX MATCH "^[0-9]+\\.[0-9]+" qt_minor "${QT_VERSION}")
execute_process(COMMAND ${DPKG_DEB} -f ${packages} Depends OUTPUT_VARIABLE depends)
string(STRIP "${depends}" depends)
string(REPLACE ", " ";" depends "${depends}")
foreach(library libqt6widgets6 libqt6gui6 libqt6core6 libqt6sql6 libqt6printsupport6 libc6 libstdc++6)
  set(found "")
  foreach(dependency IN LISTS depends)
    string(FIND "${dependency}" "${library} (" at)
    string(FIND "${dependency}" "${library}t64 (" at_t64)
    if(at EQUAL 0 OR at_t64 EQUAL 0)
      set(found "${dependency}")
    endif()
  endforeach()
  if(NOT found MATCHES "\\(>= ([0-9.]+)[^)]*\\)$")
    message(FATAL_ERROR "Depends names no ${library} (or ${library}t64) with a least version: ${depends}")
  endif()
  if(library STREQUAL "libqt6core6" AND CMAKE_MATCH_1 VERSION_LESS qt_minor)
    message(FATAL_ERROR "Depends: ${found} allows a Qt older than the build's ${qt_minor}")
  endif()
endforeach()
# Loaded at run time, so named by hand.
expect_field(Depends "(^|, )qt6-translations-l10n(,|\n)")
expect_field(Depends "(^|, )qt6-qpa-plugins(,|\n)")
foreach(package libqt6sql6-sqlite libqt6sql6-psql fonts-liberation2 fonts-dejavu-core)
  expect_field(Depends "(^|, )${package}(,|\n)")
endforeach()
execute_process(COMMAND ${DPKG_DEB} --info ${packages} OUTPUT_VARIABLE control)
message(STATUS "${control}")

# No home page: the project has none of its own to name.
execute_process(COMMAND ${DPKG_DEB} -f ${packages} Homepage OUTPUT_VARIABLE homepage OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT homepage STREQUAL "")
  message(FATAL_ERROR "Homepage: ${homepage}")
endif()

# The copyright file says the program is GPL and its metainfo CC0, and the changelog's
# newest entry is the package's version.
set(root ${WORK_DIR}/root)
execute_process(COMMAND ${DPKG_DEB} -x ${packages} ${root} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed")
endif()
set(doc ${root}/usr/share/doc/quimbel8)
file(READ ${doc}/copyright copyright)
foreach(pattern
    "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\nUpstream-Name: Quimbel 8\n"
    "\nFiles: \\*\nCopyright: [0-9]+ Quimbel 8 contributors\nLicense: GPL-3.0-or-later\n"
    "\nFiles: [^\n]*packaging/de.quimbel.Quimbel8.metainfo.xml\nCopyright: [0-9]+ Quimbel 8 contributors\nLicense: CC0-1.0\n"
    "\nLicense: GPL-3.0-or-later\n [^\n]*\n.*/usr/share/common-licenses/GPL-3"
    "\nLicense: CC0-1.0\n [^\n]*\n.*/usr/share/common-licenses/CC0-1.0")
  if(NOT copyright MATCHES "${pattern}")
    message(FATAL_ERROR "the copyright file does not match \"${pattern}\":\n${copyright}")
  endif()
endforeach()
execute_process(COMMAND gzip -dc ${doc}/changelog.Debian.gz OUTPUT_VARIABLE changelog RESULT_VARIABLE result)
execute_process(COMMAND ${DPKG_DEB} -f ${packages} Version OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0 OR NOT changelog MATCHES "^quimbel8 \\(${version}\\) unstable; urgency=medium\n")
  message(FATAL_ERROR "the changelog does not begin with version ${version}:\n${changelog}")
endif()

# Nothing above the informational level; every informational tag left, and every tag the
# package overrides, has its reason in the README, where it is named in backquotes.
execute_process(COMMAND ${LINTIAN} --fail-on error --display-info --tag-display-limit 0 ${packages}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message(STATUS "lintian:\n${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian failed (${result}):\n${output}${errors}")
endif()
string(REGEX MATCHALL "(^|\n)W: quimbel8: [a-z0-9-]+" warnings "${output}")
list(TRANSFORM warnings REPLACE ".*: " "")
list(REMOVE_DUPLICATES warnings)
foreach(tag IN LISTS warnings)
  # Lintian of Debian 13 passes on AppStream 1.0's warnings. The one allowed is the missing home
  # page (the README says why): validated again, the package's files show no other.
  if(tag STREQUAL "appstream-metadata-validation-failed")
    execute_process(COMMAND ${APPSTREAMCLI} validate-tree --no-net --no-color ${root}
      OUTPUT_VARIABLE appstream ERROR_VARIABLE appstream)
    string(REGEX MATCHALL "(^|\n)[WE]: [^\n]*" problems "${appstream}")
    list(FILTER problems EXCLUDE REGEX ": url-homepage-missing$")
    if(problems OR NOT appstream MATCHES "url-homepage-missing")
      message(FATAL_ERROR "lintian: ${tag}, and AppStream says:\n${appstream}")
    endif()
  else()
    message(FATAL_ERROR "lintian warns ${tag}:\n${output}")
  endif()
endforeach()
file(READ ${README} readme)
string(REGEX MATCHALL "(^|\n)I: quimbel8: [a-z0-9-]+" informational "${output}")
list(TRANSFORM informational REPLACE ".*: " "")
# An override that no longer matches is itself an informational tag (unused-override).
file(STRINGS ${root}/usr/share/lintian/overrides/quimbel8 overridden REGEX "^[a-z0-9]")
list(TRANSFORM overridden REPLACE " .*" "")
foreach(tag IN LISTS informational overridden)
  string(FIND "${readme}" "`${tag}`" position)
  if(position EQUAL -1)
    message(FATAL_ERROR "lintian says \"${tag}\", and the README gives no reason for leaving it")
  endif()
endforeach()
