# Makes an import library that loads its DLL at the first call of one of its functions, from the
# toolchain's ordinary one: cmake -DNM=... -DDLLTOOL=... -DIMPORTS=lib.a -DDLL=name.dll
# -DOUTPUT=lib.a -P delay_load.cmake. The ordinary library names every function as __imp_NAME.
execute_process(COMMAND ${NM} --defined-only ${IMPORTS} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[ \t]I __imp__?[A-Za-z0-9_@]+" imports "${symbols}")
set(exports "LIBRARY ${DLL}\nEXPORTS\n")
foreach(import IN LISTS imports)
  string(REGEX REPLACE "^[ \t]I __imp_" "" name "${import}")
  if(ARCH STREQUAL "i686")
    string(REGEX REPLACE "^_" "" name "${name}")  # the 32-bit C prefix
  endif()
  string(APPEND exports "${name}\n")
endforeach()
file(WRITE ${OUTPUT}.def "${exports}")
execute_process(COMMAND ${DLLTOOL} --input-def ${OUTPUT}.def --kill-at --dllname ${DLL}
                        --output-delaylib ${OUTPUT} COMMAND_ERROR_IS_FATAL ANY)
