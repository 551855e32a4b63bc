# Writes the page's index.html from its template, with the size of what its loading bar
# counts: the program and the module, together.
# usage: cmake -DIN=index.html -DOUT=FILE -DPROGRAM=FILE -DMODULE=FILE -P page_index.cmake
file(SIZE ${PROGRAM} program)
file(SIZE ${MODULE} module)
math(EXPR KX_LOADED_BYTES "${program} + ${module}")
configure_file(${IN} ${OUT} @ONLY)
