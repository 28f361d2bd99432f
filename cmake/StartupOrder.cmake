# Writes the linker script that places the functions of a start-up first: GNU ld's own script for the binary, with
# the C runtime's start code and each listed function's section (-ffunction-sections names it ".text.<symbol>") at
# the front of .text in the list's order, and every static initialiser right after them. A constructor or destructor is listed by its complete-object
# symbol, an alias of the base-object one that names its section, so both names are placed. Names no input has are
# ignored. The script stays one .text section, as tools that name the binary's functions expect. The file is
# rewritten only when its content changes, so that an unchanged list links nothing again. The static initialisers of
# the archives `held` names (file names, such as "libprotobuf.a") go into a section of their own that the loader never runs.
# The read-only data of those and of the archives `late` names, which a start does not read, goes into a section after
# .rodata.
function(qev_write_startup_order list script held late)
  # The linker's own script, as it prints it for a link of a program like the binary.
  get_filename_component(folder ${script} DIRECTORY)
  file(WRITE ${folder}/startup-order-probe.cpp "int main() { return 0; }\n")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -fuse-ld=bfd -Wl,-z,pack-relative-relocs -Wl,--verbose
                          ${folder}/startup-order-probe.cpp -o ${folder}/startup-order-probe
                  OUTPUT_VARIABLE printed ERROR_QUIET RESULT_VARIABLE probed)
  file(REMOVE ${folder}/startup-order-probe.cpp ${folder}/startup-order-probe)
  set(opening "\n  .text           :\n  {\n")
  string(FIND "${printed}" "${opening}" at)
  if(NOT probed EQUAL 0 OR at EQUAL -1 OR NOT printed MATCHES "\n=+\n(.*)\n=+\n")
    message(FATAL_ERROR "cannot read GNU ld's linker script for the start-up order")
  endif()
  set(default "${CMAKE_MATCH_1}")
  file(STRINGS ${list} names)
  set(placed "")
  # The C runtime's start code (the entry point and the frame registration the loader runs), the C library's
  # static part (pthread_atfork, which the allocator calls as it starts) and the compiler runtime's processor probe
  # (a static initialiser's callee) have no section of their own per function: their objects' code goes first.
  set(lines "    *crt1.o(.text)\n    *crtbegin*.o(.text)\n    *libc_nonshared.a:*(.text)\n    *libgcc.a:cpuinfo.o(.text)\n")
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
  # The held ones (below) run late, so their code stays out of the front.
  set(startup "    *(.text.startup .text.startup.*)\n")
  if(held)
    set(excluded "")
    foreach(library IN LISTS held)
      string(APPEND excluded " *${library}:*")
    endforeach()
    set(startup "    *(EXCLUDE_FILE (${excluded}) .text.startup EXCLUDE_FILE (${excluded}) .text.startup.*)\n")
  endif()
  string(REPLACE "${opening}" "${opening}${lines}${startup}" content "${default}")
  # The code run at exit (.fini) follows the whole .text by default, far from the rest: it goes before .text.
  set(fini "\n  .fini           :\n  {\n    KEEP (*(SORT_NONE(.fini)))\n  }\n")
  string(FIND "${content}" "${fini}" at)
  if(NOT at EQUAL -1)
    string(REPLACE "${fini}" "\n" content "${content}")
    string(REPLACE "${opening}" "${fini}${opening}" content "${content}")
  endif()
  # Identical strings are merged within an output section only, and a merged string lies where any one of its
  # copies did: a section of their own keeps the strings a start reads from landing among the libraries' data.
  set(rodata "\n  .rodata         : { *(.rodata .rodata.* .gnu.linkonce.r.*) }\n")
  string(FIND "${content}" "${rodata}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "cannot find .rodata in GNU ld's linker script")
  endif()
  set(excluded "")
  foreach(library IN LISTS held late)
    string(APPEND excluded " *${library}:*")
  endforeach()
  string(CONCAT placed_rodata "\n  .rodata         :\n  {\n"
         "    *(EXCLUDE_FILE (${excluded}) .rodata EXCLUDE_FILE (${excluded}) .rodata.*\n"
         "      EXCLUDE_FILE (${excluded}) .gnu.linkonce.r.*)\n  }\n"
         "  qev_late_rodata : { *(.rodata .rodata.* .gnu.linkonce.r.*) }\n")
  string(REPLACE "${rodata}" "${placed_rodata}" content "${content}")
  # The static initialisers of the libraries in `held` are kept out of .init_array, which the loader runs, in a
  # section of their own that the program runs before its first use of such a library
  # (base/runtime/HeldInitialisers.h), in the order the loader would have; the section precedes .init_array, so it
  # takes them first.
  set(arrays "\n  .preinit_array    :\n")
  string(FIND "${content}" "${arrays}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "cannot find .preinit_array in GNU ld's linker script")
  endif()
  set(held_lines "")
  foreach(library IN LISTS held)
    string(APPEND held_lines "    KEEP (*${library}:*(SORT_BY_INIT_PRIORITY(.init_array.*)))\n"
           "    KEEP (*${library}:*(.init_array))\n")
  endforeach()
  string(CONCAT section "\n  qev_held_init_array :\n  {\n"
         "    PROVIDE_HIDDEN (qev_held_init_array_start = .);\n${held_lines}"
         "    PROVIDE_HIDDEN (qev_held_init_array_end = .);\n  }")
  string(REPLACE "${arrays}" "${section}${arrays}" content "${content}")
  file(CONFIGURE OUTPUT ${script} CONTENT "${content}" @ONLY)
endfunction()
