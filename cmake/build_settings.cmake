# What identifies the installed product. The values reach the code through build_settings.h.

set(ZAVUZED_PRODUCT_CODE "{34440405-23C9-4BFF-AB10-4713EFDF9473}"
    CACHE STRING "Installer product code of the plug-in")
set(ZAVUZED_SECOND_PRODUCT_CODE "{FC37CC93-B7F7-406D-9A56-8E3163422410}"
    CACHE STRING "Installer product code that is asked for the version when the first is unknown")
set(ZAVUZED_SETTINGS_PAGE_COMPONENT "{E6C0AADE-6CDF-45B9-AC89-58BACE20CA80}"
    CACHE STRING "Installer component of the settings page")
set(ZAVUZED_CLOUD_CLIENT_COMPONENT "{DC0888B0-AAFD-4FAB-8F30-828E68680D7D}"
    CACHE STRING "Installer component of nvcloud.dll")
set(ZAVUZED_CSP1_COMPONENT "{FE973E3C-2634-41A3-B2F9-429DD2FAB804}"
    CACHE STRING "Installer component of nvcsp1.dll")
set(ZAVUZED_CSP2_COMPONENT "{5B9D25B1-5C76-4520-B5F4-A5DF582C0E41}"
    CACHE STRING "Installer component of nvcsp2.dll")
set(ZAVUZED_SETTINGS_EXTENSIONS
    omgiohjkpbmfoddjdbmggdpdjhhiodbp
    ienjgcpcegeeakbnlfhipcejepknblnk
    habiilojielhpbbhbladfbgklcocmlbd
    CACHE STRING "Identifiers of the browser extensions that carry the settings page")

list(JOIN ZAVUZED_SETTINGS_EXTENSIONS "\"), WIDE(\"" settings_extensions)
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in
               ${PROJECT_BINARY_DIR}/generated/build_settings.h @ONLY)
