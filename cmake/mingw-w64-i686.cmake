# Cross build for 32-bit Windows with MinGW-w64. The release programs are built so: a 32-bit
# program runs on 32-bit and 64-bit Windows alike.
set(mingw_triplet i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
# Doubles are computed as doubles, as in the 64-bit build and on every other system: the x87
# unit's wider intermediate results would move the library's 1e-10 boundaries (a ring whose
# inner radius is its outer one minus 1e-10 was kept by the 32-bit build and dropped by the
# 64-bit one). SSE2 is in every x86 processor made since the early 2000s.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
