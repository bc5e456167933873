# Cross build for 32-bit Windows with Debian's MinGW-w64 (g++-mingw-w64-i686).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(TOCKMAR_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TOCKMAR_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${TOCKMAR_MINGW_TRIPLE}-g++)
set(CMAKE_RC_COMPILER ${TOCKMAR_MINGW_TRIPLE}-windres)
set(CMAKE_STRIP ${TOCKMAR_MINGW_TRIPLE}-strip)

# Headers and libraries come from the cross sysroot only; programs that run
# during the build (the Wine tests' helpers) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TOCKMAR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
