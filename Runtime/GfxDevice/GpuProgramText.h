// GPU program texts: the tag that starts each text says which devices can run it, and selects the
// program factory that builds the device's program object from it.
#pragma once

#include <cstdint>
#include <string>

class GpuProgram;
struct CreateGpuProgramOutput;
struct GraphicsCaps;

// Builds a program from a text without its tag (GLSL) or from the whole text (Metal). The GLES
// and Metal device libraries register theirs; until then such texts build nothing.
typedef GpuProgram* (*GpuProgramCreator)(const std::string& text, CreateGpuProgramOutput& output);
void SetGLSLProgramCreator(GpuProgramCreator creator);
void SetMetalProgramCreator(GpuProgramCreator creator);

// True when a device of this renderer and GL API level cannot run the text, so a shader being
// converted drops it. Renderer 4 (no device) accepts every text.
bool IsProgramTextUnsupported(const char* text, int32_t renderer, int32_t apiLevel, const GraphicsCaps& caps);
// The same for the global device (renderer 4 when there is none).
bool IsProgramTextUnsupported(const char* text);

// The shared program factory behind GfxDevice::CreateGpuProgram: null, with the logged reason
// where there is one, when the text is not for this device.
GpuProgram* CreateGpuProgramFromText(const std::string& text, CreateGpuProgramOutput& output, int32_t renderer,
    int32_t apiLevel, const GraphicsCaps& caps);

// Collects into inside the text of every "#ifdef <defineName>" block (nesting counted), and into
// outside, when given, everything else; outside is the whole source when no block was found.
void ExtractDefineBlock(std::string& inside, const std::string& source, const std::string& defineName, std::string* outside);

// True for a uniform the driver reports as an array: more than one element, or a name that ends in
// "[0]" (which endsWithIndexZero reports when given).
bool IsArrayUniformName(const char* name, int32_t length, int32_t arraySize, bool* endsWithIndexZero);
