# What `cmake --install` (and so `make install`) puts where under the prefix,
# and the Debian package that holds the same files under /usr: the programs in
# games/, as Debian keeps its games, the manual pages, README, the changelog
# and the larger pages of docs/ compressed, the licence as Debian's copyright
# file.
include(GNUInstallDirs)
set(ZARVO_INSTALL_GAMESDIR games CACHE STRING "Where the programs go under the prefix")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(NOT CPACK_PACKAGE_CONTACT)
  set(CPACK_PACKAGE_CONTACT "The Zarvo developers <zarvo@example.invalid>")
endif()

# The manual pages, README and the changelog compressed as Debian wants them
# (any document over 4 KiB): gzip at its best, without the name or the time
# of the file inside; the changelog in the form of a Debian changelog.
set(compressed ${CMAKE_BINARY_DIR}/doc/zarvo.6.gz ${CMAKE_BINARY_DIR}/doc/zvconfig.8.gz
               ${CMAKE_BINARY_DIR}/doc/README.md.gz ${CMAKE_BINARY_DIR}/doc/changelog.gz)
function(zarvo_compress document output)
  add_custom_command(OUTPUT ${output}
                     COMMAND sh -c [[gzip -9 -n <"$1" >"$2"]] sh ${PROJECT_SOURCE_DIR}/${document}
                             ${output}
                     DEPENDS ${PROJECT_SOURCE_DIR}/${document} VERBATIM)
endfunction()
foreach(document man/zarvo.6 man/zvconfig.8 README.md)
  get_filename_component(name ${document} NAME)
  zarvo_compress(${document} ${CMAKE_BINARY_DIR}/doc/${name}.gz)
endforeach()

# The pages of docs/ that README links, beside it (the host pages in hosts/),
# those over 4 KiB compressed. A page's size decides, so a change to one
# configures the build again.
file(GLOB_RECURSE doc_pages CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/docs/*.md)
foreach(page IN LISTS doc_pages)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${page})
  file(RELATIVE_PATH below ${PROJECT_SOURCE_DIR}/docs ${PROJECT_SOURCE_DIR}/${page})
  get_filename_component(folder ${below} DIRECTORY)
  file(SIZE ${PROJECT_SOURCE_DIR}/${page} size)
  if(size GREATER 4096)
    set(output ${CMAKE_BINARY_DIR}/doc/pages/${below}.gz)
    get_filename_component(output_folder ${output} DIRECTORY)
    file(MAKE_DIRECTORY ${output_folder})
    zarvo_compress(${page} ${output})
    list(APPEND compressed ${output})
    install(FILES ${output} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${folder})
  else()
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${folder})
  endif()
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
                   COMMAND sh -c [[awk -v package="$1" -v maintainer="$2" -f "$3" "$4" | gzip -9 -n >"$5"]]
                           sh ${PROJECT_NAME} ${CPACK_PACKAGE_CONTACT}
                           ${PROJECT_SOURCE_DIR}/cmake/changelog.awk ${PROJECT_SOURCE_DIR}/CHANGELOG.md
                           ${CMAKE_BINARY_DIR}/doc/changelog.gz
                   DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/changelog.awk
                   VERBATIM)
add_custom_target(zarvo_documents ALL DEPENDS ${compressed})

# The copyright file in Debian's machine-readable format: the copyright line
# and the licence's own words from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" ignored "${licence}")
set(copyright_holders "${CMAKE_MATCH_1}")
string(FIND "${licence}" "Permission is hereby granted" terms_start)
string(SUBSTRING "${licence}" ${terms_start} -1 terms)
string(STRIP "${terms}" terms)
string(REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REPLACE "\n" "\n " terms "${terms}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/doc/copyright @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Zarvo

Files: *
Copyright: @copyright_holders@
License: @ZARVO_LICENSE@

License: @ZARVO_LICENSE@
 @terms@
")

install(TARGETS zarvo zvconfig RUNTIME DESTINATION ${ZARVO_INSTALL_GAMESDIR})
# A stripped install (the package's) leaves out the compiler's note too, as
# Debian strips its programs.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program zarvo zvconfig)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${ZARVO_INSTALL_GAMESDIR}/\${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")
install(FILES ${CMAKE_BINARY_DIR}/doc/zarvo.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_BINARY_DIR}/doc/zvconfig.8.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)
install(FILES ${CMAKE_BINARY_DIR}/doc/README.md.gz ${CMAKE_BINARY_DIR}/doc/changelog.gz
              ${CMAKE_BINARY_DIR}/doc/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A sample ZARVO.CFG and drop files of a local visit, as `make play` uses
# them, and the league's timer: a systemd service and timer and a cron line
# for `zarvo --league`.
install(FILES demo/ZARVO.CFG demo/DORINFO1.DEF demo/EXITINFO.BBS timer/zarvo-league.service
              timer/zarvo-league.timer timer/zarvo-league.cron
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
# Each host's set-up files, which a sysop copies or points his BBS at (the
# Synchronet launcher is run from there).
install(DIRECTORY hosts/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zarvo/hosts USE_SOURCE_PERMISSIONS)

# `make deb`: zarvo_VERSION_ARCH.deb (ARCH as dpkg names it; set
# CPACK_DEBIAN_PACKAGE_ARCHITECTURE when cross-building), its dependencies
# found by dpkg-shlibdeps from the libraries the two programs are linked with.
# Its archives take their times from SOURCE_DATE_EPOCH.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zarvo)
set(CPACK_PACKAGE_VENDOR "The Zarvo developers")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Zarvo is a door for bulletin-board systems. A caller bets minutes of his\n"
  "on-line time on an animated ANSI race of five dogs, keeps a dog of his own,\n"
  "and on a multi-node board can race the caller on the other node.\n"
  "\n"
  "The BBS starts zarvo with the caller's connection on standard input and\n"
  "output (or on the socket its DOOR32.SYS names) and the directory of its\n"
  "drop files as argument: DORINFO1.DEF with EXITINFO.BBS, DOOR32.SYS,\n"
  "DOOR.SYS or DORINFOn.DEF. When the visit ends, zarvo writes the minutes won\n"
  "and lost back into the file the BBS reads. It speaks telnet on a TCP socket,\n"
  "and code page 437 or UTF-8 to the caller.\n"
  "\n"
  "zvconfig is the sysop's full-screen editor of the door's settings.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
