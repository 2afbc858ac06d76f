# Refuses an include of a project header that the including target does not link.
# Called by the build for one library or program with:
#   -DTARGET=<name> -DALLOWED=<folder;folder;...> -DSOURCES=<file;file;...> -DSRC_ROOT=<src dir>
#   -DLOCAL_ROOTS=<dir;dir;...> -DSTAMP=<file>
# A project header is a file under SRC_ROOT, named with <...> or "..."; its folder is the path
# before its name ("platform/text"). Headers of the target's own (a test's support headers,
# found beside the including file or under LOCAL_ROOTS) are read in turn, so what they include
# counts for the target that includes them.
cmake_minimum_required(VERSION 3.25)

function(library_of_folder folder out)
  if(folder STREQUAL "platform")
    set(${out} quorvel_platform_base PARENT_SCOPE)
  else()
    string(REPLACE "/" "_" name "${folder}")
    set(${out} quorvel_${name} PARENT_SCOPE)
  endif()
endfunction()

# The file a quoted include of `header` from `includer` reads, when it is one of the target's
# own headers; empty otherwise.
function(local_header includer header out)
  get_filename_component(besides "${includer}" DIRECTORY)
  foreach(root IN ITEMS "${besides}" ${LOCAL_ROOTS})
    if(EXISTS "${root}/${header}" AND NOT IS_DIRECTORY "${root}/${header}")
      get_filename_component(found "${root}/${header}" ABSOLUTE)
      set(${out} "${found}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(violations "")
set(pending ${SOURCES})
set(seen "")
while(pending)
  list(POP_FRONT pending source)
  if(source IN_LIST seen)
    continue()
  endif()
  list(APPEND seen "${source}")
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"].*" "\\1;\\2" parts "${line}")
    list(GET parts 0 quote)
    list(GET parts 1 header)
    if(EXISTS "${SRC_ROOT}/${header}" AND NOT IS_DIRECTORY "${SRC_ROOT}/${header}")
      get_filename_component(folder "${header}" DIRECTORY)
      if(NOT folder STREQUAL "" AND NOT folder IN_LIST ALLOWED)
        library_of_folder("${folder}" missing)
        if(quote STREQUAL "<")
          set(spelled "<${header}>")
        else()
          set(spelled "\"${header}\"")
        endif()
        file(RELATIVE_PATH shown "${SRC_ROOT}/.." "${source}")
        string(APPEND violations "\n  ${shown}: #include ${spelled} needs a link to ${missing}, which ${TARGET} lacks")
      endif()
    elseif(quote STREQUAL "\"")
      local_header("${source}" "${header}" own)
      if(own AND NOT own IN_LIST seen)
        list(APPEND pending "${own}")
      endif()
    endif()
  endforeach()
endwhile()

if(violations)
  message(FATAL_ERROR "Includes across a missing link (link the library, or move the code):${violations}")
endif()
file(TOUCH "${STAMP}")
