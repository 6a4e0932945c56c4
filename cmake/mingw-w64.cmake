# What both cross builds for Windows with Debian's MinGW-w64 share; the
# toolchain file of a bitness sets CMAKE_SYSTEM_PROCESSOR and
# TESSEL_MINGW_PREFIX, then includes this. The test programs run under Wine
# through cmake/wine-run.sh.
set(CMAKE_SYSTEM_NAME Windows)

# The -posix variants: the -win32 ones have no std::thread or std::mutex.
set(CMAKE_C_COMPILER ${TESSEL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSEL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSEL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TESSEL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The wrapper keeps its Wine prefix in this build tree; CMAKE_BINARY_DIR is the
# top-level build directory while project() reads this file.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh --build-dir ${CMAKE_BINARY_DIR})
