# Cross build for 32-bit Windows with Debian's MinGW-w64, for the 32-bit
# hosts (VBA in 32-bit Office, VB6); its test programs run under Wine's
# 32-bit side (Debian's wine32).
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TESSEL_MINGW_PREFIX i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
