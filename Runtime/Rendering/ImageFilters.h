// A camera's image filters: the script components that receive its rendered image and write a
// processed one ("OnRenderImage"), in two lists (after opaque geometry, after everything), the two
// temporaries the camera renders into while it has filters, the chain that runs one list, and the
// screen-quad blits that filters and the render loops copy with.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/LabelAllocator.h"
#include "Runtime/Tarmic/ScriptBehaviourModules.h"

class Camera;
class Component;
class GfxDevice;
class RenderTexture;
class Texture;
struct CommandBufferEventLists;
struct DrawContext;
struct ShaderPassContext;
namespace Orvix { class Material; }

// A native filter's callback; script filters come with the script bridge's callback instead.
typedef void (*ImageFilterFunc)(Component& component, RenderTexture* source, RenderTexture* destination);

struct ImageFilterEntry
{
    // Its index among its game object's components orders the lists.
    Component* component = nullptr;
    // Set for script behaviours (the component is then one); otherwise the native callback runs.
    ImageEffectCallback scriptCallback = nullptr;
    ImageFilterFunc callback = nullptr;
    bool transformsToLDR = false;
    bool afterOpaque = false;
};

class ImageFilters
{
public:
    typedef std::vector<ImageFilterEntry, LabelAllocator<ImageFilterEntry, kMemRenderer>> List;

    ImageFilters() = default;
    ~ImageFilters();
    ImageFilters(const ImageFilters&) = delete;
    ImageFilters& operator=(const ImageFilters&) = delete;

    // Into the opaque list when the entry runs after opaque geometry, else the final list; after the
    // last entry whose component does not come later on the game object (equal: order of adding).
    void Add(const ImageFilterEntry& entry);
    // Every entry of the component with that callback, from both lists.
    void Remove(Component* component, ImageEffectCallback scriptCallback, ImageFilterFunc callback = nullptr);

    // Makes the two temporaries the camera renders into while it has filters (or needs an
    // intermediate target): the first with depth, the second its ping-pong partner, both the size of
    // what the draw's camera renders into.
    void Prepare(const DrawContext& draw, bool needsIntermediate, bool hdr, int32_t antiAliasing);
    RenderTexture* GetTarget(bool needsIntermediate, bool opaquePass) const;
    RenderTexture* GetFirstTarget() const { return m_FirstTemp; }
    RenderTexture* GetSecondTarget() const { return m_SecondTemp; }
    RenderTexture* GetLastOutput() const { return m_LastOutput; }

    // Runs one list from the stored temporaries into the final destination (null: the back buffer).
    // The final pass gives both stored temporaries back to the pool.
    void RunChain(const DrawContext& draw, RenderTexture* finalDestination, bool needsIntermediate, bool opaqueOnly, bool copiedFirst,
        bool hdr);
    // Gives back what Prepare took and the chain did not (a render that ended early).
    void ReleaseTemporaries();

    const List& GetOpaqueList() const { return m_Opaque; }
    const List& GetFinalList() const { return m_Final; }
    bool HasFilters() const { return !m_Opaque.empty() || !m_Final.empty(); }

private:
    RenderTexture* NewTemporary(const DrawContext& draw, bool depth, bool hdr) const;

    List m_Opaque;
    List m_Final;
    RenderTexture* m_FirstTemp = nullptr;
    RenderTexture* m_SecondTemp = nullptr;
    RenderTexture* m_LastOutput = nullptr;
    int32_t m_AntiAliasing = 1;
};

// The chain state of the filter running now (chains may nest: each saves and restores it).
bool IsInsideImageFilter();
RenderTexture* GetImageFilterSource();
RenderTexture* GetImageFilterFinalDestination();

// The camera's filters for the opaque or the final pass, between its command-buffer events 12 and
// 13 or 18 and 19. The camera answers whether it needs an intermediate target, renders to the back
// buffer and renders in HDR.
void ApplyImageEffects(GfxDevice& device, Camera& camera, ImageFilters& filters, CommandBufferEventLists* events, RenderTexture* finalDestination,
    bool opaqueOnly, ShaderPassContext& context);

// A screen quad on the device with one pass of the material (or all, pass -1) reading the source as
// "_MainTex".
void Blit(GfxDevice& device, Texture* source, RenderTexture* destination, Orvix::Material* material, int32_t pass, bool setTarget,
    uint32_t targetFlags);
// With the blit-copy material; with no source and a destination, the current target's pixels (a
// destination of no size takes the size of the draw's camera's viewport).
void BlitCopy(const DrawContext& draw, Texture* source, RenderTexture* destination);
// Made once on "Hidden/BlitCopy"; null (logged) while that shader cannot be found.
Orvix::Material* GetBlitCopyMaterial();
// Forgets the cached material (module clean-up).
void CleanupImageFilters();

// The camera's filters (kept in its render-loop context, made on first use).
ImageFilters* GetCameraImageFilters(Camera& camera);
// The camera's render asks its filters: whether it has any (its intermediate-target decision
// depends on it), prepares this render's chain, the first temporary (null: render straight to the
// target) and the final output, and applies them (opaqueOnly: those marked to run after opaque
// geometry). Outside RegisterImageFilters and UnregisterImageFilters (the render managers' life)
// no chain runs: a camera has no filters and renders straight into its target.
bool CameraHasImageFilters(Camera& camera);
void PrepareCameraImageFilters(GfxDevice& device, Camera& camera, bool needsIntermediate, bool hdr, int32_t antiAliasing);
RenderTexture* GetCameraImageFilterFirstTarget(Camera& camera);
RenderTexture* GetCameraImageFilterFinalTarget(Camera& camera);
void ApplyCameraImageEffects(GfxDevice& device, Camera& camera, RenderTexture* target, bool opaqueOnly);
// The blit copy into the target bound now (a cube face), which BlitCopy would rebind as face 0;
// like the chains, only while the filters are registered.
void BlitCopyToActiveTarget(GfxDevice& device, RenderTexture* source);
// Starts the cameras' filter chains and fills the script bridge's image-effect entries (the bridge
// sits below the rendering library); Unregister stops them and forgets the blit material.
void RegisterImageFilters();
void UnregisterImageFilters();
