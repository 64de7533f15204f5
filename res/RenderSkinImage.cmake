# Renders one skin picture: fills the state colours of the catalogue line
# into its SVG template and renders it at its size and at twice its size.
#   cmake -DTEMPLATE=... -DVALUES="FG=#123456;BG=#abcdef" -DWIDTH=20 -DHEIGHT=20
#         -DOUT=dir/1006 -DRSVG=/usr/bin/rsvg-convert -P RenderSkinImage.cmake
file(READ "${TEMPLATE}" svg)
foreach(pair IN LISTS VALUES)
  string(FIND "${pair}" "=" split)
  string(SUBSTRING "${pair}" 0 ${split} name)
  math(EXPR start "${split} + 1")
  string(SUBSTRING "${pair}" ${start} -1 value)
  string(REPLACE "@${name}@" "${value}" svg "${svg}")
endforeach()
if(svg MATCHES "@[A-Z0-9_]+@")
  message(FATAL_ERROR "${TEMPLATE}: no value for ${CMAKE_MATCH_0} (given: ${VALUES})")
endif()
file(WRITE "${OUT}.svg" "${svg}")
math(EXPR width2 "${WIDTH} * 2")
math(EXPR height2 "${HEIGHT} * 2")
execute_process(COMMAND ${RSVG} -w ${WIDTH} -h ${HEIGHT} -o "${OUT}.png" "${OUT}.svg" RESULT_VARIABLE r1)
execute_process(COMMAND ${RSVG} -w ${width2} -h ${height2} -o "${OUT}@2x.png" "${OUT}.svg" RESULT_VARIABLE r2)
if(NOT r1 EQUAL 0 OR NOT r2 EQUAL 0)
  message(FATAL_ERROR "cannot render ${OUT}.svg")
endif()
