# Game sounds are generated from their descriptions at build time: content/sounds/NAME.json ->
# ${TM_GENERATED_DIR}/sounds/NAME.wav. One command per sound, so editing one description regenerates
# only that sound, while a new soundgen regenerates them all.
file(GLOB tm_sound_descriptions CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/sounds/*.json)
set(tm_sound_dir ${TM_GENERATED_DIR}/sounds)
set(tm_sound_files)
foreach(desc ${tm_sound_descriptions})
  get_filename_component(sname ${desc} NAME_WE)
  set(out ${tm_sound_dir}/${sname}.wav)
  add_custom_command(
    OUTPUT ${out}
    COMMAND soundgen ${tm_sound_dir} ${desc}
    DEPENDS soundgen ${desc}
    COMMENT "Generating sound ${sname}.wav"
    VERBATIM)
  list(APPEND tm_sound_files ${out})
endforeach()
add_custom_target(sounds ALL DEPENDS ${tm_sound_files})
