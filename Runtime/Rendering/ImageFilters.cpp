// The image-filter lists, their temporaries and chain, and the blits.
#include "Runtime/Rendering/ImageFilters.h"

#include <algorithm>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtility.h"
#include "Runtime/Rendering/RenderLoop.h"
#include "Runtime/Rendering/CommandBufferEvents.h"
#include "Runtime/Rendering/RenderNodeQueue.h"
#include "Runtime/Camera/ScreenManager.h"
#include "Runtime/Core/GameObject/Component.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Tarmic/TarmicBehaviour.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTargetBinding.h"
#include "Runtime/Textures/RenderTexture.h"

using Orvix::Material;

namespace
{
    // Runs a camera's image filters as a chain from texture to texture, and provides the blits
    // that copy images between targets. Prepare takes two temporaries from the render buffer pool,
    // and GetTarget tells which of them holds the image at a given stage. RunChain then passes the
    // image through the opaque or the final filters, and gives the temporaries back after the
    // final run. ApplyImageEffects wraps such a run with the camera's command buffers and, when
    // the camera drew straight to the back buffer, first grabs its pixels. The script hooks are
    // installed by RegisterImageFilters.
    constexpr uint32_t kHiddenInternalFlags = 61;

    // What IsInsideImageFilter and the two getters beside it report to a running filter. The
    // pointers are borrowed. RunChain saves and restores the whole struct, so chains can nest.
    struct ChainState
    {
        bool insideFilter = false;
        RenderTexture* source = nullptr;
        RenderTexture* finalDestination = nullptr;
    };
    ChainState s_Chain;

    Material* s_BlitCopyMaterial = nullptr;
    FastPropertyName s_MainTex;

    // Set up on first use, with an index of -1 marking a name not initialised yet.
    FastPropertyName MainTexName()
    {
        if (s_MainTex.index == -1)
            s_MainTex.Init("_MainTex");
        return s_MainTex;
    }

    // Prepare and RunChain both ask this, so without support no temporaries are taken and no chain
    // runs.
    bool FiltersSupported()
    {
        return RenderTexture::IsEnabled() && GetGraphicsCaps().npotRenderTextures > 0;
    }

    // Gives -1 without a component or game object, which sorts such entries ahead of those with a
    // real index.
    int32_t ComponentIndex(const Component* component)
    {
        const GameObject* owner = component != nullptr ? component->GetGameObjectPtr() : nullptr;
        return owner != nullptr ? owner->GetComponentIndex(component) : -1;
    }

    // The size of what the camera renders into: its target texture, else the screen, else the
    // device's current target.
    void GetCameraTargetSize(GfxDevice& device, Camera* camera, int32_t& width, int32_t& height)
    {
        width = height = 0;
        if (camera != nullptr && camera->GetTargetTexture() != nullptr)
        {
            width = camera->GetTargetTexture()->GetWidth();
            height = camera->GetTargetTexture()->GetHeight();
            return;
        }
        if (ScreenManager* screen = GetScreenManagerPtr())
        {
            width = screen->GetWidth();
            height = screen->GetHeight();
        }
        // Also reached when a screen manager exists but reports an empty size.
        if (width < 1 || height < 1)
        {
            width = device.GetCurrentTargetWidth();
            height = device.GetCurrentTargetHeight();
        }
    }

    void ReleaseToPool(RenderTexture* texture)
    {
        if (texture == nullptr)
            return;
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->ReleaseTempBuffer(texture);
    }

    bool IsBackBufferSurface(RenderSurfaceHandle surface)
    {
        // Null counts as the back buffer, which keeps RunChain from passing a null surface to
        // DiscardContents.
        return surface == nullptr || surface->isBackBuffer;
    }
}

ImageFilters::~ImageFilters()
{
    ReleaseTemporaries();
}

// Keeps each list sorted by component index as it grows. Adding index 2 to a list with 1 and 3
// puts it between them, and an equal index goes after the existing one, so ties keep the order in
// which they were added. The list is not sorted again if components move later.
void ImageFilters::Add(const ImageFilterEntry& entry)
{
    List& list = entry.afterOpaque ? m_Opaque : m_Final;
    const int32_t index = ComponentIndex(entry.component);
    size_t position = list.size();
    // After the last entry whose component is not later on its game object.
    while (position > 0 && ComponentIndex(list[position - 1].component) > index)
        --position;
    list.insert(list.begin() + ptrdiff_t(position), entry);
}

// Both lists are searched because the caller does not say which one holds the filter. Component
// and both callbacks must match, and every duplicate goes at once.
void ImageFilters::Remove(Component* component, ImageEffectCallback scriptCallback, ImageFilterFunc callback)
{
    for (List* list : { &m_Opaque, &m_Final })
    {
        list->erase(std::remove_if(list->begin(), list->end(),
                        [&](const ImageFilterEntry& e) {
                            return e.component == component && e.scriptCallback == scriptCallback && e.callback == callback;
                        }),
            list->end());
    }
}

// Returns null without a pool, so callers must cope with a missing texture. m_AntiAliasing is read
// here and has to be set first, as Prepare does.
RenderTexture* ImageFilters::NewTemporary(const DrawContext& draw, bool depth, bool hdr) const
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return nullptr;
    GfxDevice& device = draw.device;
    int32_t width = 0, height = 0;
    GetCameraTargetSize(device, draw.camera, width, height);
    const int32_t format = hdr ? device.GetDefaultHDRRenderTextureFormat() : device.GetDefaultRenderTextureFormat();
    RenderTexture* texture = pool->GetTempBuffer(width, height, depth ? kDepthFormat24 : kDepthFormatNone, format, kTempBufferNoFlags,
        kTempBufferReadWriteDefault, m_AntiAliasing);
    if (texture != nullptr)
    {
        texture->SetName("ImageEffects Temp");
        // A pooled texture may come back with the flag cleared, since ApplyImageEffects clears it
        // on a texture it grabs into.
        texture->SetUVScaleYPositive(true);
    }
    return texture;
}

void ImageFilters::Prepare(const DrawContext& draw, bool needsIntermediate, bool hdr, int32_t antiAliasing)
{
    if (!HasFilters() && !needsIntermediate)
        return;
    if (!FiltersSupported())
    {
        LogMessageOnce("can't use image filters (npot-RT are not supported or RT are disabled completely)", kError, 0);
        return;
    }
    // Temporaries still held from an earlier Prepare, for example when no final chain followed, go
    // back before their pointers are overwritten.
    ReleaseTemporaries();
    m_AntiAliasing = antiAliasing > 0 ? antiAliasing : 1;
    bool opaqueToLDR = false;
    for (const ImageFilterEntry& entry : m_Opaque)
        opaqueToLDR = opaqueToLDR || entry.transformsToLDR;
    // Only the first temporary has a depth buffer. The second receives the opaque filters' output,
    // so it needs no HDR format once one of those filters converts the image to LDR.
    m_FirstTemp = NewTemporary(draw, true, hdr);
    m_SecondTemp = NewTemporary(draw, false, hdr && !opaqueToLDR);
}

// Without opaque filters this is the first temporary. With opaque and final filters but no
// intermediate, it is the first for opaquePass true and the second for false. When an intermediate
// is needed and there are opaque filters, it is the second either way.
RenderTexture* ImageFilters::GetTarget(bool needsIntermediate, bool opaquePass) const
{
    if (!m_Opaque.empty() && (!m_Final.empty() || needsIntermediate) && (needsIntermediate || !opaquePass))
        return m_SecondTemp;
    return m_FirstTemp;
}

void ImageFilters::ReleaseTemporaries()
{
    // The pool may hand a returned texture to someone else, so the last output must not go on
    // pointing at it.
    if (m_LastOutput == m_FirstTemp || m_LastOutput == m_SecondTemp)
        m_LastOutput = nullptr;
    ReleaseToPool(m_FirstTemp);
    ReleaseToPool(m_SecondTemp);
    // Clearing both makes a repeated call harmless, as ReleaseToPool ignores null.
    m_FirstTemp = m_SecondTemp = nullptr;
}

void ImageFilters::RunChain(const DrawContext& draw, RenderTexture* finalDestination, bool needsIntermediate, bool opaqueOnly, bool copiedFirst,
    bool hdr)
{
    if (!FiltersSupported())
        return;
    GfxDevice& device = draw.device;
    // Stands as the last output if neither a filter nor the copy further down runs.
    m_LastOutput = RenderTexture::GetActive();

    // True when the opaque filters' result has to wait in the second temporary for a later step.
    // The opaque run then writes there instead of to the caller's destination, and the final run
    // reads from there.
    const bool intermediateOut = needsIntermediate || (!m_Final.empty() && !copiedFirst);
    RenderTexture* source = m_FirstTemp;
    if (opaqueOnly)
    {
        if (intermediateOut)
            finalDestination = m_SecondTemp;
    }
    else if (!m_Opaque.empty() && intermediateOut)
        source = m_SecondTemp;

    // A filter may set off another chain while it runs. Restoring this at the end gives the outer
    // chain its own source and destination again.
    const ChainState saved = s_Chain;
    s_Chain.source = source;
    s_Chain.finalDestination = finalDestination;
    s_Chain.insideFilter = false;

    // A copy: a filter may add or remove filters while it runs.
    const List list(opaqueOnly ? m_Opaque : m_Final);
    const size_t count = list.size();
    // Stays as it was at the start, while chainHDR drops to false at the first filter that
    // converts the image.
    const bool startedHDR = hdr;
    bool chainHDR = hdr;
    RenderTexture* spare = nullptr;
    RenderTexture* lastSource = source;
    for (size_t i = 0; i < count; ++i)
    {
        const ImageFilterEntry& entry = list[i];
        const bool last = i + 1 == count;
        RenderTexture* destination = finalDestination;
        bool becameLDR = false;
        // Two textures take turns. With three filters and the image in A, the first filter reads A
        // and writes a new B, the second reads B and writes A, and the third reads A and writes
        // the final destination. spare is the texture free to be written next.
        if (!last)
        {
            if (entry.transformsToLDR && chainHDR)
            {
                // From here on the image is LDR, so an HDR spare is no use as a target. It is
                // swapped for a plain one and returned to the pool.
                RenderTexture* replacement = NewTemporary(draw, false, false);
                if (spare != nullptr)
                {
                    // If the spare was one of the two stored temporaries, the member takes over
                    // the replacement. Otherwise ReleaseTemporaries would return the old texture a
                    // second time.
                    if (spare == m_FirstTemp)
                        m_FirstTemp = replacement;
                    else if (spare == m_SecondTemp)
                        m_SecondTemp = replacement;
                    ReleaseToPool(spare);
                }
                spare = replacement;
                chainHDR = false;
                becameLDR = true;
            }
            else if (spare == nullptr)
                spare = NewTemporary(draw, false, chainHDR);
            destination = spare;
            spare = nullptr;
        }
        else if (entry.transformsToLDR && chainHDR)
        {
            // The last filter writes to the final destination, so no texture is swapped. becameLDR
            // still lets its HDR source be released early below.
            chainHDR = false;
            becameLDR = true;
        }

        s_Chain.insideFilter = true;
        s_Chain.source = source;
        if (destination != nullptr)
        {
            RenderSurfaceHandle color = destination->GetColorSurfaceHandle();
            RenderSurfaceHandle depth = destination->GetDepthSurfaceHandle();
            // Whatever the filter writes replaces the destination's colour; its depth is kept when
            // the filter may test against the source's depth.
            if (!IsBackBufferSurface(color))
                device.DiscardContents(color);
            const bool keepDepth = source != nullptr && depth == source->GetDepthSurfaceHandle();
            if (depth != nullptr && !keepDepth && !IsBackBufferSurface(depth))
                device.DiscardContents(depth);
        }
        // The cast relies on script callbacks being registered with a TarmicBehaviour, which
        // AddScriptFilter ensures through its parameter type.
        if (entry.component != nullptr && entry.scriptCallback != nullptr)
            entry.scriptCallback(static_cast<TarmicBehaviour&>(*entry.component), source, destination);
        else if (entry.component != nullptr && entry.callback != nullptr)
            entry.callback(*entry.component, source, destination);
        s_Chain.insideFilter = false;

        lastSource = source;
        if (entry.transformsToLDR && startedHDR && becameLDR)
        {
            // The HDR image is done with: its texture goes back to the pool at once.
            if (source == m_FirstTemp)
                m_FirstTemp = nullptr;
            else if (source == m_SecondTemp)
                m_SecondTemp = nullptr;
            // The members are cleared before this and lastSource after it, so no later clean-up
            // returns the texture twice. spare stays null, and a following filter takes a new
            // temporary.
            ReleaseToPool(source);
            if (lastSource == source)
                lastSource = nullptr;
        }
        else if (!last)
        {
            // The filter has finished reading its source, so the next one may write to it. The
            // flag is reset because a grabbed copy has it cleared and the texture is about to
            // receive rendered content.
            spare = source;
            if (source != nullptr)
                source->SetUVScaleYPositive(true);
        }
        source = destination;
    }

    bool copied = false;
    // An intermediate was used but no final filter moved the image on, so a plain copy brings it
    // to the destination.
    if (!opaqueOnly && needsIntermediate && count == 0)
    {
        BlitCopy(draw, source, finalDestination);
        copied = true;
    }
    // By now source is the last filter's destination, or the chain's input if none ran. When its
    // depth surface is not the active one but agrees in size, the active colour surface is bound
    // again with that depth, so later draws test against it.
    if (finalDestination != nullptr && source != nullptr)
    {
        RenderSurfaceHandle sourceDepth = source->GetDepthSurfaceHandle();
        RenderSurfaceHandle activeDepth = device.GetActiveRenderDepthSurface();
        if (sourceDepth != nullptr && activeDepth != nullptr && sourceDepth != activeDepth && sourceDepth->depth == activeDepth->depth
            && sourceDepth->width == activeDepth->width && sourceDepth->height == activeDepth->height)
        {
            RenderSurfaceHandle color = device.GetActiveRenderColorSurface(0);
            RenderTexture* active = RenderTexture::GetActive();
            RenderTexture::SetRenderTargetSurfaces(1, &color, sourceDepth, &active, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
        }
    }
    if (count != 0 || copied)
        m_LastOutput = finalDestination;

    // Textures not to be released here: the stored pair belongs to ReleaseTemporaries, and the
    // final destination has to keep the result.
    auto isStoredOrFinal = [&](RenderTexture* texture) {
        return texture == m_FirstTemp || texture == m_SecondTemp || texture == finalDestination;
    };
    // Returns what the swapping leaves over. With two filters this is B, the input of the last
    // one. With three, the last input is the stored A, and B goes back as the spare below.
    if (count != 0 && lastSource != nullptr && !isStoredOrFinal(lastSource))
        ReleaseToPool(lastSource);
    if (spare != nullptr && spare != lastSource && !isStoredOrFinal(spare))
        ReleaseToPool(spare);
    // After an opaque run the temporaries are kept, because transparent geometry and the final
    // filters still use them.
    if (!opaqueOnly)
        ReleaseTemporaries();

    s_Chain = saved;
}

bool IsInsideImageFilter()
{
    return s_Chain.insideFilter;
}

// Null outside a chain, since RunChain puts back the state it found.
RenderTexture* GetImageFilterSource()
{
    return s_Chain.source;
}

RenderTexture* GetImageFilterFinalDestination()
{
    return s_Chain.finalDestination;
}

// The command buffers before and after run whether or not there are filters. The opaque and the
// final stage are separate calls, told apart by opaqueOnly.
void ApplyImageEffects(GfxDevice& device, Camera& camera, ImageFilters& filters, CommandBufferEventLists* events, RenderTexture* finalDestination,
    bool opaqueOnly, ShaderPassContext& context)
{
    const DrawContext draw{ device, &camera };
    ExecuteCommandBuffers(draw, events, opaqueOnly ? kCameraEventBeforeImageEffectsOpaque : kCameraEventBeforeImageEffects, context);
    const bool needsIntermediate = camera.NeedsIntermediateTarget(camera.CalculateRenderingPath(), filters.HasFilters());
    const bool hasFilters = opaqueOnly ? !filters.GetOpaqueList().empty() : filters.HasFilters();
    bool copiedFirst = false;
    // The camera drew to the back buffer, which the filters cannot read as a texture, so its
    // pixels are copied into a temporary first.
    if (hasFilters && camera.RendersDirectlyToBackBuffer(needsIntermediate))
    {
        // This has to be the temporary that RunChain will pick as its source, or the filters would
        // read an image nobody wrote.
        RenderTexture* copy = opaqueOnly ? filters.GetFirstTarget() : filters.GetTarget(needsIntermediate, true);
        if (copy != nullptr)
        {
            device.SetSurfaceFlags(device.GetActiveRenderColorSurface(0), 0, 0);
            RectInt rect = RoundRectToPixels(camera.GetScreenViewportRect());
            AdjustDeviceRect(device, rect);
            // The smaller of viewport and texture size is used: a viewport 1920 wide over a
            // texture 1280 wide copies 1280 pixels.
            copy->GrabPixels(rect.x, rect.y, std::min(rect.width, copy->GetWidth()), std::min(rect.height, copy->GetHeight()));
            copy->SetUVScaleYPositive(false);
            copiedFirst = true;
        }
    }
    filters.RunChain(draw, finalDestination, needsIntermediate, opaqueOnly, copiedFirst, camera.GetUsingHDR());
    // Skipped after a grab, where the camera goes on drawing to its own target.
    if (opaqueOnly && !copiedFirst)
    {
        // Transparent geometry goes where the opaque filters left the image.
        RenderTexture* target = filters.GetTarget(needsIntermediate, false);
        if (target != nullptr)
        {
            camera.SetCurrentTarget(target);
            if (RenderTexture::GetActive() != target)
                RenderTexture::SetActive(target, kBindFirstMipLevel, kBindNoCubeFace, kBindNoFlags);
        }
    }
    ExecuteCommandBuffers(draw, events, opaqueOnly ? kCameraEventAfterImageEffectsOpaque : kCameraEventAfterImageEffects, context);
}

Material* GetBlitCopyMaterial()
{
    if (s_BlitCopyMaterial != nullptr)
        return s_BlitCopyMaterial;
    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/BlitCopy") : nullptr;
    // A player's data names no hidden shader: the built-in resource file holds it.
    if (shader == nullptr)
        shader = dynamic_cast<Shader*>(FindLightingBuiltinResource(Shader::kClassID, "Internal-BlitCopy.shader"));
    if (shader == nullptr)
    {
        // Every blit of every frame asks again: said once.
        LogMessageOnce("Unable to use Blit. Shader is not yet initialized!", kError, 0);
        return nullptr;
    }
    // Only success is cached. A failed lookup is tried again on the next call.
    s_BlitCopyMaterial = Material::CreateMaterial(shader, kHiddenInternalFlags);
    return s_BlitCopyMaterial;
}

// Drops the cached pointer, so the next blit looks the shader up again.
void CleanupImageFilters()
{
    s_BlitCopyMaterial = nullptr;
}

// Draws the source over the target through one pass of the material, or through all of them when
// pass is -1. With three passes, 0 to 2 are valid single passes, and 3 logs an error and draws
// nothing.
void Blit(GfxDevice& device, Texture* source, RenderTexture* destination, Material* material, int32_t pass, bool setTarget, uint32_t targetFlags)
{
    if (material == nullptr)
        return;
    RenderTexture* active = RenderTexture::GetActive();
    // An antialiased active target leads to destination being set even when the caller asked to
    // leave the target alone.
    if (setTarget || (active != nullptr && active->GetAntiAliasing() > 1))
        RenderTexture::SetActive(destination, kBindFirstMipLevel, kBindNoCubeFace, targetFlags);

    const FastPropertyName mainTex = MainTexName();
    bool flip = false;
    const bool setsMainTex = source != nullptr && material->HasProperty(mainTex);
    if (setsMainTex)
        material->SetTexture(mainTex, source);
    // A negative texel height marks an image stored upside down, and the quad is flipped to make
    // up for it.
    if (source != nullptr)
        flip = source->GetTexelSizeY() < 0.0f;

    {
        // Lives only inside this block, so the caller's matrices return once the passes are drawn.
        SavedDeviceMatrices savedMatrices(device);
        SetupOrthoProjection01(-1.0f, 100.0f, 0, device);
        const int32_t passCount = material->GetPassCount();
        Shader* shader = material->GetShader();
        const int32_t subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : -1;
        ShaderPassContext& context = GetDefaultPassContext();
        if (pass != -1)
        {
            if (pass < 0 || pass >= passCount)
                LogMessageOnce(Format("Invalid pass number (%d) for Graphics.Blit. Material=%s, npasses=%d", pass, material->GetName(), passCount),
                    kError, 0);
            else if (const VertexChannelBindings* channels = material->SetPass(pass, context, subShader))
                DrawBlitQuad(device, channels, flip, 1.0f, 1.0f);
        }
        else
        {
            for (int32_t p = 0; p < passCount; ++p)
            {
                if (const VertexChannelBindings* channels = material->SetPass(p, context, subShader))
                    DrawBlitQuad(device, channels, flip, 1.0f, 1.0f);
            }
        }
    }
    // The material outlives the call, while the source may be a pooled temporary about to be
    // reused, so the reference is dropped. It is cleared only if it was set above.
    if (setsMainTex)
        material->SetTexture(mainTex, nullptr);
}

void BlitCopy(const DrawContext& draw, Texture* source, RenderTexture* destination)
{
    // A null source with a real destination means the current render target, which is read by
    // grabbing pixels instead of drawing a quad.
    if (source != nullptr || destination == nullptr)
    {
        if (Material* material = GetBlitCopyMaterial())
            Blit(draw.device, source, destination, material, -1, true, 0);
        return;
    }
    int32_t width = destination->GetWidth();
    int32_t height = destination->GetHeight();
    // A destination that reports no size takes the camera's viewport size. Without a camera the
    // size stays as it is.
    if (width < 1 || height < 1)
    {
        if (const Camera* camera = draw.camera)
        {
            const RectInt rect = camera->GetScreenViewportRectInt();
            width = rect.width;
            height = rect.height;
        }
    }
    destination->GrabPixels(0, 0, width, height);
}

ImageFilters* GetCameraImageFilters(Camera& camera)
{
    RenderLoopContext* context = GetRenderLoopContext(camera);
    return context != nullptr ? &context->imageFilters : nullptr;
}

namespace
{
    // Until RegisterImageFilters sets this, the camera-level functions below do nothing or report
    // no filters and no targets.
    bool s_ImageFiltersRegistered = false;
}

bool CameraHasImageFilters(Camera& camera)
{
    return s_ImageFiltersRegistered && GetRenderLoopContext(camera)->imageFilters.HasFilters();
}

void PrepareCameraImageFilters(GfxDevice& device, Camera& camera, bool needsIntermediate, bool hdr, int32_t antiAliasing)
{
    if (s_ImageFiltersRegistered)
        GetRenderLoopContext(camera)->imageFilters.Prepare(DrawContext{ device, &camera }, needsIntermediate, hdr, antiAliasing);
}

RenderTexture* GetCameraImageFilterFirstTarget(Camera& camera)
{
    return s_ImageFiltersRegistered ? GetRenderLoopContext(camera)->imageFilters.GetFirstTarget() : nullptr;
}

RenderTexture* GetCameraImageFilterFinalTarget(Camera& camera)
{
    return s_ImageFiltersRegistered ? GetRenderLoopContext(camera)->imageFilters.GetLastOutput() : nullptr;
}

void ApplyCameraImageEffects(GfxDevice& device, Camera& camera, RenderTexture* target, bool opaqueOnly)
{
    if (!s_ImageFiltersRegistered)
        return;
    RenderLoopContext* context = GetRenderLoopContext(camera);
    ApplyImageEffects(device, camera, context->imageFilters, &context->commandBuffers, target, opaqueOnly, GetDefaultPassContext());
}

// Passes setTarget as false because the destination is already active. Blit then sets it again
// only when it is antialiased.
void BlitCopyToActiveTarget(GfxDevice& device, RenderTexture* source)
{
    if (!s_ImageFiltersRegistered)
        return;
    if (Material* material = GetBlitCopyMaterial())
        Blit(device, source, RenderTexture::GetActive(), material, -1, false, 0);
}

namespace
{
    ImageFilters* FiltersOfCameraObject(Object& object)
    {
        // The class is checked before the static_cast, so an object that is not a camera gives
        // null and the script call is ignored.
        if (!object.IsDerivedFromClassID(Camera::kClassID))
            return nullptr;
        return GetCameraImageFilters(static_cast<Camera&>(object));
    }

    void AddScriptFilter(Object& camera, TarmicBehaviour& behaviour, ImageEffectCallback callback, bool transformsToLDR, bool opaque)
    {
        ImageFilters* filters = FiltersOfCameraObject(camera);
        if (filters == nullptr)
            return;
        ImageFilterEntry entry;
        entry.component = &behaviour;
        entry.scriptCallback = callback;
        entry.transformsToLDR = transformsToLDR;
        entry.afterOpaque = opaque;
        filters->Add(entry);
    }

    // Has to be given the same behaviour and callback as AddScriptFilter, as Remove matches on
    // both.
    void RemoveScriptFilter(Object& camera, TarmicBehaviour& behaviour, ImageEffectCallback callback)
    {
        if (ImageFilters* filters = FiltersOfCameraObject(camera))
            filters->Remove(&behaviour, callback);
    }
}

// Behaviours reach the filters through these two function pointers.
void RegisterImageFilters()
{
    s_ImageFiltersRegistered = true;
    ScriptBehaviourModules& modules = GetScriptBehaviourModules();
    modules.addImageEffect = &AddScriptFilter;
    modules.removeImageEffect = &RemoveScriptFilter;
}

// Entries already in a camera's lists stay there. With the flag off, the camera-level functions no
// longer run them, and the cleared hooks stop scripts from adding or removing more.
void UnregisterImageFilters()
{
    s_ImageFiltersRegistered = false;
    ScriptBehaviourModules& modules = GetScriptBehaviourModules();
    modules.addImageEffect = nullptr;
    modules.removeImageEffect = nullptr;
    CleanupImageFilters();
}
