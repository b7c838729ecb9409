# The sandbox stores' catalogue (titles and prices of every product) goes to
# ${VELQUA_PACKAGED_DIR}/Store/catalogue.json.
set(_store_catalogue ${VELQUA_PACKAGED_DIR}/Store/catalogue.json)
add_custom_command(
  OUTPUT ${_store_catalogue}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/store/catalogue.json ${_store_catalogue}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/store/catalogue.json
  COMMENT "Copying the store catalogue into ${VELQUA_PACKAGED_DIR}/Store"
  VERBATIM)
add_custom_target(velqua_store_catalogue DEPENDS ${_store_catalogue})
add_dependencies(velqua_content velqua_store_catalogue)
