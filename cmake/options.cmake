# What holds for every target.

set(ZAVUZED_SANITIZERS "" CACHE STRING "Sanitizers to build with, as -fsanitize takes them")
option(CMAKE_UNITY_BUILD "Compile each folder as one unit: see unity.cmake" ON)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/lib)

add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-Wall;-Wextra;-Werror>")

# ZAVUZED_SYSTEM ends the names of the few files that differ by system.
if(WIN32)
  set(ZAVUZED_SYSTEM windows)
  add_compile_definitions(UNICODE _UNICODE NOMINMAX NOGDI WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0601
                          CERT_CHAIN_PARA_HAS_EXTRA_FIELDS CMSG_SIGNER_ENCODE_INFO_HAS_CMS_FIELDS
                          CRYPT_SIGN_MESSAGE_PARA_HAS_CMS_FIELDS)
  add_link_options(-static)
else()
  set(ZAVUZED_SYSTEM unix)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
  add_compile_options(-fstack-protector-strong)
  find_package(PkgConfig REQUIRED)
  find_package(Threads REQUIRED)
endif()

if(ZAVUZED_SANITIZERS)
  add_compile_options(-fsanitize=${ZAVUZED_SANITIZERS} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ZAVUZED_SANITIZERS})
endif()

# A short page spends more on what its process loads than on its work. So the module and the host
# carry the C++ runtime in themselves, which spares mapping libstdc++ and looking up its symbols,
# and leave out the code that nothing calls. The sanitizers replace parts of that runtime and need
# it shared.
set(ZAVUZED_LOADING_OPTIONS "")
if(NOT WIN32 AND NOT ZAVUZED_SANITIZERS)
  set(ZAVUZED_LOADING_OPTIONS -static-libstdc++ -static-libgcc LINKER:--gc-sections)
  add_compile_options(-ffunction-sections -fdata-sections)
endif()
