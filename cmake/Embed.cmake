# qb_embed_files(<target> <symbol> <base dir> <id prefix> <file>...)
# Compiles the given files into <target> as built-in resources. Each file is
# registered under <id prefix> + its path relative to <base dir> (its
# resource id, e.g. "pxl/" + "images/logo/default.png") by the generated
# function `void <symbol>()`, which the program calls at start-up.
function(qb_embed_files target symbol base prefix)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp")
  set(inputs)
  foreach(f IN LISTS ARGN)
    list(APPEND inputs "${base}/${f}")
  endforeach()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DSYMBOL=${symbol} -DBASE=${base} -DPREFIX=${prefix}
            "-DFILES=${ARGN}" -P "${PROJECT_SOURCE_DIR}/cmake/EmbedScript.cmake"
    DEPENDS ${inputs} "${PROJECT_SOURCE_DIR}/cmake/EmbedScript.cmake"
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
