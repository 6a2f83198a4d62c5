# Install rules and the Debian package: the program, its manual page, its licence and the
# example working directory with the message schemas.
include(GNUInstallDirs)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS lastschrift RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program as one offline web page (tools/build-web), when the build is told where it is.
set(LASTSCHRIFT_PAGE "" CACHE FILEPATH "lastschrift.html to install into share/lastschrift")
if(LASTSCHRIFT_PAGE)
  install(FILES ${LASTSCHRIFT_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/lastschrift)
endif()

# Debian installs manual pages compressed; -n keeps the archive free of a time stamp.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(MAN_PAGE_SOURCE ${PROJECT_SOURCE_DIR}/doc/lastschrift.1)
set(MAN_PAGE_COMPRESSED ${PROJECT_BINARY_DIR}/doc/lastschrift.1.gz)
add_custom_command(OUTPUT ${MAN_PAGE_COMPRESSED}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/doc
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${MAN_PAGE_SOURCE} > ${MAN_PAGE_COMPRESSED}
  DEPENDS ${MAN_PAGE_SOURCE}
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(man_page ALL DEPENDS ${MAN_PAGE_COMPRESSED})
install(FILES ${MAN_PAGE_COMPRESSED} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The example working directory, file by file as packaging/example-files names it (so that
# a run of it in the source tree, examples/output/, never ends up in the package).
set(EXAMPLE_DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/example-files EXAMPLE_FILES REGEX "^[^#]")
foreach(line IN LISTS EXAMPLE_FILES)
  if(NOT line MATCHES "^([^ ]+) +([^ ]+)$")
    message(FATAL_ERROR "packaging/example-files: not SOURCE DESTINATION: ${line}")
  endif()
  get_filename_component(destination_dir ${CMAKE_MATCH_2} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${CMAKE_MATCH_1}
    DESTINATION ${EXAMPLE_DESTINATION}/${destination_dir})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/packaging/example-files)

# The licence as Debian keeps it, in /usr/share/doc/<package>/copyright: LICENSE in
# Debian's machine-readable format (its text indented, an empty line written as " .").
set(COPYRIGHT_FILE ${PROJECT_BINARY_DIR}/doc/copyright)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE LICENSE_TEXT)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" COPYRIGHT_LINE "${LICENSE_TEXT}")
set(COPYRIGHT_HOLDERS ${CMAKE_MATCH_1})
string(REGEX REPLACE "\n$" "" LICENSE_TEXT "${LICENSE_TEXT}")
string(REPLACE "\n" ";" LICENSE_LINES "${LICENSE_TEXT}")
set(LICENSE_FIELD "")
foreach(line IN LISTS LICENSE_LINES)
  if(line STREQUAL "")
    string(APPEND LICENSE_FIELD " .\n")
  else()
    string(APPEND LICENSE_FIELD " ${line}\n")
  endif()
endforeach()
file(WRITE ${COPYRIGHT_FILE}
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: lastschrift\n\n"
  "Files: *\n"
  "Copyright: ${COPYRIGHT_HOLDERS}\n"
  "License: Expat\n"
  "${LICENSE_FIELD}")
if(LASTSCHRIFT_PAGE)
  # What the page has compiled into it besides the program, with those licences.
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/web/page-copyright
      usr/${CMAKE_INSTALL_DATADIR}/lastschrift/lastschrift.html
    OUTPUT_VARIABLE PAGE_COPYRIGHT RESULT_VARIABLE page_copyright_status)
  if(NOT page_copyright_status EQUAL 0)
    message(FATAL_ERROR "tools/web/page-copyright failed")
  endif()
  file(APPEND ${COPYRIGHT_FILE} "\n${PAGE_COPYRIGHT}")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
install(FILES ${COPYRIGHT_FILE} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The runtime package of a library the program is linked with, as dpkg knows it (else
# `default`; ${package_result}_FOUND says whether dpkg knows it), and the epoch of that
# package's version ("1:", or empty), which a dependency on the library's own version must
# carry.
function(find_runtime_package library default package_result epoch_result)
  set(package ${default})
  set(epoch "")
  set(found FALSE)
  find_program(DPKG_QUERY_PROGRAM dpkg-query)
  if(library AND DPKG_QUERY_PROGRAM)
    file(REAL_PATH ${library} shared_object)
    execute_process(COMMAND ${DPKG_QUERY_PROGRAM} -S ${shared_object}
      OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
    # With /lib a link to /usr/lib, dpkg knows some libraries (zlib's) under /lib only.
    if(NOT status EQUAL 0 AND shared_object MATCHES "^/usr(/lib/.*)")
      execute_process(COMMAND ${DPKG_QUERY_PROGRAM} -S ${CMAKE_MATCH_1}
        OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
    endif()
    if(status EQUAL 0 AND owner MATCHES "^([a-z0-9][a-z0-9.+-]*)(:[a-z0-9-]+)?: ")
      set(package ${CMAKE_MATCH_1})
      set(found TRUE)
      execute_process(COMMAND ${DPKG_QUERY_PROGRAM} -W -f=\${Version} ${package}
        OUTPUT_VARIABLE version ERROR_QUIET)
      if(version MATCHES "^([0-9]+:)")
        set(epoch ${CMAKE_MATCH_1})
      endif()
    endif()
  endif()
  set(${package_result} ${package} PARENT_SCOPE)
  set(${package_result}_FOUND ${found} PARENT_SCOPE)
  set(${epoch_result} "${epoch}" PARENT_SCOPE)
endfunction()
find_runtime_package("${LIBXML2_LIBRARY}" libxml2 LIBXML2_RUNTIME_PACKAGE LIBXML2_EPOCH)
find_runtime_package("${ZLIB_LIBRARY_RELEASE}" zlib1g ZLIB_RUNTIME_PACKAGE ZLIB_EPOCH)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lastschrift)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "SEPA-Lastschriftdatei (pain.008) aus einer Mitgliederliste erstellen")
set(CPACK_PACKAGE_DESCRIPTION
  "lastschrift macht aus der Mitgliederliste eines Vereins, einer Tabelle aus\n\
Excel oder LibreOffice (.xlsx, .ods) oder tabulatorgetrenntem Text, eine\n\
Datei für das SEPA-Basislastschriftverfahren im Format ISO 20022 pain.008,\n\
geprüft gegen das XML-Schema der eingestellten Nachrichtenversion. Die\n\
Einstellungen des Gläubigers stehen in config.ini. Ein Beispiel mit den\n\
ISO-Schemadateien liegt unter /usr/share/doc/lastschrift/examples.")
set(LASTSCHRIFT_PACKAGE_MAINTAINER "lastschrift <lastschrift@packages.invalid>"
  CACHE STRING "Maintainer field of the Debian package: name <address>")
set(CPACK_PACKAGE_CONTACT ${LASTSCHRIFT_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The C and C++ runtimes are on every Debian system; libxml2 and zlib are the libraries to name.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${LIBXML2_RUNTIME_PACKAGE} (>= ${LIBXML2_EPOCH}${LIBXML2_VERSION_STRING}), \
${ZLIB_RUNTIME_PACKAGE} (>= ${ZLIB_EPOCH}${ZLIB_VERSION_STRING})")
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/examples/output/")
include(CPack)
