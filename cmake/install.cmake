# `make install`: the module where the browsers of the system look for plug-ins, the host and the
# documents under the prefix.

include(GNUInstallDirs)

# Browsers look in the system's folder whatever the prefix, so the module goes there from
# /usr/local too. Of the others only Qt WebKit searches /usr/local/lib/mozilla/plugins as well.
set(ZAVUZED_PLUGIN_FOLDER /usr/lib/mozilla/plugins
    CACHE PATH "Folder into which `make install` puts the module, for the browsers to find it")

install(TARGETS npzavuzed LIBRARY DESTINATION ${ZAVUZED_PLUGIN_FOLDER})
install(TARGETS zavuzed-host RUNTIME DESTINATION bin)

# The host loads lib/libnpzavuzed.so beside its own folder, as in the build, so lib/ links to the
# installed module. The link is relative, to hold inside a DESTDIR too, and made when the prefix
# is known, which `cmake --install --prefix` may change.
set(link_module [[
  set(plugin_folder "@ZAVUZED_PLUGIN_FOLDER@")
  cmake_path(ABSOLUTE_PATH plugin_folder BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}")
  set(host_folder "${CMAKE_INSTALL_PREFIX}/lib")
  cmake_path(RELATIVE_PATH plugin_folder BASE_DIRECTORY "${host_folder}")
  set(link "$ENV{DESTDIR}${host_folder}/libnpzavuzed.so")
  message(STATUS "Installing: ${link}")
  file(MAKE_DIRECTORY "$ENV{DESTDIR}${host_folder}")
  file(CREATE_LINK "${plugin_folder}/libnpzavuzed.so" "${link}" SYMBOLIC)
]])
string(CONFIGURE "${link_module}" link_module @ONLY)
install(CODE "${link_module}")

set(doc_folder ${CMAKE_INSTALL_DATAROOTDIR}/doc/zavuzed)
install(FILES README.md DESTINATION ${doc_folder})
install(DIRECTORY docs examples DESTINATION ${doc_folder} USE_SOURCE_PERMISSIONS)
