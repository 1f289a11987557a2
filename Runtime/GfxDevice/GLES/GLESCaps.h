// Filling the capabilities record from an OpenGL ES context: strings, limits, vendor decisions,
// extension tests, the render-texture probe and the texture upload-format rule.
#pragma once

class GLESEntryPoints;
struct GraphicsCaps;

// Fills caps (its GLES part included) from the current context and prints the report: "Renderer:",
// "Vendor:", "Version:", "GLES:" and the extension list.
void InitCapsGLES(GLESEntryPoints& api, GraphicsCaps& caps, int level);
// Render-texture format support by really rendering into a 16 x 16 texture of each probed format;
// after InitCapsGLES and the enumeration tables.
void InitRenderTextureFormatsGLES(GLESEntryPoints& api, GraphicsCaps& caps);

// Compressed formats the context cannot take; prints the family's "decompressing texture" warning
// each time it answers true.
bool IsCompressedFormatUnsupported(const GraphicsCaps& caps, int format);
// The format a texture of format is uploaded as (RGBA32 for unsupported compressed formats).
int GetUploadFormat(const GraphicsCaps& caps, int format);
