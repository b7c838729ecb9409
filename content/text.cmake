# The text bundle set: content/text/<Folder>/* -> ${VELQUA_PACKAGED_DIR}/TextAssets
# (one bundle per folder, a .manifest beside each, the manage file "Android").
#
# For content authors:
# - each folder below content/text is one bundle, named after the folder in lower case;
#   its files (CSV tables, JSON) are its assets, read by file name without extension
#   ("Table/Config.csv" is the asset "Config"), so asset names are unique across folders;
# - names hold no spaces or '?', and folders hold no sub-folders; files starting with '.'
#   or ending with '~' are left out;
# - an optional <Folder>/dependencies.txt lists the bundles that folder's bundle needs, one
#   name a line ('#' starts a comment); it is not packaged.
# A content error fails the build with the file named.
set(_text_source ${CMAKE_CURRENT_SOURCE_DIR}/text)
set(_text_out ${VELQUA_PACKAGED_DIR}/TextAssets)
set(_text_stamp ${CMAKE_CURRENT_BINARY_DIR}/text-assets.stamp)

# Every file, and every folder too: a folder's time stamp changes when a file is added to
# it or removed from it, which the list of files alone would not notice.
file(GLOB_RECURSE _text_files CONFIGURE_DEPENDS LIST_DIRECTORIES true ${_text_source}/*)
set(_text_outputs ${_text_out}/Android ${_text_out}/Android.manifest)
foreach(p IN LISTS _text_files)
  if(IS_DIRECTORY ${p})
    get_filename_component(_parent ${p} DIRECTORY)
    if(_parent STREQUAL _text_source)
      get_filename_component(_bundle ${p} NAME)
      string(TOLOWER ${_bundle} _bundle)
      list(APPEND _text_outputs ${_text_out}/${_bundle} ${_text_out}/${_bundle}.manifest)
    endif()
  endif()
endforeach()

# The tool rewrites only files whose bytes changed, so the stamp is the output and the
# set is a by-product (ninja then looks at the files again before rebuilding what uses them).
add_custom_command(
  OUTPUT ${_text_stamp}
  BYPRODUCTS ${_text_outputs}
  COMMAND velqua_content_build --source ${_text_source} --out ${_text_out}
  COMMAND ${CMAKE_COMMAND} -E touch ${_text_stamp}
  DEPENDS velqua_content_build ${_text_source} ${_text_files}
  COMMENT "Building the text bundle set"
  VERBATIM)
add_custom_target(velqua_content_text DEPENDS ${_text_stamp})
add_dependencies(velqua_content velqua_content_text)
