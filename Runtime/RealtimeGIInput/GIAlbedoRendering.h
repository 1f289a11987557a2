// Albedo and emission of a realtime GI system, laid out in the system's texel space: every renderer
// is drawn with its materials' "META" pass into an off-screen target at twice the system's size,
// filled and then as wireframe (thin triangles keep their coverage), read back, dilated into the
// uncovered texels and halved back to the system's size.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Vector4f.h"

class GfxDevice;
class Renderer;
namespace Orvix { class Material; }

struct GIDrawEntry
{
    Renderer* renderer = nullptr;
    // Where the renderer lies in the system (scale x, y, offset x, y).
    Vector4f scaleOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
    Vector4f chunkScaleOffset = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
};
typedef std::vector<GIDrawEntry> GIDrawEntryList;

enum GIMetaFlags : uint32_t
{
    kGIMetaAlbedo = 1,
    kGIMetaRealtimeEmission = 2,
    kGIMetaBakedEmission = 4,
    kGIMetaFirstUVAsPosition = 8,
};

// Renders albedo into width × height RGBA texels and (postProcess 1) dilates and downsamples it
// into destination on the device; an id map (one int32 per rendered texel) keeps systems apart.
// False, with an error, when the device does not render (the null device).
bool RenderGIAlbedo(GfxDevice& device, int32_t width, int32_t height, const GIDrawEntryList& entries, uint8_t* destination, int32_t downsampleSteps,
    int32_t dilationPasses, uint32_t metaFlags, int32_t postProcess, const int32_t* systemIdMap);
// The same for emission; no device check.
bool RenderGIEmission(GfxDevice& device, int32_t width, int32_t height, const GIDrawEntryList& entries, uint8_t* destination, int32_t downsampleSteps,
    int32_t dilationPasses, uint32_t metaFlags, int32_t postProcess, const int32_t* systemIdMap);

// Draws the entries filled and as wireframe into a temporary target and reads it back as RGBA
// bytes (A > 0 marks a covered texel).
bool RenderMetaPassToImage(GfxDevice& device, int32_t emissionMode, int32_t width, int32_t height, const GIDrawEntryList& entries, uint32_t metaFlags,
    std::vector<uint8_t>& image);
void DrawMetaPass(GfxDevice& device, uint32_t metaFlags, const GIDrawEntryList& entries, int32_t emissionMode);

// dilationPasses passes fill uncovered texels from covered neighbours (of the same id with an id
// map), then downsampleSteps halvings; the final image goes to destination. Images are at least
// 2 × 2 texels.
void DilateAndDownsample(const uint8_t* image, int32_t width, int32_t height, int32_t downsampleSteps, int32_t dilationPasses, uint8_t* destination,
    const int32_t* systemIdMap);
// One halving in place: each 2 × 2 block becomes its truncated average.
void DownsampleGIImage(uint8_t* image, int32_t width, int32_t height);

// The last "META" pass of the material's active sub-shader, -1 without one or without a material.
int32_t FindMetaPass(Orvix::Material* material);

// The material and pass a slot draws with: its own meta pass, else the default material's ("Standard",
// or the error shader without it); null when neither has one.
Orvix::Material* ResolveMetaMaterial(Orvix::Material* material, int32_t& pass);

// The message a device that cannot render albedo logs.
extern const char kGIAlbedoNeedsDeviceMessage[];
// Frees the default meta material (engine shut-down and tests).
void ReleaseGIMetaMaterial();
