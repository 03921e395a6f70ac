# Fails when a file of the program's logic includes a header of a folder
# above its own: text/ is the lowest, then audio/, tags/, kinds/ (the table
# of the kinds of file converted, with their readers), conversion/ and run/;
# windows/ is the program's seam to the system, above them all.
#   cmake -DROOT=<the checkout> -P cmake/CheckLayers.cmake
set(layers text audio tags kinds conversion run windows)
set(wrong "")
foreach(layer IN LISTS layers)
  list(FIND layers ${layer} rank)
  file(GLOB files "${ROOT}/converter/${layer}/*.h" "${ROOT}/converter/${layer}/*.cpp")
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^#include \"[a-z]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([a-z]+)/.*" "\\1" included "${line}")
      list(FIND layers ${included} includedRank)
      if(includedRank GREATER rank)
        file(RELATIVE_PATH shown "${ROOT}" "${file}")
        string(APPEND wrong "  ${shown}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "These includes run back up the layers (${layers}):\n${wrong}")
endif()
