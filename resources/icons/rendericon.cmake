# Renders one built-in icon: a source SVG with its overlays drawn on top, tinted where asked,
# to a PNG of the icon's size.
#   cmake -DPICTURE=<picture> -DSVG_DIR=<dir> -DTANGO_DIR=<dir> -DRSVG=<rsvg-convert>
#         -DWIDTH=<w> -DHEIGHT=<h> -DOUT=<png> -P rendericon.cmake
# PICTURE is "source[+overlay...][@colour]" as in icons.txt.

function(icon_source_path name out)
    if(name MATCHES "^tango:(.*)$")
        set(${out} "${TANGO_DIR}/${CMAKE_MATCH_1}" PARENT_SCOPE)
    else()
        set(${out} "${SVG_DIR}/${name}" PARENT_SCOPE)
    endif()
endfunction()

set(_tint "")
set(_spec "${PICTURE}")
if(_spec MATCHES "^([^@]*)@(.*)$")
    set(_spec "${CMAKE_MATCH_1}")
    set(_tint "${CMAKE_MATCH_2}")
endif()
string(REPLACE "+" ";" _parts "${_spec}")
list(POP_FRONT _parts _base)

icon_source_path("${_base}" _base_path)
file(READ "${_base_path}" _svg)

# Each overlay is drawn over the whole picture: its own viewBox stretched to the base's viewport.
foreach(_overlay ${_parts})
    icon_source_path("${_overlay}" _overlay_path)
    file(READ "${_overlay_path}" _o)
    if(NOT _o MATCHES "viewBox=\"([^\"]*)\"")
        message(FATAL_ERROR "${_overlay_path}: an overlay needs a viewBox")
    endif()
    set(_vb "${CMAKE_MATCH_1}")
    string(FIND "${_o}" "<svg" _start)
    string(SUBSTRING "${_o}" ${_start} -1 _o)
    string(FIND "${_o}" ">" _gt)
    math(EXPR _gt "${_gt} + 1")
    string(SUBSTRING "${_o}" ${_gt} -1 _o)
    string(FIND "${_o}" "</svg>" _end REVERSE)
    string(SUBSTRING "${_o}" 0 ${_end} _inner)
    string(FIND "${_svg}" "</svg>" _close REVERSE)
    string(SUBSTRING "${_svg}" 0 ${_close} _head)
    set(_svg "${_head}<svg x=\"0\" y=\"0\" width=\"100%\" height=\"100%\" viewBox=\"${_vb}\">${_inner}</svg>\n</svg>\n")
endforeach()

if(_tint)
    string(REPLACE "currentColor" "${_tint}" _svg "${_svg}")
endif()

file(WRITE "${OUT}.svg" "${_svg}")
execute_process(COMMAND "${RSVG}" -w ${WIDTH} -h ${HEIGHT} -o "${OUT}" "${OUT}.svg" RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "rsvg-convert failed for ${PICTURE}")
endif()
