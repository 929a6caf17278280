# The files the install rules of BUILD put under PREFIX, as an install into
# a scratch folder lists them (its install_manifest.txt), into `files`.
function(zarvo_files_installed_under_prefix files)
  set(scratch "${BUILD}/install-scratch")
  file(REMOVE_RECURSE "${scratch}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${scratch}
                          ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${scratch}")
  file(STRINGS "${BUILD}/install_manifest.txt" listed)
  set(${files} "${listed}" PARENT_SCOPE)
endfunction()
