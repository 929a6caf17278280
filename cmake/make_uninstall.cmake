# `make uninstall`: removes, under $DESTDIR, what the last `make install` of
# this build added as its record lists it: the files, then the folders it
# made, each only when nothing else has been put into it since. Without a
# record (a build directory made after the install), the same install rules
# tell the files under PREFIX, by an install into a scratch folder; the
# folders that go with them are then only Zarvo's own below PREFIX, those
# named zarvo and the ones inside them (share/doc/zarvo/examples), never a
# folder such as games/ that others share.
#   cmake -DBUILD=build -DPREFIX=/usr/local -P cmake/make_uninstall.cmake
set(record "${BUILD}/installed_files.txt")
if(EXISTS "${record}")
  file(STRINGS "${record}" entries)
else()
  if(NOT PREFIX)
    message(FATAL_ERROR "Nothing to uninstall: ${record} is missing and no PREFIX was given.")
  endif()
  include("${CMAKE_CURRENT_LIST_DIR}/scratch_install.cmake")
  zarvo_files_installed_under_prefix(entries)
  set(own_folders "")
  foreach(installed IN LISTS entries)
    get_filename_component(folder "${installed}" DIRECTORY)
    file(RELATIVE_PATH below "${PREFIX}" "${folder}")
    while(below MATCHES "(^|/)zarvo(/|$)")
      list(APPEND own_folders "${folder}/")
      get_filename_component(folder "${folder}" DIRECTORY)
      file(RELATIVE_PATH below "${PREFIX}" "${folder}")
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES own_folders)
  list(SORT own_folders ORDER DESCENDING)  # the folders inside another before it
  list(APPEND entries ${own_folders})
endif()

foreach(entry IN LISTS entries)
  set(path "$ENV{DESTDIR}${entry}")
  if(entry MATCHES "/$")
    file(GLOB inside LIST_DIRECTORIES true "${path}*" "${path}.*")
    if(IS_DIRECTORY "${path}" AND NOT inside)
      message(STATUS "Removing: ${path}")
      file(REMOVE_RECURSE "${path}")
    endif()
  elseif(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
  endif()
endforeach()
file(REMOVE "${record}")
