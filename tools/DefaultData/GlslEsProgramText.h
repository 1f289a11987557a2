// One GLSL ES body written once for both device levels: the quoted program of a PassForge "gles "
// or "gles3 " sub-program, its vertex and fragment stages in one text.
#pragma once

#include <string>

// The body's stages name what differs between GLSL ES 1.00 and 3.00 through macros: the vertex
// inputs IN_POSITION, IN_COLOR, IN_UV0 and IN_UV1 (all vec4) and OUT for its outputs; IN for the
// fragment inputs, TEX and TEXCUBE for 2D and cube lookups, FRAG for the colour written. defines,
// whole "#define" lines, open both stages.
std::string GlslEsProgramText(bool gles3, const char* vertex, const char* fragment, const std::string& defines = std::string());
