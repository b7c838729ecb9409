# Pictures: the generator draws the cats and copies the hand-drawn SVGs from content/art into
# ${VELQUA_PACKAGED_DIR}/Art/<kind>/, then the atlas tool rasterizes them at the sizes the game
# draws them (content/raster_sizes.txt) into Art/atlas/ with its index Art/atlas.index. It runs
# again whenever a tool, a source picture or the list of sizes changes.
file(GLOB_RECURSE _art_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/art/*)
set(_art_stamp ${CMAKE_CURRENT_BINARY_DIR}/art.stamp)
add_custom_command(
  OUTPUT ${_art_stamp}
  COMMAND velqua-art-gen ${CMAKE_CURRENT_SOURCE_DIR}/art ${VELQUA_PACKAGED_DIR}/Art
  COMMAND velqua-art-atlas ${VELQUA_PACKAGED_DIR}/Art ${CMAKE_CURRENT_SOURCE_DIR}/raster_sizes.txt
  COMMAND ${CMAKE_COMMAND} -E touch ${_art_stamp}
  DEPENDS velqua-art-gen velqua-art-atlas ${_art_sources} ${CMAKE_CURRENT_SOURCE_DIR}/raster_sizes.txt
  COMMENT "Drawing the pictures into ${VELQUA_PACKAGED_DIR}/Art"
  VERBATIM)
add_custom_target(velqua_art DEPENDS ${_art_stamp})
add_dependencies(velqua_content velqua_art)
