# Writes the linker script that places the functions of a start-up first: an output section before .text with each
# listed function's section in the list's order (-ffunction-sections names it ".text.<symbol>"), then every static
# initialiser. A constructor or destructor is listed by its complete-object symbol, an alias of the base-object one
# that names its section, so both names are placed. Names no input has are ignored. The file is rewritten only when
# its content changes, so that an unchanged list links nothing again.
function(qev_write_startup_order list script)
  file(STRINGS ${list} names)
  set(placed "")
  set(lines "")
  foreach(name IN LISTS names)
    set(forms ${name})
    foreach(kind C1E:C2E C1I:C2I D1E:D2E D0E:D2E)
      string(REPLACE ":" ";" pair ${kind})
      list(GET pair 0 from)
      list(GET pair 1 to)
      if(name MATCHES "^(.+)${from}(.*)$")
        list(APPEND forms "${CMAKE_MATCH_1}${to}${CMAKE_MATCH_2}")
      endif()
    endforeach()
    foreach(form IN LISTS forms)
      if(NOT form IN_LIST placed)
        list(APPEND placed ${form})
        string(APPEND lines "    *(.text.${form})\n")
      endif()
    endforeach()
  endforeach()
  set(content "SECTIONS\n{\n  .text.startup_order :\n  {\n${lines}    *(.text.startup .text.startup.*)\n  }\n}\nINSERT BEFORE .text;\n")
  file(CONFIGURE OUTPUT ${script} CONTENT "${content}" @ONLY)
endfunction()
