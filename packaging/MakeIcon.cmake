# Composes the game's icon from its own art: the first tree cat's face on a round cream
# plate, as a square SVG.   cmake -DFACE=cat_face_01.svg -DOUT=icon.svg -P MakeIcon.cmake
file(READ "${FACE}" _face)
# The face's own <svg ...> element is dropped; its shapes are drawn in a group instead.
string(REGEX REPLACE "^[^>]*<svg[^>]*>" "" _face "${_face}")
string(REGEX REPLACE "</svg>[ \t\r\n]*$" "" _face "${_face}")
string(FIND "${_face}" "<path" _first)
if(_first EQUAL -1)
  message(FATAL_ERROR "MakeIcon: no shapes in ${FACE}")
endif()
file(WRITE "${OUT}.tmp"
"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">
<circle cx=\"128\" cy=\"128\" r=\"122\" fill=\"#fff3dc\" stroke=\"#e3b98a\" stroke-width=\"8\"/>
<circle cx=\"128\" cy=\"150\" r=\"92\" fill=\"#ffe2b8\" opacity=\"0.6\"/>
<g transform=\"translate(20 22) scale(0.9)\">
${_face}</g>
</svg>
")
file(RENAME "${OUT}.tmp" "${OUT}")
