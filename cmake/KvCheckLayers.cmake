# cmake -DSOURCE_DIR=<checkout> -P KvCheckLayers.cmake
#
# Fails when a source file includes a header of its own floor's neighbours or of a floor
# above its own. Floors, lowest first; folders on one floor stand side by side and know
# nothing of each other. A folder's files may include each other freely.
set(floors
  "include"  # the public C headers: declarations only
  "base"
  "platform imaging parser"
  "engine gpu"
  "symbologies localization tracking"
  "readers/sharp1d readers/twod"
  "readers/multiline readers/blurry"
  "capi"
  "testsupport BarcodeScanner")

set(folders "")
set(index 0)
foreach(floor IN LISTS floors)
  separate_arguments(floor)
  foreach(folder IN LISTS floor)
    set(floorOf_${folder} ${index})
    list(APPEND folders ${folder})
  endforeach()
  math(EXPR index "${index} + 1")
endforeach()

# The folder an include path or a source path lies in: readers/<kind> for the readers,
# the public headers for korvane/, else the first path component.
function(layer_folder path out)
  if(path MATCHES "^korvane/")
    set(${out} include PARENT_SCOPE)
  elseif(path MATCHES "^(readers/[^/]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

set(violations "")
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cpp ${SOURCE_DIR}/${folder}/*.c)
  foreach(source IN LISTS sources)
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
      layer_folder("${header}" target)
      if(target STREQUAL "" OR target STREQUAL folder OR NOT DEFINED floorOf_${target})
        continue()
      endif()
      if(NOT floorOf_${target} LESS floorOf_${folder})
        list(APPEND violations "${source} includes ${header}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "Includes that point up or sideways between layers:\n  ${listed}")
endif()
