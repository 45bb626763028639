# cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -DHEADER=<header> -DSYMBOL=<name> -P KvEmbedFile.cmake
#
# Writes a C++ source that holds the bytes of a data file as the read-only array SYMBOL
# and its length as SYMBOLSize, both declared in HEADER.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Sixteen bytes a line (CMake's expressions have no counted repeats).
string(REPEAT "0x..," 16 line)
string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
get_filename_component(name ${INPUT} NAME)
file(WRITE ${OUTPUT}
     "// Generated at build time from ${name}; change that file, not this source.\n"
     "#include \"${HEADER}\"\n\n"
     "const unsigned char ${SYMBOL}[] = {\n${bytes}\n};\n"
     "const size_t ${SYMBOL}Size = ${size};\n")
