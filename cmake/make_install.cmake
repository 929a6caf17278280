# `make install`: `cmake --install` of BUILD under PREFIX (and $DESTDIR), and
# a record for `make uninstall` of what it added: every file, and the folders
# that were not there before (found by one install into a scratch folder
# first), each of these with a trailing slash, deepest first. A record left by
# an earlier `make install` is kept in it, so that reinstalling over an
# install loses none of its files or folders.
#   cmake -DBUILD=build -DPREFIX=/usr/local -P cmake/make_install.cmake
set(record "${BUILD}/installed_files.txt")
include("${CMAKE_CURRENT_LIST_DIR}/scratch_install.cmake")
zarvo_files_installed_under_prefix(installed_files)

set(earlier_files "")
set(new_folders "")
if(EXISTS "${record}")
  file(STRINGS "${record}" earlier)
  foreach(entry IN LISTS earlier)
    if(entry MATCHES "/$")
      list(APPEND new_folders "${entry}")
    else()
      list(APPEND earlier_files "${entry}")
    endif()
  endforeach()
endif()
foreach(installed IN LISTS installed_files)
  get_filename_component(folder "${installed}" DIRECTORY)
  while(NOT folder STREQUAL "/" AND NOT IS_DIRECTORY "$ENV{DESTDIR}${folder}")
    list(APPEND new_folders "${folder}/")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES new_folders)
list(SORT new_folders ORDER DESCENDING)  # the folders inside another before it

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                COMMAND_ERROR_IS_FATAL ANY)
file(STRINGS "${BUILD}/install_manifest.txt" installed_files)
list(APPEND installed_files ${earlier_files})
list(REMOVE_DUPLICATES installed_files)
list(JOIN installed_files "\n" files_text)
list(JOIN new_folders "\n" folders_text)
file(WRITE "${record}" "${files_text}\n")
if(new_folders)
  file(APPEND "${record}" "${folders_text}\n")
endif()
