# The Windows release: build/<preset>/release/rectangle-<version>-windows-<x86|x64>.zip, every
# file flat at the top. The release users get is the 32-bit one (the windows32 preset). Built with everything else (target rectangle_release), so that the tests
# always find the zip of the programs they test; scripts/release.sh builds only this target
# and reads the zip's path from release/zip-path.txt.
set(release_dir ${CMAKE_BINARY_DIR}/release)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(release_arch x86)
else()
  set(release_arch x64)
endif()
set(release_zip ${release_dir}/rectangle-${PROJECT_VERSION}-windows-${release_arch}.zip)

# The readme files: @VERSION@ replaced, the UTF-8 mark in front and every line ended by CR LF,
# so that Notepad on every Windows version shows them right; the licence with CR LF too.
set(VERSION ${PROJECT_VERSION})
string(ASCII 239 187 191 UTF8_MARK)
foreach(readme README-ja.txt README-en.txt)
  configure_file(${PROJECT_SOURCE_DIR}/tool/${readme}.in ${release_dir}/text/${readme}
    @ONLY NEWLINE_STYLE CRLF)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${release_dir}/text/LICENSE @ONLY NEWLINE_STYLE CRLF)
# The format reference, for the users of exchange-inspect.exe: the mark and CR LF as well.
set(format_reference ${PROJECT_SOURCE_DIR}/docs/format.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${format_reference})
file(READ ${format_reference} format_text)
file(CONFIGURE OUTPUT ${release_dir}/text/format.md CONTENT "${UTF8_MARK}${format_text}"
  @ONLY NEWLINE_STYLE CRLF)

# Every file in the zip: a program or a document to ship is added here.
set(release_files
  $<TARGET_FILE:rectangle>
  ${release_dir}/text/LICENSE
  ${release_dir}/text/README-ja.txt
  ${release_dir}/text/README-en.txt
  ${release_dir}/text/format.md
)
if(TARGET exchange-inspect)
  list(INSERT release_files 1 $<TARGET_FILE:exchange-inspect>)
endif()
# The C interface for commands written in other languages, with its header.
if(TARGET exchange_c)
  list(APPEND release_files $<TARGET_FILE:exchange_c> ${PROJECT_SOURCE_DIR}/capi/exchange_c.h)
endif()

# Their names in the zip, for the packing and for the test that checks what the zip holds.
set(release_names ${release_files})
list(TRANSFORM release_names PREPEND "$<PATH:GET_FILENAME,")
list(TRANSFORM release_names APPEND ">")

set(stage ${release_dir}/stage)
add_custom_command(OUTPUT ${release_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage} ${release_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
  COMMAND ${CMAKE_COMMAND} -E copy ${release_files} ${stage}
  COMMAND ${CMAKE_COMMAND} -E chdir ${stage}
    ${CMAKE_COMMAND} -E tar cf ${release_zip} --format=zip -- ${release_names}
  DEPENDS ${release_files}
  COMMENT "Packing ${release_zip}"
  VERBATIM)
add_custom_target(rectangle_release ALL DEPENDS ${release_zip})
set_target_properties(rectangle_release PROPERTIES
  RELEASE_ZIP ${release_zip} RELEASE_NAMES "${release_names}")
file(WRITE ${release_dir}/zip-path.txt ${release_zip})
