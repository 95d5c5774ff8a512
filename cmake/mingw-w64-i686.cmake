# Cross build for 32-bit Windows with MinGW-w64. The release programs are built so: a 32-bit
# program runs on 32-bit and 64-bit Windows alike.
set(mingw_triplet i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
