# The house rule of src/: a source includes only headers of its own floor or
# of the floors below it. FLOORS is the order, lowest first (the top-level
# CMakeLists.txt gives it); src/main.cpp stands above them all. Fails with the
# list of every include that reaches up, and of every folder that is no floor.
#
#   cmake -DSOURCE_DIR=<checkout> "-DFLOORS=platform;support;..." -P tests/floors.cmake

if(NOT SOURCE_DIR OR NOT FLOORS)
  message(FATAL_ERROR "floors: SOURCE_DIR and FLOORS must be given")
endif()

# The floor a path below src/ belongs to (its longest floor prefix), as an
# index into FLOORS; -1 when it is on none.
function(floor_of path out)
  set(best -1)
  set(bestLength 0)
  set(index 0)
  foreach(floor IN LISTS FLOORS)
    string(LENGTH "${floor}/" length)
    string(SUBSTRING "${path}" 0 ${length} prefix)
    if(prefix STREQUAL "${floor}/" AND length GREATER bestLength)
      set(best ${index})
      set(bestLength ${length})
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
  set(${out} ${best} PARENT_SCOPE)
endfunction()

set(problems "")
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
foreach(source IN LISTS sources)
  if(source STREQUAL "main.cpp")
    continue()
  endif()
  floor_of("${source}" own)
  if(own EQUAL -1)
    list(APPEND problems "src/${source} is on no floor")
    continue()
  endif()
  list(GET FLOORS ${own} ownName)
  file(STRINGS "${SOURCE_DIR}/src/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]*)\".*$" "\\1" header "${line}")
    floor_of("${header}" theirs)
    if(theirs EQUAL -1)
      list(APPEND problems "src/${source} includes \"${header}\", which is on no floor")
    elseif(theirs GREATER own)
      list(GET FLOORS ${theirs} theirName)
      list(APPEND problems "src/${source} (floor ${ownName}) includes \"${header}\" from the floor above, ${theirName}")
    endif()
  endforeach()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Includes that reach up a floor (the order is ${FLOORS}):\n  ${text}")
endif()
list(LENGTH sources count)
message(STATUS "floors: ${count} sources, none reaches up")
