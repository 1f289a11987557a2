#include "tools/DefaultData/GlslEsProgramText.h"

std::string GlslEsProgramText(bool gles3, const char* vertex, const char* fragment, const std::string& defines)
{
    // "#version" must be a stage's first line, so the defines follow it.
    std::string text = gles3 ? "\"!!GLES3\n#ifdef VERTEX\n#version 300 es\n" : "\"!!GLES\n#ifdef VERTEX\n";
    text += defines;
    text += gles3 ? "#define OUT out\n"
                    "#define IN_POSITION in_POSITION0\n#define IN_COLOR in_COLOR0\n#define IN_UV0 in_TEXCOORD0\n#define IN_UV1 in_TEXCOORD1\n"
                    "in vec4 in_POSITION0;\nin vec4 in_COLOR0;\nin vec4 in_TEXCOORD0;\nin vec4 in_TEXCOORD1;\n"
                  : "#define OUT varying\n"
                    "#define IN_POSITION _glesVertex\n#define IN_COLOR _glesColor\n#define IN_UV0 _glesMultiTexCoord0\n"
                    "#define IN_UV1 _glesMultiTexCoord1\n"
                    "attribute vec4 _glesVertex;\nattribute vec4 _glesColor;\nattribute vec4 _glesMultiTexCoord0;\nattribute vec4 _glesMultiTexCoord1;\n";
    text += vertex;
    text += gles3 ? "#endif\n#ifdef FRAGMENT\n#version 300 es\n" : "#endif\n#ifdef FRAGMENT\n";
    text += defines;
    text += gles3 ? "precision mediump float;\n#define IN in\n#define TEX texture\n#define TEXCUBE texture\n#define FRAG color\nout vec4 color;\n"
                  : "precision mediump float;\n#define IN varying\n#define TEX texture2D\n#define TEXCUBE textureCube\n#define FRAG gl_FragColor\n";
    text += fragment;
    text += "#endif\n\"";
    return text;
}
