# Refuses an include of a project header that the including library does not link.
# Called by the build for one library with:
#   -DLIBRARY=<name> -DALLOWED=<folder;folder;...> -DSOURCES=<file;file;...> -DSTAMP=<file>
# Folders are relative to src/ ("platform/text"); a header's folder is the path before its name.
cmake_minimum_required(VERSION 3.25)

set(violations "")
foreach(source IN LISTS SOURCES)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
    get_filename_component(folder "${header}" DIRECTORY)
    if(folder STREQUAL "")
      continue()  # a header beside the source (generated tables)
    endif()
    if(NOT folder IN_LIST ALLOWED)
      string(APPEND violations "\n  ${source}: #include \"${header}\"")
    endif()
  endforeach()
endforeach()

if(violations)
  list(JOIN ALLOWED ", " allowedText)
  message(FATAL_ERROR
    "${LIBRARY} includes headers of libraries it does not link (it may use: ${allowedText}):"
    "${violations}\nLink the library in its CMakeLists.txt, or move the code.")
endif()
file(TOUCH "${STAMP}")
