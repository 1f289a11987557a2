// The environment the realtime GI lights every system with: a small cube of linear float RGBA
// radiance, faces +X, −X, +Y, −Y, +Z, −Z of r × r texels each, filled from the ambient lighting
// (the skybox drawn into a temporary target, the three-colour gradient, or the flat colour).
#pragma once

#include <cstdint>

class GfxDevice;
struct ImageView;
struct Matrix4x4f;

constexpr int32_t kGIEnvironmentResolution = 8;
// The pass of a six-sided skybox drawn for each face.
extern const int32_t kGIEnvironmentSixSidedPass[6];

// Fills 6 × r² texels of four floats by the render settings' ambient mode, a skybox captured on the
// device; false when the skybox capture cannot be made (no device, no render textures, no device
// frame, no temporary target).
bool FillGIEnvironment(GfxDevice* device, int32_t resolution, float* buffer);
// Writes face i from an ARGB32 (5) or float (6) image times to-linear(scale); other formats are
// ignored.
void AddGIEnvironmentFace(float* buffer, int32_t resolution, float scale, const ImageView& image, int32_t face);
// The view matrix of a face: rows right, up and back of the face table.
void GetGIEnvironmentFaceView(int32_t face, Matrix4x4f& view);
