# Fails when a source file includes a header of a layer above its own. The layers, lowest first:
#
#   platform            the platform interfaces and what the platforms and the screen share
#   platform/headless   a platform: stands on the interfaces alone
#   platform/sdl        a platform: stands on the interfaces alone
#   screen              display model, text, image blocks, keyboard, music, block files
#   resources           the resource images, drawn with the screen's services
#   program             the Program, its shared state and buffers, the dialogs' toolkit
#   menus files effects help
#                       the dialogs: they may use each other, never the modes
#   modes               the painting modes and the main loop
#   app                 main() and the wiring of a Program to a platform
#
# Tests and benchmarks may include any layer.
#
# Usage: cmake -DSOURCE_DIR=<checkout> -P check_include_direction.cmake

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(dialogs menus files effects help)
set(below_screen platform)
set(below_resources ${below_screen} screen)
set(below_program ${below_resources} resources)
set(below_dialogs ${below_program} program)
set(below_modes ${below_dialogs} ${dialogs})
set(below_app ${below_modes} modes platform/headless platform/sdl)

# What each layer may include besides itself.
set(allowed_platform "")
set(allowed_platform/headless platform)
set(allowed_platform/sdl platform)
set(allowed_screen ${below_screen})
set(allowed_resources ${below_resources})
set(allowed_program ${below_program})
foreach(d ${dialogs})
  set(allowed_${d} ${below_dialogs} ${dialogs})
endforeach()
set(allowed_modes ${below_modes})
set(allowed_app ${below_app})

# The layer of a path inside the checkout ("modes/paint_mode.cpp" -> "modes").
function(layer_of path out)
  if(path MATCHES "^platform/(headless|sdl)/")
    set(${out} "platform/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^([a-z_]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(layers platform platform/headless platform/sdl screen resources program ${dialogs} modes app)
set(violations "")
set(checked 0)
foreach(top platform screen resources program ${dialogs} modes app)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${top}/*.h ${SOURCE_DIR}/${top}/*.cpp)
  foreach(file ${files})
    if(file MATCHES "/tests/")
      continue()
    endif()
    layer_of(${file} own)
    file(STRINGS ${SOURCE_DIR}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      layer_of(${header} theirs)
      if(theirs STREQUAL "" OR theirs STREQUAL own)
        continue()
      endif()
      list(FIND layers ${theirs} known)
      list(FIND allowed_${own} ${theirs} found)
      if(known GREATER -1 AND found EQUAL -1)
        string(APPEND violations "\n  ${file} (${own}) includes ${header} (${theirs})")
      endif()
    endforeach()
    math(EXPR checked "${checked} + 1")
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source files found under ${SOURCE_DIR}")
endif()
if(violations)
  message(FATAL_ERROR "includes that point up the layers:${violations}")
endif()
message(STATUS "${checked} files include only their own layer and the layers below it")
