# Fails when a source file includes a header of a layer above its own, or when folders include
# each other round a circle (A includes B and B includes A, or a longer round). The layers, lowest
# first:
#
#   platform            the platform interfaces and what the platforms and the screen share
#   platform/headless   a platform: stands on the interfaces alone
#   platform/sdl        a platform: stands on the interfaces alone
#   screen              display model, text, image blocks, keyboard, music, block files
#   resources           the resource images, drawn with the screen's services
#   program painting    side by side, neither using the other: the Program, its shared state and
#                       buffers, the dialogs' toolkit; the painting file, its check, PNG export and
#                       import, the listing, the name rules
#   menus files effects help
#                       the dialogs: one may use another, never round a circle, never the modes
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
set(below_dialogs ${below_program} program painting)
set(below_modes ${below_dialogs} ${dialogs})
set(below_app ${below_modes} modes platform/headless platform/sdl)

# What each layer may include besides itself.
set(allowed_platform "")
set(allowed_platform/headless platform)
set(allowed_platform/sdl platform)
set(allowed_screen ${below_screen})
set(allowed_resources ${below_resources})
set(allowed_program ${below_program})
set(allowed_painting ${below_program})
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

set(layers platform platform/headless platform/sdl screen resources program painting ${dialogs}
    modes app)
set(violations "")
set(checked 0)
# The folder-level includes: for each folder, the other folders it includes.
foreach(layer ${layers})
  set(uses_${layer} "")
endforeach()
foreach(top platform screen resources program painting ${dialogs} modes app)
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
      if(known GREATER -1)
        list(APPEND uses_${own} ${theirs})
        list(REMOVE_DUPLICATES uses_${own})
        if(NOT DEFINED first_${own}_${theirs})
          set(first_${own}_${theirs} "${file} includes ${header}")
        endif()
      endif()
    endforeach()
    math(EXPR checked "${checked} + 1")
  endforeach()
endforeach()

# The folder includes that close a circle: A includes B, and B leads back to A through the
# folders it includes.
function(leads_to from to out)
  set(seen ${from})
  set(queue ${from})
  while(queue)
    list(POP_FRONT queue at)
    foreach(next ${uses_${at}})
      if(next STREQUAL to)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
      list(FIND seen ${next} known)
      if(known EQUAL -1)
        list(APPEND seen ${next})
        list(APPEND queue ${next})
      endif()
    endforeach()
  endwhile()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

set(circles "")
foreach(layer ${layers})
  foreach(used ${uses_${layer}})
    leads_to(${used} ${layer} back)
    if(back)
      string(APPEND circles "\n  ${layer} includes ${used} (${first_${layer}_${used}})")
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no source files found under ${SOURCE_DIR}")
endif()
if(violations OR circles)
  set(report "")
  if(violations)
    string(APPEND report "includes that point up the layers:${violations}\n")
  endif()
  if(circles)
    string(APPEND report "folders that include each other round a circle:${circles}\n")
  endif()
  message(FATAL_ERROR "${report}")
endif()
message(STATUS "${checked} files include only their own layer and the layers below it, and no folders include each other")
