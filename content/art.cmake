# Pictures: the generator draws the cats and copies the hand-drawn SVGs from content/art into
# ${VELQUA_PACKAGED_DIR}/Art/<kind>/. It runs again whenever the generator or any source picture changes.
file(GLOB_RECURSE _art_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/art/*)
set(_art_stamp ${CMAKE_CURRENT_BINARY_DIR}/art.stamp)
add_custom_command(
  OUTPUT ${_art_stamp}
  COMMAND velqua-art-gen ${CMAKE_CURRENT_SOURCE_DIR}/art ${VELQUA_PACKAGED_DIR}/Art
  COMMAND ${CMAKE_COMMAND} -E touch ${_art_stamp}
  DEPENDS velqua-art-gen ${_art_sources}
  COMMENT "Drawing the pictures into ${VELQUA_PACKAGED_DIR}/Art"
  VERBATIM)
add_custom_target(velqua_art DEPENDS ${_art_stamp})
add_dependencies(velqua_content velqua_art)
