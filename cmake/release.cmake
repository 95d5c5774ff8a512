# Packs the Windows release (run with cmake -P): the program and its read-mes, flat in one zip.
#   -DEXE=<rectangle.exe> -DREADMES=<a.txt.in;b.txt.in> -DVERSION=<x.y.z> -DSTAGE=<folder>
#   -DOUTPUT=<zip>
# Each read-me <name>.txt.in becomes <name>.txt with @VERSION@ replaced, every line ended by
# CR LF and the UTF-8 mark in front, so that Notepad on every Windows version shows it right.
cmake_minimum_required(VERSION 3.25)

foreach(var EXE READMES VERSION STAGE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "release.cmake: -D${var}=... is missing")
  endif()
endforeach()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY_FILE ${EXE} ${STAGE}/rectangle.exe)
set(files rectangle.exe)

string(ASCII 239 187 191 utf8_mark)
foreach(readme IN LISTS READMES)
  cmake_path(GET readme STEM LAST_ONLY name)
  file(READ ${readme} text)
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${STAGE}/${name} "${utf8_mark}${text}")
  list(APPEND files ${name})
endforeach()

cmake_path(GET OUTPUT PARENT_PATH folder)
file(MAKE_DIRECTORY ${folder})
file(REMOVE ${OUTPUT})
# Paths in the archive are relative to the working folder.
execute_process(COMMAND ${CMAKE_COMMAND} -E chdir ${STAGE}
  ${CMAKE_COMMAND} -E tar cf ${OUTPUT} --format=zip -- ${files}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "release.cmake: could not write ${OUTPUT}")
endif()
