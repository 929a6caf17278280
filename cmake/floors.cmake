# The libraries of the floors of cmake/floors.txt. zarvo_floor(FOLDER
# SOURCES...) makes the library of a folder, zarvo_ and the folder with
# underscores (zarvo_door_track): it links the libraries of the folders
# beneath it, and its include path holds its own folder alone, under the
# folder's name, in a tree of its own in the build directory. A file sees the
# headers of its folder and of those beneath it, and an #include of any other
# folder's header is not found.

file(STRINGS ${PROJECT_SOURCE_DIR}/cmake/floors.txt zarvo_floor_lines)
foreach(line IN LISTS zarvo_floor_lines)
  string(REGEX REPLACE "#.*" "" line "${line}")
  string(STRIP "${line}" line)
  if(line STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "[ \t]+" ";" words "${line}")
  list(POP_FRONT words folder)
  set(ZARVO_BENEATH_${folder} "${words}")
  set(ZARVO_FLOOR_${folder} TRUE)
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/floors.txt)

function(zarvo_floor folder)
  if(NOT ZARVO_FLOOR_${folder})
    message(FATAL_ERROR "${folder} is on no floor of cmake/floors.txt")
  endif()
  string(REPLACE "/" "_" name ${folder})
  add_library(zarvo_${name} STATIC ${ARGN})
  zarvo_options(zarvo_${name})
  set(tree ${PROJECT_BINARY_DIR}/floors/${name})
  get_filename_component(parent ${tree}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${tree}/${folder} SYMBOLIC)
  target_include_directories(zarvo_${name} PUBLIC ${tree})
  foreach(beneath IN LISTS ZARVO_BENEATH_${folder})
    string(REPLACE "/" "_" beneath_name ${beneath})
    target_link_libraries(zarvo_${name} PUBLIC zarvo_${beneath_name})
  endforeach()
endfunction()

# The tests and the tools stand above every floor: they see the whole tree.
function(zarvo_sees_the_tree target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
