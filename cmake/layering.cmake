# The include check behind the one-way links: every library may include its own headers and
# those of the libraries it links, directly or through them, and nothing else. The build runs
# the check for each library before compiling it, so an include across a missing link stops
# the build with the file and the line's header named.

# quorvel_platform_text lives in src/platform/text; quorvel_platform_base is src/platform itself.
function(quorvel_library_folder target out)
  string(REGEX REPLACE "^quorvel_" "" name "${target}")
  if(name STREQUAL "platform_base")
    set(folder platform)
  else()
    string(REPLACE "_" "/" folder "${name}")
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# The project libraries `target` links, itself included, directly or through others.
function(quorvel_linked_libraries target out)
  set(seen "")
  set(pending "${target}")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen OR NOT TARGET "${current}")
      continue()
    endif()
    list(APPEND seen "${current}")
    get_target_property(links "${current}" INTERFACE_LINK_LIBRARIES)
    if(links)
      foreach(link IN LISTS links)
        if(link MATCHES "^quorvel_")
          list(APPEND pending "${link}")
        endif()
      endforeach()
    endif()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()

function(quorvel_check_layering)
  foreach(target IN LISTS ARGN)
    quorvel_library_folder(${target} folder)
    quorvel_linked_libraries(${target} linked)
    set(allowed "")
    foreach(library IN LISTS linked)
      quorvel_library_folder(${library} linkedFolder)
      list(APPEND allowed "${linkedFolder}")
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.layering)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DLIBRARY=${target} "-DALLOWED=${allowed}" "-DSOURCES=${sources}"
              -DSTAMP=${stamp} -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
      DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
      COMMENT "Checking the includes of ${target} against its links"
      VERBATIM)
    add_custom_target(${target}_layering ALL DEPENDS ${stamp})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      add_dependencies(${target} ${target}_layering)
    endif()
  endforeach()
endfunction()
