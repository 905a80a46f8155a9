# qb_desktop_entry(<template> <output> <program>)
# Writes the desktop entry <template> to <output> with @QB_EXEC@ replaced
# by <program> as the entry's Exec value. A path holding a character the
# desktop entry format reserves is quoted, with ", `, $ and \ escaped inside
# the quotes, then every \ escaped once more (Exec is a string value); a %
# is doubled, since % starts a field code.
function(qb_desktop_entry template output program)
  if(program MATCHES "[\n\r]")
    message(FATAL_ERROR "the program's path cannot hold a line break in a desktop entry: ${program}")
  endif()
  set(exec "${program}")
  if(NOT exec MATCHES "^[A-Za-z0-9_./+,:=@%-]+$")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    set(exec "\"${exec}\"")
    string(REPLACE "\\" "\\\\" exec "${exec}")
  endif()
  string(REPLACE "%" "%%" exec "${exec}")
  set(QB_EXEC "${exec}")
  configure_file("${template}" "${output}" @ONLY)
endfunction()
