# Turns the console font asset (console_font.txt) into a C++ source holding it as
# constant data. Run as: cmake -DFONT=console_font.txt -DOUT=console_font_data.cpp -P this
cmake_minimum_required(VERSION 3.25)

set(rows_per_glyph 16)
file(STRINGS ${FONT} lines ENCODING UTF-8)

# GLYPH_<byte>: the glyph's rows as numbers, bit 7 the leftmost pixel.
set(current "")
set(line_number 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "^[#.][#.][#.][#.][#.][#.][#.][#.]$" AND NOT current STREQUAL "")
    set(value 0)
    foreach(x RANGE 7)
      string(SUBSTRING "${line}" ${x} 1 pixel)
      if(pixel STREQUAL "#")
        math(EXPR value "${value} | (0x80 >> ${x})")
      endif()
    endforeach()
    list(LENGTH GLYPH_${current} count)
    if(count EQUAL rows_per_glyph)
      message(FATAL_ERROR "${FONT}:${line_number}: more than ${rows_per_glyph} rows in a glyph")
    endif()
    list(APPEND GLYPH_${current} ${value})
  elseif(line MATCHES "^#" OR line STREQUAL "")
    # A comment (rows are told apart by being exactly eight '#'/'.' inside a glyph).
  elseif(line MATCHES "^glyph ([0-9A-Fa-f][0-9A-Fa-f])$")
    math(EXPR current "0x${CMAKE_MATCH_1}")
    if(DEFINED GLYPH_${current})
      message(FATAL_ERROR "${FONT}:${line_number}: glyph ${CMAKE_MATCH_1} given twice")
    endif()
    set(GLYPH_${current} "")
  else()
    message(FATAL_ERROR "${FONT}:${line_number}: neither 'glyph XX' nor a row of 8 '#'/'.': ${line}")
  endif()
endforeach()

set(body "")
foreach(byte RANGE 255)
  if(NOT DEFINED GLYPH_${byte})
    string(APPEND body "    {},\n")
    continue()
  endif()
  list(LENGTH GLYPH_${byte} count)
  if(NOT count EQUAL rows_per_glyph)
    message(FATAL_ERROR "${FONT}: glyph ${byte} has ${count} rows, not ${rows_per_glyph}")
  endif()
  list(JOIN GLYPH_${byte} ", " joined)
  string(APPEND body "    {${joined}},\n")
endforeach()

file(CONFIGURE OUTPUT ${OUT} CONTENT "// Made from console_font.txt by embed_console_font.cmake; edit the text asset.
#include \"host/console_font.h\"

const uint8_t kConsoleFont[kConsoleGlyphs][kConsoleGlyphHeight] = {
@body@};
" @ONLY)
