# Checks what a browser and a bare Windows see of the built module: exactly the three entry points,
# and no runtime library of the compiler to be installed beside it.
# cmake -DOBJDUMP=... -DMODULE=npzavuzed.dll -P check_module.cmake
execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[^\n]*\n)*)" table "${headers}")
string(REGEX REPLACE "[ \t]+\\[ *[0-9]+\\] " "" table "${CMAKE_MATCH_1}")  # brackets would split lists
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_@]*" names "${table}")
list(SORT names)
if(NOT names STREQUAL "NP_GetEntryPoints;NP_Initialize;NP_Shutdown")
  message(FATAL_ERROR "${MODULE} exports ${names}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
foreach(import IN LISTS imports)
  if(import MATCHES "libgcc|libstdc|libwinpthread|mingw")
    message(FATAL_ERROR "${MODULE} needs ${import}")
  endif()
endforeach()
