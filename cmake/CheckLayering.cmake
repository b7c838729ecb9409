# Keeps the game's rooms layered: game/shell/ is the ground floor every room may include,
# so no file in it includes a header of another game room; game/startup/ is the top that
# wires every room together, so no other game room includes it.
# Usage: cmake -DSOURCE_DIR=<source tree> -P cmake/CheckLayering.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayering: pass -DSOURCE_DIR=<source tree>")
endif()
if(NOT IS_DIRECTORY "${SOURCE_DIR}/game/shell")
  message(FATAL_ERROR "CheckLayering: no game/shell under ${SOURCE_DIR}")
endif()

set(_problems "")

# Every #include line of a file, as a list.
function(_includes_of file out)
  file(STRINGS "${file}" _lines REGEX "^[ \t]*#[ \t]*include")
  set(${out} "${_lines}" PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _shell LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/game/shell/*.h" "${SOURCE_DIR}/game/shell/*.cpp")
foreach(_f IN LISTS _shell)
  _includes_of("${SOURCE_DIR}/${_f}" _lines)
  foreach(_l IN LISTS _lines)
    if(_l MATCHES "[\"<]game/([^/\">]+)/" AND NOT CMAKE_MATCH_1 STREQUAL "shell")
      list(APPEND _problems "${_f} includes the ${CMAKE_MATCH_1} room: ${_l}")
    elseif(_l MATCHES "\"\\.\\./")
      list(APPEND _problems "${_f} includes by a relative path out of its folder: ${_l}")
    endif()
  endforeach()
endforeach()

file(GLOB_RECURSE _game LIST_DIRECTORIES false RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/game/*.h" "${SOURCE_DIR}/game/*.cpp")
foreach(_f IN LISTS _game)
  if(_f MATCHES "^game/startup/")
    continue()
  endif()
  _includes_of("${SOURCE_DIR}/${_f}" _lines)
  foreach(_l IN LISTS _lines)
    if(_l MATCHES "[\"<]game/startup/")
      list(APPEND _problems "${_f} includes the start-up room: ${_l}")
    endif()
  endforeach()
endforeach()

list(LENGTH _shell _shellCount)
list(LENGTH _game _gameCount)
if(_problems)
  list(LENGTH _problems _n)
  list(JOIN _problems "\n  " _text)
  message(FATAL_ERROR "${_n} include(s) break the rooms' layering:\n  ${_text}")
endif()
message(STATUS "Layering kept: ${_shellCount} shell files include no room above them; "
  "none of ${_gameCount} game files outside startup/ includes it")
