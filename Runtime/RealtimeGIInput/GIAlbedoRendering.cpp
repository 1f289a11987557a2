// The META-pass render of a realtime GI system's albedo and emission, and its dilation and
// downsampling.
#include "Runtime/RealtimeGIInput/GIAlbedoRendering.h"

#include <cstring>
#include <utility>

#include "Runtime/Camera/ImmediateMeshDrawing.h"
#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

// Draws a GI system's renderers with their meta passes and turns the result into RGBA texels. The
// albedo and emission entry points share RenderToDestination, which renders and reads back an
// image through RenderMetaPassToImage, then either dilates and halves it or copies it as it is.
// Alpha carries coverage through the whole path: the target is cleared to zero alpha, and dilation
// fills just the texels still at zero. Slots without a usable meta pass draw with a default
// material kept in file-level state, which ReleaseGIMetaMaterial clears.
const char kGIAlbedoNeedsDeviceMessage[] = "Error: Global Illumination requires a graphics device to render albedo.";

namespace
{
    struct MetaNames
    {
        FastPropertyName vertexControl, fragmentControl, oneOverBoost, maxOutput, linearSpace, lightmapST, dynamicLightmapST;
        MetaNames()
        {
            vertexControl.Init("orvix_MetaVertexControl");
            fragmentControl.Init("orvix_MetaFragmentControl");
            oneOverBoost.Init("orvix_OneOverOutputBoost");
            maxOutput.Init("orvix_MaxOutputValue");
            linearSpace.Init("orvix_UseLinearSpace");
            lightmapST.Init("orvix_LightmapST");
            dynamicLightmapST.Init("orvix_DynamicLightmapST");
        }
    };

    const MetaNames& GetMetaNames()
    {
        // Built on the first call, so the property names are looked up once and not while static
        // objects are being constructed.
        static const MetaNames names;
        return names;
    }

    // Kept by instance ID: an engine shut-down (or a second engine in the same process) destroys the
    // material under us, and a dangling pointer would be drawn with.
    int32_t s_DefaultMetaMaterialID = 0;
    // Valid only right after EnsureDefaultMetaMaterial has looked it up again from the ID; the
    // pass index below belongs to the same material.
    Orvix::Material* s_DefaultMetaMaterial = nullptr;
    int32_t s_DefaultMetaPass = -1;

    void EnsureDefaultMetaMaterial()
    {
        // The lookup is repeated on each call, so a destroyed material comes back as null and is
        // made again below. While it lives, the pass index found at its creation is reused.
        s_DefaultMetaMaterial = dynamic_cast<Orvix::Material*>(Object::IDToPointer(s_DefaultMetaMaterialID));
        if (s_DefaultMetaMaterial != nullptr)
            return;
        // Without a script mapper, or when it has no such shader, the error shader takes over. If
        // that is missing too, the material stays null and a later call tries again.
        Shader* shader = GetScriptMapperPtr() != nullptr ? GetScriptMapper().FindShader("Standard") : nullptr;
        if (shader == nullptr)
            shader = Shader::GetErrorShader();
        if (shader == nullptr)
            return;
        s_DefaultMetaMaterial = Orvix::Material::CreateMaterial(shader, 61);
        s_DefaultMetaMaterialID = s_DefaultMetaMaterial != nullptr ? s_DefaultMetaMaterial->GetInstanceID() : 0;
        s_DefaultMetaPass = FindMetaPass(s_DefaultMetaMaterial);
    }

    // Writes the value to the default pass context in every case and also to the device's built-in
    // values when the name is a built-in one. The mask strips the other bits of the name's index
    // to leave the position there.
    void SetBuiltinVector(GfxDevice& device, FastPropertyName name, const Vector4f& value)
    {
        if (name.IsBuiltin())
            device.GetBuiltinParamValues().SetVector(int32_t(uint32_t(name.index) & FastPropertyName::kIndexMask), value);
        GetDefaultPassContext().properties.SetVector(name, value);
    }

    // Whether a material's lightmap flags let it emit in the mode: bit 0 realtime, bit 1 baked,
    // bit 2 neither.
    bool EmitsInMode(uint32_t metaFlags, uint32_t lightmapFlags)
    {
        // Bit 2 overrides the other two, so flags 5 (bits 0 and 2) emit in neither mode. With
        // flags 2 a material emits when baked emission is asked for, but not for realtime emission
        // alone.
        if ((lightmapFlags & 4u) != 0)
            return false;
        return ((metaFlags & kGIMetaRealtimeEmission) != 0 && (lightmapFlags & 1u) != 0)
            || ((metaFlags & kGIMetaBakedEmission) != 0 && (lightmapFlags & 2u) != 0);
    }

    bool RenderToDestination(GfxDevice& device, int32_t emissionMode, int32_t width, int32_t height, const GIDrawEntryList& entries, uint8_t* destination,
        int32_t downsampleSteps, int32_t dilationPasses, uint32_t metaFlags, int32_t postProcess, const int32_t* ids)
    {
        std::vector<uint8_t> image;
        if (!RenderMetaPassToImage(device, emissionMode, width, height, entries, metaFlags, image))
            return false;
        // The choice decides how large destination must be. For 128 × 64 texels, post-processing
        // with one halving writes 64 × 32 × 4 = 8192 bytes, while the plain copy writes all 32768.
        // A failed render leaves destination untouched.
        if (postProcess == 1)
            DilateAndDownsample(image.data(), width, height, downsampleSteps, dilationPasses, destination, ids);
        else
            std::memcpy(destination, image.data(), size_t(width) * size_t(height) * 4);
        return true;
    }

    // Fills texel i of `out` from its in-image neighbours of `in`; false when none qualifies.
    bool FillFromNeighbours(const uint8_t* in, uint8_t* out, int32_t x, int32_t y, int32_t w, int32_t h, int32_t pitch, const int32_t* ids)
    {
        // The same index addresses the texels and the id map, so the map must have the layout of
        // the image being dilated, before any halving.
        const int32_t centre = y * pitch + x;
        float sum[3] = { 0.0f, 0.0f, 0.0f };
        float alphaSum = 0.0f;
        int32_t count = 0;
        for (int32_t dy = -1; dy <= 1; ++dy)
        {
            const int32_t ny = y + dy;
            if (ny < 0 || ny >= h)
                continue;
            for (int32_t dx = -1; dx <= 1; ++dx)
            {
                const int32_t nx = x + dx;
                if (nx < 0 || nx >= w)
                    continue;
                const int32_t n = ny * pitch + nx;
                const uint8_t* texel = in + size_t(n) * 4;
                // Uncovered neighbours add nothing, and this also drops the centre itself, which
                // is uncovered when DilatePass calls here. It keeps alphaSum above zero whenever
                // count is, so the division below is defined.
                if (texel[3] == 0)
                    continue;
                if (ids != nullptr && ids[n] != ids[centre])
                    continue;
                const float a = float(texel[3]) / 255.0f;
                for (int c = 0; c < 3; ++c)
                    sum[c] += float(texel[c]) / 255.0f * a;
                alphaSum += a;
                ++count;
            }
        }
        if (count == 0)
            return false;
        uint8_t* target = out + size_t(centre) * 4;
        // Colour is weighted by alpha. Neighbours with red 200 at alpha 255 and red 100 at alpha
        // 51 give (200 + 100 × 0.2) / 1.2, stored as 183, while alpha becomes the plain mean of
        // the two, about 153.
        for (int c = 0; c < 3; ++c)
            target[c] = uint8_t(sum[c] / alphaSum * 255.0f);
        target[3] = uint8_t(alphaSum / float(count) * 255.0f);
        return true;
    }

    // Input and output must be different buffers. Reading only the previous state makes each pass
    // grow the covered area by one texel in every direction; in place, a texel just filled would
    // spread on along the scan. Every output texel in the area is written, with zeros where
    // nothing qualifies, because the buffer holds leftovers from earlier use.
    void DilatePass(const uint8_t* in, uint8_t* out, int32_t w, int32_t h, int32_t pitch, const int32_t* ids)
    {
        for (int32_t y = 0; y < h; ++y)
        {
            for (int32_t x = 0; x < w; ++x)
            {
                const size_t i = size_t(y * pitch + x) * 4;
                if (in[i + 3] != 0)
                    std::memcpy(out + i, in + i, 4);
                else if (!FillFromNeighbours(in, out, x, y, w, h, pitch, ids))
                    std::memset(out + i, 0, 4);
            }
        }
    }
}

int32_t FindMetaPass(Orvix::Material* material)
{
    if (material == nullptr)
        return -1;
    Shader* shader = material->GetShader();
    PassForge::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // An empty shader is turned away before a sub-shader is asked for by index.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return -1;
    const PassForge::SubShader& sub = runtime->GetSubShader(shader->GetActiveSubShaderIndex());
    // The loop runs to the end without stopping at a match, which is what makes the last meta pass
    // win.
    int32_t found = -1;
    for (int32_t p = 0; p < sub.GetPassCount(); ++p)
        if (sub.GetPass(p)->GetLightMode() == PassForge::kLightModeMeta)
            found = p;
    return found;
}

Orvix::Material* ResolveMetaMaterial(Orvix::Material* material, int32_t& pass)
{
    pass = FindMetaPass(material);
    if (material != nullptr && pass >= 0)
        return material;
    // A slot that falls back here is drawn with the default material's own properties, not with
    // those of its own material. If there is no default pass either, pass is -1 and the result is
    // null.
    EnsureDefaultMetaMaterial();
    pass = s_DefaultMetaPass;
    return pass >= 0 ? s_DefaultMetaMaterial : nullptr;
}

void ReleaseGIMetaMaterial()
{
    // Going through the ID rather than the cached pointer avoids touching a material that was
    // already destroyed. With all three values reset, the next draw makes a new one.
    if (Object* material = Object::IDToPointer(s_DefaultMetaMaterialID))
        DestroySingleObject(material);
    s_DefaultMetaMaterialID = 0;
    s_DefaultMetaMaterial = nullptr;
    s_DefaultMetaPass = -1;
}

void DownsampleGIImage(uint8_t* image, int32_t width, int32_t height)
{
    // An odd last column or row is dropped: a width of 5 gives 2. The result is packed with the
    // new width as its row length, so later halvings must be given the halved size.
    const int32_t hw = width / 2, hh = height / 2;
    for (int32_t y = 0; y < hh; ++y)
    {
        for (int32_t x = 0; x < hw; ++x)
        {
            const uint8_t* a = image + size_t((2 * y) * width + 2 * x) * 4;
            const uint8_t* b = a + size_t(width) * 4;
            uint8_t result[4];
            // Alpha is averaged like the colours, without weighting. A block with one texel of red
            // 200 and alpha 255 beside three empty ones becomes red 50 and alpha 63, which is why
            // dilation fills the gaps before the halvings.
            for (int c = 0; c < 4; ++c)
                result[c] = uint8_t((uint32_t(a[c]) + a[4 + c] + b[c] + b[4 + c]) >> 2);
            // Reads of later blocks lie at or after this write, so the halving can stay in place.
            std::memcpy(image + size_t(y * hw + x) * 4, result, 4);
        }
    }
}

void DilateAndDownsample(const uint8_t* image, int32_t width, int32_t height, int32_t downsampleSteps, int32_t dilationPasses, uint8_t* destination,
    const int32_t* ids)
{
    if (width <= 0 || height <= 0)
        return;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    // The two working images are kept per thread: fresh megabytes from the allocator each call
    // cost a page fault per page, often many times the work itself, whenever it hands them back
    // to the system between calls.
    thread_local std::vector<uint8_t> s_First, s_Second;
    std::vector<uint8_t>& a = s_First;
    std::vector<uint8_t>& b = s_Second;
    // The buffers grow but do not shrink, so they can be larger than this image; sizes below come
    // from bytes, w and h, never from the vectors.
    if (a.size() < bytes)
        a.resize(bytes);
    if (dilationPasses > 0 && b.size() < bytes)
        b.resize(bytes);
    std::memcpy(a.data(), image, bytes);
    for (int32_t pass = 0; pass < dilationPasses; ++pass)
    {
        DilatePass(a.data(), b.data(), width, height, width, ids);
        // The swap puts the newest image back in a, so the halvings and the final copy read the
        // same name whether there were no passes, an odd number or an even number.
        std::swap(a, b);
    }
    int32_t w = width, h = height;
    // Halving stops early once a side is below 2. An 8 × 2 image with three steps asked for
    // becomes 4 × 1 after the first and stays there, and just those 4 texels are copied out.
    for (int32_t step = 0; step < downsampleSteps && w >= 2 && h >= 2; ++step)
    {
        DownsampleGIImage(a.data(), w, h);
        w /= 2;
        h /= 2;
    }
    std::memcpy(destination, a.data(), size_t(w) * size_t(h) * 4);
}

void DrawMetaPass(GfxDevice& device, uint32_t metaFlags, const GIDrawEntryList& entries, int32_t emissionMode)
{
    EnsureDefaultMetaMaterial();
    const MetaNames& names = GetMetaNames();
    ShaderPassContext& context = GetDefaultPassContext();
    context.properties.SetVector(names.vertexControl,
        (metaFlags & kGIMetaFirstUVAsPosition) != 0 ? Vector4f(1.0f, 0.0f, 0.0f, 0.0f) : Vector4f(0.0f, 1.0f, 0.0f, 0.0f));
    // Mode 0 turns albedo on whatever the flags say; in emission mode it needs its own flag. The
    // emission switch depends on the flags alone.
    const float albedo = ((metaFlags & kGIMetaAlbedo) != 0 || emissionMode == 0) ? 1.0f : 0.0f;
    const float emission = (metaFlags & (kGIMetaRealtimeEmission | kGIMetaBakedEmission)) != 0 ? 1.0f : 0.0f;
    context.properties.SetVector(names.fragmentControl, Vector4f(albedo, emission, 0.0f, 0.0f));
    const LightmapSettings* lightmaps = GetLightmapSettings();
    // Without lightmap settings the boost counts as 1. The shader is given the inverse, so a boost
    // of 2 is passed as 0.5, and zero or a negative boost is passed as 1 to avoid the division.
    const float boost = lightmaps != nullptr ? lightmaps->GetGISettings().m_AlbedoBoost : 1.0f;
    context.properties.SetFloat(names.oneOverBoost, boost > 0.0f ? 1.0f / boost : 1.0f);
    context.properties.SetFloat(names.maxOutput, 0.97f);
    context.properties.SetFloat(names.linearSpace, GetActiveColorSpace() == 1 ? 1.0f : 0.0f);

    for (const GIDrawEntry& entry : entries)
    {
        // Terrains need the terrain module, which this system does not have.
        MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(entry.renderer);
        // The exact class is required, so renderers derived from MeshRenderer are skipped as well.
        // An entry with a null renderer fails the cast and is skipped too.
        if (renderer == nullptr || renderer->GetClassIDVirtual() != MeshRenderer::kClassID)
            continue;
        Mesh* mesh = renderer->GetCachedMesh();
        if (mesh == nullptr)
            mesh = PPtr<Mesh>(renderer->GetSharedMeshID()).Dereference();
        const int32_t slots = renderer->GetMaterialCount();
        if (mesh == nullptr || slots == 0)
            continue;
        Mesh* streams = renderer->GetAdditionalVertexStreams();
        // Both names get the entry's place in the system, and they are set before SetPass so that
        // the slots of this renderer draw with it rather than with the previous entry's.
        SetBuiltinVector(device, names.lightmapST, entry.scaleOffset);
        SetBuiltinVector(device, names.dynamicLightmapST, entry.scaleOffset);
        for (int32_t slot = 0; slot < slots; ++slot)
        {
            int32_t pass = -1;
            Orvix::Material* material = ResolveMetaMaterial(PPtr<Orvix::Material>(renderer->GetMaterial(slot)).Dereference(), pass);
            if (material == nullptr)
            {
                PrintConsole("%s", "GI: material does not have Meta pass, and could not find default material. Object will not be affecting GI.\n");
                continue;
            }
            // Albedo mode draws every slot that has a material. In emission mode a slot left out
            // here covers nothing, so its texels stay at zero alpha unless another draw reaches
            // them. The flags tested are those of the resolved material, which may be the default
            // one.
            if (emissionMode != 0 && !EmitsInMode(metaFlags, material->GetLightmapFlags()))
                continue;
            Shader* shader = material->GetShader();
            const VertexChannelBindings* channels = material->SetPass(pass, context, shader != nullptr ? shader->GetActiveSubShaderIndex() : 0);
            if (channels != nullptr)
                DrawMeshWithVertexDeclaration(device, *channels, *mesh, slot, streams);
        }
    }
}

bool RenderMetaPassToImage(GfxDevice& device, int32_t emissionMode, int32_t width, int32_t height, const GIDrawEntryList& entries, uint32_t metaFlags,
    std::vector<uint8_t>& image)
{
    if (width <= 0 || height <= 0)
        return false;
    image.assign(size_t(width) * size_t(height) * 4, 0);
    // A frame is opened only when the caller has none, and each exit after this point must close
    // it under the same condition, as the failure path below does.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
        device.BeginFrame();
    RenderBufferManager& pool = GetRenderBufferManager();
    // Emission goes to a linear target so that its values are stored without colour-space
    // conversion, while albedo uses the default handling.
    RenderTexture* target = pool.GetTempBuffer(width, height, 0, kRTFormatDefault, 0,
        emissionMode != 0 ? kTempBufferReadWriteLinear : kTempBufferReadWriteDefault, 1);
    if (target == nullptr)
    {
        if (beganFrame)
            device.EndFrame();
        return false;
    }
    RenderTexture::SetActive(target, 0, -1, 0);
    // Zero alpha marks a texel as uncovered for the dilation that follows.
    const float clear[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    device.Clear(kClearColor | kClearDepth | kClearStencil, clear, 1.0f, 0);

    Matrix4x4f savedProjection, savedView, savedWorld;
    // The caller's matrices and inversion flag are saved here because the draw replaces them; they
    // are put back after the readback, whether it succeeds or not.
    std::memcpy(savedProjection.GetPtr(), device.GetProjectionMatrix(), sizeof(float) * 16);
    std::memcpy(savedView.GetPtr(), device.GetViewMatrix(), sizeof(float) * 16);
    std::memcpy(savedWorld.GetPtr(), device.GetWorldMatrix(), sizeof(float) * 16);
    const bool savedInvert = device.GetInvertProjectionMatrix();
    device.SetInvertProjectionMatrix(false);
    // [0, 1] × [0, 1] onto clip space.
    Matrix4x4f projection;
    projection.SetIdentity();
    // Maps a coordinate p to 2p - 1, so 0, 0.25 and 1 land on -1, -0.5 and 1. The system's unit
    // square then fills the whole target.
    projection.Get(0, 0) = 2.0f;
    projection.Get(0, 3) = -1.0f;
    projection.Get(1, 1) = 2.0f;
    projection.Get(1, 3) = -1.0f;
    projection.Get(2, 2) = -1.0f;
    device.SetProjectionMatrix(projection);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity.GetPtr());
    device.SetWorldMatrix(identity.GetPtr());

    DrawMetaPass(device, metaFlags, entries, emissionMode);
    // The entries are drawn a second time as lines, since a triangle thinner than a texel can miss
    // every sample point when filled. The caller's wireframe setting is restored afterwards, not
    // simply switched off.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(true);
    DrawMetaPass(device, metaFlags, entries, emissionMode);
    device.SetWireframe(wireframe);

    ImageView view;
    view.format = kTexFormatARGB32;
    view.width = width;
    view.height = height;
    view.rowBytes = width * 4;
    view.data = image.data();
    // The pixels go straight into image through the view. This has to happen while the target is
    // still held, before it returns to the pool.
    const bool read = device.ReadbackImage(view, 0, 0, width, height, 0, 0);
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView.GetPtr());
    device.SetWorldMatrix(savedWorld.GetPtr());
    device.SetInvertProjectionMatrix(savedInvert);
    pool.ReleaseTempBuffer(target);
    if (beganFrame)
        device.EndFrame();
    // The readback format stores alpha first, while the dilation expects it last. Each texel is
    // rotated by one byte: 255, 10, 20, 30 becomes 10, 20, 30, 255.
    for (size_t i = 0; i < image.size(); i += 4)
    {
        const uint8_t a = image[i];
        image[i] = image[i + 1];
        image[i + 1] = image[i + 2];
        image[i + 2] = image[i + 3];
        image[i + 3] = a;
    }
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    // A failed readback still passes through all the clean-up above, and the caller must then
    // ignore the image.
    return read;
}

bool RenderGIAlbedo(GfxDevice& device, int32_t width, int32_t height, const GIDrawEntryList& entries, uint8_t* destination, int32_t downsampleSteps,
    int32_t dilationPasses, uint32_t metaFlags, int32_t postProcess, const int32_t* systemIdMap)
{
    // Checked before any drawing, so destination is left as it was.
    if (device.GetRenderer() == kGfxRendererNull)
    {
        ErrorString(kGIAlbedoNeedsDeviceMessage);
        return false;
    }
    return RenderToDestination(device, 0, width, height, entries, destination, downsampleSteps, dilationPasses, metaFlags, postProcess, systemIdMap);
}

bool RenderGIEmission(GfxDevice& device, int32_t width, int32_t height, const GIDrawEntryList& entries, uint8_t* destination, int32_t downsampleSteps,
    int32_t dilationPasses, uint32_t metaFlags, int32_t postProcess, const int32_t* systemIdMap)
{
    // Mode 1 selects the linear target, filters slots by their materials' lightmap flags, and
    // leaves albedo out unless metaFlags asks for it.
    return RenderToDestination(device, 1, width, height, entries, destination, downsampleSteps, dilationPasses, metaFlags, postProcess, systemIdMap);
}
