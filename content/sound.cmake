# Sound: every content/sound/<name>.sound recipe becomes ${VELQUA_PACKAGED_DIR}/Sound/<name>.wav,
# synthesized at build time by velqua-soundsynth. One command per clip, so a changed
# recipe re-renders only its clip and the clips render in parallel.
file(GLOB _velqua_sound_recipes CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/sound/*.sound)
set(_velqua_sound_dir ${VELQUA_PACKAGED_DIR}/Sound)
set(_velqua_sound_outputs)
foreach(recipe IN LISTS _velqua_sound_recipes)
  get_filename_component(name ${recipe} NAME_WE)
  set(out ${_velqua_sound_dir}/${name}.wav)
  add_custom_command(OUTPUT ${out}
    COMMAND velqua-soundsynth --out ${_velqua_sound_dir} ${recipe}
    DEPENDS ${recipe} velqua-soundsynth
    COMMENT "Synthesizing Sound/${name}.wav"
    VERBATIM)
  list(APPEND _velqua_sound_outputs ${out})
endforeach()
add_custom_target(velqua_sound DEPENDS ${_velqua_sound_outputs})
add_dependencies(velqua_content velqua_sound)
