// GfxDeviceMetal's start-up, capabilities, frames, passes, viewport and read-back.
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "Platform/Metal/MetalCommands.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgramText.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDeviceMetal/MetalMainDisplay.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Player/Loop/PlayerLoop.h"

namespace
{
    // The one Metal state shared by the free functions and the device's methods, and it outlives
    // the device object. Its passState steers drawing: 0 means targets are set but no pass has
    // been opened for them, 1 means an encoder is open, 2 means the pass was ended while its
    // targets stay known. SetRenderTargets stores a setup without encoding anything; the first
    // Clear or draw then opens the pass, and a target switch, present or read-back closes it.
    MetalState s_State;

    // Takes a new command buffer only when none is held, so repeated calls within a frame keep
    // adding to the same one. FinishCommandBufferMetal empties the slot, which makes the next call
    // here start a fresh buffer. The buffer is retained because the queue hands it out
    // autoreleased.
    void EnsureCommandBufferMetal()
    {
        MetalState& state = s_State;
        mtl::Assign(state.commandQueue, GetMetalCommandQueue());
        if (state.commandBuffer == nullptr)
            state.commandBuffer = mtl::Retain(mtl::Send(state.commandQueue, &mtl::CommandQueue::GetCommandBuffer));
    }

    void InitBackBufferRecord(RenderSurfaceMetal& record, bool isColor)
    {
        // Both references must go before the record is overwritten below, or the pointers would be
        // lost while still owned. The record therefore has to hold either null or owned textures
        // on entry.
        mtl::Release(record.texture);
        mtl::Release(record.extra);
        record = RenderSurfaceMetal();
        record.samples = 1;
        record.isBackBuffer = true;
        // The flag also tells what the extra texture means: the resolve target of a multisampled
        // colour surface, or the stencil texture of a depth surface. ReadPixels relies on it to
        // choose its source.
        record.isColor = isColor;
    }

    // The scissor as Metal takes it: inside the pass's attachments at the rendered mip level. The
    // full-surface scissor of DisableScissor, and any rectangle reaching past the target, would
    // otherwise be invalid on the encoder.
    mtl::ScissorRect ClampedScissor()
    {
        const MetalState& state = s_State;
        // A depth-only setup has no colour 0, so its depth surface supplies the size.
        const RenderSurfaceBase* color = state.activeSetup.color[0] != nullptr ? state.activeSetup.color[0] : state.activeSetup.depth;
        const int32_t level = state.activeSetup.mipLevel;
        // A shift by 32 or more, or by a negative count, is undefined, so such levels give an
        // empty target. The lower bound of 1 matches mip sizes: a width of 4 at level 3 shifts to
        // 0 but the level is 1 pixel wide.
        const int64_t w = color == nullptr || level < 0 || level >= 32 ? 0 : std::max<int64_t>(color->width >> level, 1);
        const int64_t h = color == nullptr || level < 0 || level >= 32 ? 0 : std::max<int64_t>(color->height >> level, 1);
        const int64_t x0 = std::clamp<int64_t>(state.scissor[0], 0, w), y0 = std::clamp<int64_t>(state.scissor[1], 0, h);
        // The sum is taken in 64 bits so that a huge rectangle cannot overflow, and the lower
        // bound x0 keeps the width from going negative. On a 100x50 target, the scissor (80, -10,
        // 50, 30) gives x from 80 to 100 and y from 0 to 20, so the result is (80, 0, 20, 20).
        const int64_t x1 = std::clamp<int64_t>(int64_t(state.scissor[0]) + state.scissor[2], x0, w);
        const int64_t y1 = std::clamp<int64_t>(int64_t(state.scissor[1]) + state.scissor[3], y0, h);
        return {uint32_t(x0), uint32_t(y0), uint32_t(x1 - x0), uint32_t(y1 - y0)};
    }

    // Rounds up to a power of two: 5 gives 8, 8 stays 8 and 0 gives 1. The loop stops at the top
    // bit, because one more shift would make p zero and the loop would never end.
    uint32_t NextPowerOfTwo(uint32_t v)
    {
        uint32_t p = 1;
        while (p < v && p != 0x80000000u)
            p <<= 1;
        return p;
    }

    int32_t GetPhysicalMemoryMBMetal()
    {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        // The product needs 64 bits, since long may have only 32. For example, 262144 pages of
        // 4096 bytes are 2^30 bytes, and the shift by 20 turns them into 1024 MB. A failed sysconf
        // call returns -1, which is reported as 0 MB.
        return pages > 0 && pageSize > 0 ? int32_t((int64_t(pages) * pageSize) >> 20) : 0;
    }
}

MetalState& GetMetalState()
{
    return s_State;
}

// Fills the caps with fixed values; from the device it reads just the name, and it accepts a null
// device. Fields not written here keep what they held before, which is why CreateGfxDeviceMetal
// resets the caps first.
void InitializeMetalCaps(GraphicsCaps& caps, mtl::Device* device)
{
    PrintConsole("Initializing Metal device caps\n");
    caps.rendererString = device != nullptr ? device->GetName().c_str() : "";
    caps.vendorString = "Apple";
    caps.versionString = "Metal";
    caps.fixedVersionString = "Metal";
    caps.driverVersionString = "Metal";
    caps.shaderLevel = 30;
    caps.maxTextureSize = caps.maxCubeMapSize = caps.maxRenderTextureSize = 4096;
    caps.maxRenderTargets = 4;
    caps.maxAnisoLevel = 16;
    caps.hasAnisoFilter = true;
    caps.maxTexUnits = caps.maxTexImageUnits = caps.maxTexCoords = 16;
    caps.npot = caps.npotRenderTextures = 2;
    caps.hasMSAARenderTargets = true;
    caps.hasImplicitMSAAResolve = false;
    caps.has3DTextures = true;
    caps.hasDepthTextures = caps.hasDepthStencilTextures = caps.hasDepthRenderTextures = true;
    caps.hasPackedDepthStencil = caps.hasPackedDepthStencil2 = true;
    caps.hasShadowMaps = caps.hasShadowSamplers2 = true;
    // No cascades and no screen-space collection: directional receivers sample the map themselves.
    caps.supportsScreenSpaceShadows = true;
    caps.hasCascadedShadowMaps = caps.hasScreenSpaceShadows = false;
    caps.hasTextureMaxLevel = caps.hasHalfFloatVertexData = true;
    caps.hasBlendSrcDstColor = caps.hasSeparateAlphaBlend = caps.hasBlendSubtract = caps.hasBlendMinMax = true;
    caps.hasBlendLogicOps = caps.hasAdvancedBlend = caps.hasAdvancedBlendCoherent = false;
    caps.hasStreamOutput = caps.hasComputeShaders = caps.hasInstancing = caps.hasTimerQuery = caps.hasStereo = false;
    caps.isES20Level = false;
    caps.isDesktopGL = caps.isDesktopGL2 = false;
    caps.isDesktopGL3 = true;
    caps.usesOpenGLConventions = false;
    caps.useDynamicVBOForImmediate = caps.immediateOnGenericAttributes = true;
    caps.hasNativeQuads = false;
    caps.alwaysAcceptedChannelMask = 0;
    // The values the GLES device also fixes.
    caps.hasDontCareLoads = true;
    caps.hasRenderToTexture = caps.hasMipmappedRenderTextures = caps.hasCubeRenderTextures = caps.hasRenderToMipLevels = true;
    caps.hasPartialViewportClear = true;
    caps.hasSRGBReadWrite = true;
    caps.hasMultipleRenderTargets = true;
    // The light stages' built-in shaders carry OpenGL ES programs only: light prepass cameras draw
    // forward here.
    caps.hasDeferredRenderLoops = false;
    caps.hasDebugOutput = false;
    caps.isNotES20 = true;

    caps.supportsTextureFormat[kTexFormatBGRA32] = true;
    for (int f = kTexFormatRHalf; f <= kTexFormatRGBAFloat; ++f)
        caps.supportsTextureFormat[f] = true;
    for (int f = kTexFormatPVRTC_RGB2; f <= kTexFormatPVRTC_RGBA4; ++f)
        caps.supportsTextureFormat[f] = true;
    for (int f = kTexFormatEAC_R11; f <= kTexFormatETC2_RGBA; ++f)
        caps.supportsTextureFormat[f] = true;
    // This and the two format groups below are cleared after the range loops, so they end up false
    // even where a range covers them.
    caps.supportsTextureFormat[kTexFormatR16] = false;
    // No Metal pixel format holds DXT or GR16 data, so the device does not claim them.
    caps.supportsTextureFormat[kTexFormatDXT1] = caps.supportsTextureFormat[kTexFormatDXT3] = caps.supportsTextureFormat[kTexFormatDXT5] = false;
    caps.supportsTextureFormat[kTexFormatGR16] = false;
    for (int f = 0; f < kCapsRenderTextureFormatCount; ++f)
    {
        // Render texture formats 7, 9 and 10 are not touched and keep their earlier value.
        if (f != 7 && f != 9 && f != 10)
            caps.supportsRenderTextureFormat[f] = true;
    }
    // A quarter of the physical memory, after rounding it up to a power of two because the system
    // reports a little less than is fitted. A report of 985 MB becomes 1024 and gives 256 MB; an
    // unknown size of 0 becomes 1 and gives 0.25.
    caps.videoMemoryMB = float(NextPowerOfTwo(uint32_t(GetPhysicalMemoryMBMetal()))) / 4.0f;
}

// The display is initialised before the device object is asked for. Without a Metal device the
// function returns null before the global caps are changed, so the caps are still as they were for
// the caller.
GfxDevice* CreateGfxDeviceMetal()
{
    InitMainDisplayRendering();
    uint32_t width = 0, height = 0;
    GetMainDisplayScreenSize(&width, &height);
    PrintConsole("Init: screen size %ux%u\n", width, height);
    mtl::Device* device = GetMetalDeviceObject();
    if (device == nullptr)
        return nullptr;
    ResetGraphicsCaps();
    InitializeMetalCaps(GetGraphicsCaps(), device);
    return ORVIX_NEW(GfxDeviceMetal, kMemGfxDevice)(device);
}

// Answers null for any renderer other than Metal; the second argument is ignored.
GfxDevice* CreateGfxDeviceMetalFactory(int32_t renderer, bool)
{
    return renderer == kGfxRendererMetal ? CreateGfxDeviceMetal() : nullptr;
}

// The device object is held twice, by m_Device and by the shared state, and the destructor drops
// each reference separately.
GfxDeviceMetal::GfxDeviceMetal(mtl::Device* device) : m_Device(mtl::Retain(device))
{
    LoadMetalClasses();
    mtl::Assign(s_State.device, device);
    InitBackBufferRecord(s_State.backBufferColor, true);
    InitBackBufferRecord(s_State.backBufferDepth, false);
    s_State.activeSetup = RenderTargetSetup();
    s_State.passState = 0;
    // The base class receives the addresses of the static records, so later changes to their
    // contents are seen through the same pointers.
    SetBackBufferSurfaces(&s_State.backBufferColor, &s_State.backBufferDepth);
    m_World.SetIdentity();
    m_View.SetIdentity();
    m_Projection.SetIdentity();
    m_DeviceProjection.SetIdentity();
    m_WorldView.SetIdentity();
    m_ViewProjection.SetIdentity();
    AdvanceConstantRing();
    InvalidateState();
    ResetFrameStats();
    SetRenderer(kGfxRendererMetal);
    SetMaxBufferedFrames(-1);
    SetThirdDeviceSetting(2);
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_DefaultAttributes = CreateBufferMetal(ones, sizeof ones);
    // Registered last, when the constructor's other work is done, and taken back in the destructor
    // so that the creator is not left set after the device is gone.
    SetMetalProgramCreator(&CreateGpuProgramMetal);
}

// Tears down in dependency order: the open encoder, the command buffer, the base's resources, this
// device's caches, and finally the queue and the device.
GfxDeviceMetal::~GfxDeviceMetal()
{
    MetalState& state = s_State;
    if (state.encoder != nullptr)
    {
        // Metal requires an encoder to be ended before its last reference goes. The direct call
        // skips EndRenderPassMetal, so no mipmaps are generated here.
        state.encoder->EndEncoding();
        mtl::Release(state.encoder);
        state.encoder = nullptr;
    }
    mtl::Release(state.commandBuffer);
    // The unfinished command buffer is dropped without being committed, so whatever it had
    // recorded is not executed.
    state.commandBuffer = nullptr;
    // The base releases its dynamic buffers and lists through this device's operations.
    ReleaseDeviceResources();
    for (mtl::Buffer*& buffer : m_Ring.buffers)
    {
        mtl::Release(buffer);
        buffer = nullptr;
    }
    for (auto& entry : m_Samplers)
        mtl::Release(entry.second);
    m_Samplers.clear();
    for (auto& entry : m_Pipelines)
        mtl::Release(entry.second);
    for (auto& entry : m_DepthStencils)
        mtl::Release(entry.second);
    // These four maps hold engine objects allocated from kMemGfxDevice, which are deleted, unlike
    // the Metal objects above, which are released.
    for (auto& entry : m_BlendStates)
        ORVIX_DELETE(entry.second, kMemGfxDevice);
    for (auto& entry : m_DepthStates)
        ORVIX_DELETE(entry.second, kMemGfxDevice);
    for (auto& entry : m_StencilStates)
        ORVIX_DELETE(entry.second, kMemGfxDevice);
    for (auto& entry : m_RasterStates)
        ORVIX_DELETE(entry.second, kMemGfxDevice);
    mtl::Release(m_DefaultAttributes);
    m_Declarations.Clear();
    ReleaseTextureEntriesMetal();
    // Releases the back buffer textures and leaves clean records in the static state, which a
    // device created later starts from.
    InitBackBufferRecord(state.backBufferColor, true);
    InitBackBufferRecord(state.backBufferDepth, false);
    mtl::Release(state.commandQueue);
    state.commandQueue = nullptr;
    mtl::Release(state.device);
    state.device = nullptr;
    mtl::Release(m_Device);
    SetMetalProgramCreator(nullptr);
    // Runs last, so that objects autoreleased during the teardown are freed with it.
    mtl::DrainAutoreleasePool();
}

void* GfxDeviceMetal::GetNativeGfxDevice()
{
    return m_Device;
}

// Forgets the encoder's state and also the stencil reference; -1 lies outside the 0 to 255 range
// of an 8-bit stencil value.
void GfxDeviceMetal::InvalidateState()
{
    ForgetEncoderState();
    m_StencilRef = -1;
}

// Marks everything an encoder carries as unsent: raster and depth-stencil state, textures, vertex
// streams and pipeline. BeginRenderPassMetal needs this for each new encoder, because bindings do
// not carry over from the previous one.
void GfxDeviceMetal::ForgetEncoderState()
{
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    m_TexturesDirty = true;
    for (StreamBinding& s : m_Streams)
        s = {nullptr, -1};
    m_CurrentPipeline = nullptr;
}

// ---- frames ----

void SetRenderSurfaceMetal(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Advancing the index is what marks a new frame: BeginFrame compares it with its stamp, and
    // FinishCommandBufferMetal tags the command buffer with it.
    s_State.frameIndex.fetch_add(1, std::memory_order_seq_cst);
    EnsureCommandBufferMetal();
    GfxDevice& device = GetRealGfxDevice();
    device.SetBackBufferColorSurface(color);
    device.SetBackBufferDepthSurface(depth);
    // A load mark of 1 ends up as the load action of the setup, where BeginRenderPassMetal treats
    // 2 as "don't care" and other values as "load" unless a clear replaces it.
    s_State.backBufferColor.loadState = 1;
    s_State.backBufferDepth.loadState = 1;
    RenderTargetSetup setup = {};
    setup.color[0] = &s_State.backBufferColor;
    setup.depth = &s_State.backBufferDepth;
    setup.colorCount = 1;
    setup.mipLevel = 0;
    // No cube face is meant by -1; BeginRenderPassMetal clamps it to slice 0.
    setup.cubeFace = -1;
    // The surfaces' load and store marks become the setup's actions and are cleared on the surfaces.
    setup.colorLoadAction[0] = s_State.backBufferColor.loadState;
    // A pending discard of 1 becomes store action 1, which BeginRenderPassMetal turns into "don't
    // care" for a surface without multisampling.
    setup.colorStoreAction[0] = s_State.backBufferColor.discardPending;
    setup.depthLoadAction = s_State.backBufferDepth.loadState;
    setup.depthStoreAction = s_State.backBufferDepth.discardPending;
    s_State.backBufferColor.loadState = s_State.backBufferColor.discardPending = 0;
    s_State.backBufferDepth.loadState = s_State.backBufferDepth.discardPending = 0;
    device.SetRenderTargets(setup);
    // The real device may belong to another renderer, so the constant ring moves on only when the
    // cast succeeds.
    if (GfxDeviceMetal* metal = dynamic_cast<GfxDeviceMetal*>(&device))
        metal->AdvanceConstantRing();
}

void SetBackBufferSurfacesMetal(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GetRealGfxDevice().SetBackBufferColorSurface(color);
    GetRealGfxDevice().SetBackBufferDepthSurface(depth);
}

mtl::CommandBuffer* GetCurrentCommandBufferMetal()
{
    // The pointer is borrowed, and it is null from FinishCommandBufferMetal until the next buffer
    // is made.
    return s_State.commandBuffer;
}

// Detaches the current command buffer and gives it to the caller, who must commit it. The shared
// state's reference passes to the autorelease pool, so a caller that keeps the buffer beyond the
// pool's life has to retain it. Returns null when no buffer was open.
mtl::CommandBuffer* FinishCommandBufferMetal()
{
    mtl::CommandBuffer* buffer = s_State.commandBuffer;
    s_State.commandBuffer = nullptr;
    if (buffer != nullptr)
    {
        // The index is copied now because the handler runs once the GPU is done, possibly on
        // another thread and after the index has moved on. If frame 7 is finished here and frame 8
        // has begun by then, completedFrame still becomes 7.
        const int32_t frame = s_State.frameIndex.load();
        buffer->AddCompletedHandler([frame](mtl::CommandBuffer*) { s_State.completedFrame.store(frame); });
    }
    return mtl::Autorelease(buffer);
}

void GfxDeviceMetal::BeginFrame()
{
    // Display work is done once per frame index, so a second BeginFrame with an unchanged index
    // only marks the frame as open and makes sure a command buffer exists.
    if (m_FrameStamp != s_State.frameIndex.load())
    {
        if (IsMetalMainDisplayCreated())
        {
            StartDisplayFrameRendering();
            // The display's surfaces are copied into the static records after the display frame
            // has started, so the records describe this frame's surfaces.
            CopyRenderSurface(&s_State.backBufferColor, GetMainDisplayColorSurface());
            CopyRenderSurface(&s_State.backBufferDepth, GetMainDisplayDepthSurface());
        }
        // Read again rather than reusing the compared value, so an advance made by the display
        // work above is covered by the stamp too.
        m_FrameStamp = s_State.frameIndex.load();
    }
    SetInsideFrame(true);
    EnsureCommandBufferMetal();
}

void GfxDeviceMetal::EndFrame()
{
    SetInsideFrame(false);
}

void GfxDeviceMetal::PresentBackBuffer()
{
    // Metal does not allow a command buffer to be committed while one of its encoders is open, so
    // the pass is closed before the display is notified.
    EndRenderPassMetal();
    // The player's timing block holds the sums of the frame being presented until the present
    // returns: words 0-13 the seven 64-bit tick counts, low word first, 18 the fixed-step count.
    uint32_t record[kPresentRecordWords] = {};
    const FrameTimingStats& timing = GetFrameTimingStats();
    const uint64_t ticks[7] = {timing.fixedBehaviourTicks, timing.physicsTicks, timing.behaviourTicks, timing.delayedCallTicks,
        timing.skinningTicks, timing.animationTicks, timing.renderTicks};
    for (int i = 0; i < 7; ++i)
    {
        // Each count takes two words, low half first. A physicsTicks value of 0x100000002 puts 2
        // into word 2 and 1 into word 3.
        record[2 * i] = uint32_t(ticks[i]);
        record[2 * i + 1] = uint32_t(ticks[i] >> 32);
    }
    record[18] = timing.fixedStepCount;
    const GfxDeviceFrameCounters& c = GetGfxDevice().GetFrameStats().counters;
    // Entries 3 to 6 of pipelineCounters3 go to words 14 to 17; the word order is fixed for the
    // receiver, so an entry must not be moved on this side alone.
    for (int i = 0; i < 4; ++i)
        record[14 + i] = uint32_t(c.pipelineCounters3[3 + i]);
    record[19] = uint32_t(c.pipelineCounters[4]);
    record[20] = uint32_t(c.pipelineCounters2[0]);
    record[21] = uint32_t(c.pipelineCounters2[1]);
    record[22] = uint32_t(c.pipelineCounters[5]);
    record[23] = uint32_t(c.pipelineCounters[6]);
    record[24] = uint32_t(c.pipelineCounters[8]);
    record[25] = uint32_t(c.dynamicBatchingTicks & 0xFFFFFFFFu);
    record[26] = uint32_t(c.dynamicBatchingTicks >> 32);
    record[27] = uint32_t(c.drawCalls);
    record[28] = uint32_t(c.objects);
    record[29] = uint32_t(c.primitives);
    record[30] = uint32_t(c.vertices);
    record[31] = uint32_t(c.staticBatches);
    record[32] = uint32_t(c.staticBatchedObjects);
    record[33] = uint32_t(c.staticBatchedPrimitives);
    record[34] = uint32_t(c.staticBatchedVertices);
    if (IsMetalMainDisplayCreated())
        NotifyMainDisplayPresent(record);
    // The next frame has to send its state again, even if no target switch happens in between.
    InvalidateState();
}

// ---- targets and passes ----

void GfxDeviceMetal::SetRenderTargets(const RenderTargetSetup& setup)
{
    // Only surfaces, count, mip level and cube face are compared, over all colour slots and not
    // just the first colorCount. Load and store actions take no part, so a setup that differs in
    // them alone counts as equal.
    const RenderTargetSetup& active = s_State.activeSetup;
    bool equal = setup.depth == active.depth && setup.colorCount == active.colorCount && setup.mipLevel == active.mipLevel && setup.cubeFace == active.cubeFace;
    for (int i = 0; equal && i < kMaxSupportedRenderTargets; ++i)
        equal = setup.color[i] == active.color[i];
    // An ended pass is always applied again, so the frame's first clear becomes its load action.
    if (equal && s_State.passState != 2)
        return;
    m_Stats.AddRenderTargetSwitch();
    // Invalidated before the switch, so the first draw on the new targets sends its full state.
    InvalidateState();
    ApplyRenderTargetsMetal(setup);
}

void GfxDeviceMetal::ApplyRenderTargetsMetal(const RenderTargetSetup& setup)
{
    // Must come before activeSetup is replaced, because ending the pass looks at the old colour 0
    // to decide whether to generate its mipmaps.
    EndRenderPassMetal();
    s_State.activeSetup = setup;
    s_State.passState = 0;
    const RenderSurfaceBase* color = setup.color[0];
    const int32_t level = setup.mipLevel;
    // Viewport and scissor are reset to the whole colour target at the chosen level, so callers
    // set their own after switching targets. A 256x128 surface at level 2 gives 64x32. Levels of
    // 32 and more are caught because the shift would be undefined.
    const int32_t w = color == nullptr || level >= 32 ? 0 : color->width >> level;
    const int32_t h = color == nullptr || level >= 32 ? 0 : color->height >> level;
    const int32_t rect[4] = {0, 0, w, h};
    std::copy(rect, rect + 4, s_State.viewport);
    std::copy(rect, rect + 4, s_State.scissor);
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int32_t index) const
{
    // Indexes outside the slot array give null, the same answer as an empty slot.
    return index >= 0 && index < kMaxSupportedRenderTargets ? s_State.activeSetup.color[index] : nullptr;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface() const
{
    return s_State.activeSetup.depth;
}

int32_t GfxDeviceMetal::GetActiveRenderTargetCount() const
{
    return s_State.activeSetup.colorCount;
}

// Opens an encoder on the active setup. The previous encoder must already have been ended, since
// it is merely released here, and a command buffer must exist. The clear values matter only for
// attachments whose bit is set in clearFlags.
void GfxDeviceMetal::BeginRenderPassMetal(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    MetalState& state = s_State;
    const RenderTargetSetup& setup = state.activeSetup;
    // Turns the "no face" value -1 into slice 0 and keeps real faces within 0 to 5.
    const uint32_t slice = uint32_t(std::clamp(setup.cubeFace, 0, 5));
    mtl::RenderPassDescriptor* pass = mtl::New<mtl::RenderPassDescriptor>(GetMetalClass(kMTLRenderPassDescriptor));
    for (int32_t i = 0; pass != nullptr && i < setup.colorCount && i < kMaxSupportedRenderTargets; ++i)
    {
        RenderSurfaceMetal* surface = AsMetal(setup.color[i]);
        // An empty slot is skipped but keeps its index, so later targets stay at the attachment
        // number the shader writes to.
        if (surface == nullptr || surface->texture == nullptr)
            continue;
        mtl::RenderPassColorAttachmentDescriptor* a = mtl::New<mtl::RenderPassColorAttachmentDescriptor>(GetMetalClass(kMTLRenderPassColorAttachmentDescriptor));
        if (a == nullptr)
            continue;
        a->SetTexture(surface->texture);
        a->slice = slice;
        a->clearColor = {color[0], color[1], color[2], color[3]};
        a->level = uint32_t(setup.mipLevel);
        // A requested clear wins over the setup's own action. Without one, action 2 leaves the old
        // contents undefined and any other value loads them.
        a->loadAction = (clearFlags & kClearColor) ? mtl::kLoadActionClear : setup.colorLoadAction[i] == 2 ? mtl::kLoadActionDontCare : mtl::kLoadActionLoad;
        if (surface->samples >= 2)
        {
            // A multisampled surface is resolved into its extra texture at the end of the pass,
            // and the samples themselves are not stored.
            a->storeAction = mtl::kStoreActionMultisampleResolve;
            a->SetResolveTexture(surface->extra);
        }
        else
            a->storeAction = setup.colorStoreAction[i] == 1 ? mtl::kStoreActionDontCare : mtl::kStoreActionStore;
        pass->SetColorAttachment(uint32_t(i), a);
        // The pass descriptor holds its own reference to the attachment, so the local one can go.
        mtl::Release(a);
    }
    RenderSurfaceMetal* depthSurface = AsMetal(setup.depth);
    if (pass != nullptr && depthSurface != nullptr)
    {
        // Multisampled depth is dropped at the end of the pass regardless of the setup, and the
        // stencil attachment shares this choice.
        const uint32_t store = setup.depthStoreAction == 1 || depthSurface->samples >= 2 ? mtl::kStoreActionDontCare : mtl::kStoreActionStore;
        if (depthSurface->texture != nullptr)
        {
            if (auto* d = mtl::New<mtl::RenderPassDepthAttachmentDescriptor>(GetMetalClass(kMTLRenderPassDepthAttachmentDescriptor)))
            {
                d->SetTexture(depthSurface->texture);
                d->slice = slice;
                d->clearDepth = depth;
                d->loadAction = (clearFlags & kClearDepth) ? mtl::kLoadActionClear : setup.depthLoadAction == 2 ? mtl::kLoadActionDontCare : mtl::kLoadActionLoad;
                d->storeAction = store;
                pass->SetDepthAttachment(d);
                mtl::Release(d);
            }
        }
        // Stencil lives in a texture of its own. It follows the depth load action but has its own
        // clear bit, so depth can be cleared while stencil is loaded.
        if (depthSurface->extra != nullptr)
        {
            if (auto* s = mtl::New<mtl::RenderPassStencilAttachmentDescriptor>(GetMetalClass(kMTLRenderPassStencilAttachmentDescriptor)))
            {
                s->SetTexture(depthSurface->extra);
                s->slice = slice;
                s->clearStencil = uint32_t(stencil);
                s->loadAction = (clearFlags & kClearStencil) ? mtl::kLoadActionClear : setup.depthLoadAction == 2 ? mtl::kLoadActionDontCare : mtl::kLoadActionLoad;
                s->storeAction = store;
                pass->SetStencilAttachment(s);
                mtl::Release(s);
            }
        }
    }
    mtl::Release(state.encoder);
    // Encoders are returned autoreleased; the retain keeps this one alive until EndRenderPassMetal
    // or a read-back drops it.
    state.encoder = mtl::Retain(mtl::Send(state.commandBuffer, &mtl::CommandBuffer::RenderCommandEncoderWithDescriptor, pass));
    // A new encoder starts without any state: whatever the last one was given is sent again.
    ForgetEncoderState();
    mtl::Release(pass);
    state.passState = 1;
    mtl::Viewport vp;
    // The stored rectangles are sent to each new encoder, which is how a viewport or scissor set
    // while no pass was open takes effect.
    vp.originX = state.viewport[0];
    vp.originY = state.viewport[1];
    vp.width = state.viewport[2];
    vp.height = state.viewport[3];
    mtl::Send(state.encoder, &mtl::RenderCommandEncoder::SetViewport, vp);
    mtl::Send(state.encoder, &mtl::RenderCommandEncoder::SetScissorRect, ClampedScissor());
}

void GfxDeviceMetal::EnsureRenderPassMetal()
{
    // A pass that was ended reopens too: its targets are still the active ones, and its contents load.
    if (s_State.passState == 1)
        return;
    // The ended pass may have started with "don't care" or a clear. Setting each load action to 1
    // makes the reopened pass keep what was already drawn. With neither a colour 0 nor a depth
    // surface there is nothing to reopen, and passState stays 2.
    if (s_State.passState == 2)
    {
        RenderTargetSetup setup = s_State.activeSetup;
        if (setup.color[0] == nullptr && setup.depth == nullptr)
            return;
        for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
            setup.colorLoadAction[i] = 1;
        setup.depthLoadAction = 1;
        s_State.activeSetup = setup;
    }
    const float black[4] = {0, 0, 0, 0};
    // With no clear flags, the colour, depth and stencil values passed here are not used for
    // clearing.
    BeginRenderPassMetal(0, black, 1.0f, 0);
}

// Does nothing unless a pass is open, so it can be called repeatedly.
void GfxDeviceMetal::EndRenderPassMetal()
{
    MetalState& state = s_State;
    if (state.passState != 1)
        return;
    mtl::Send(state.encoder, &mtl::RenderCommandEncoder::EndEncoding);
    mtl::Release(state.encoder);
    state.encoder = nullptr;
    RenderSurfaceMetal* color = AsMetal(state.activeSetup.color[0]);
    // Mipmaps are generated only for colour 0, and only when the surface both asks for them and
    // has levels to fill. The render encoder is ended first because a command buffer takes one
    // encoder at a time.
    if (color != nullptr && color->texture != nullptr && (color->createFlags & kMetalSurfaceGenerateMips) && (color->createFlags & kMetalSurfaceHasMips))
    {
        mtl::BlitCommandEncoder* blit = mtl::Send(state.commandBuffer, &mtl::CommandBuffer::GetBlitCommandEncoder);
        mtl::Send(blit, &mtl::BlitCommandEncoder::GenerateMipmapsForTexture, color->texture);
        mtl::Send(blit, &mtl::BlitCommandEncoder::EndEncoding);
    }
    // The targets stay known, so a draw before the next target switch can reopen the pass; clearing
    // the colour-0 entry from the comparison copy keeps the next SetRenderTargets from being skipped.
    state.passState = 2;
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    // No pass has been opened for these targets yet, so the clear costs no extra pass: it becomes
    // the load action of the first one.
    if (s_State.passState == 0)
    {
        BeginRenderPassMetal(clearFlags, color, depth, stencil);
        return;
    }
    // Inside a pass a clear is a draw of the clear shader; without one the pass restarts with the
    // clear as its load action, which keeps the same pixels.
    EndRenderPassMetal();
    BeginRenderPassMetal(clearFlags, color, depth, stencil);
}

// Stores the rectangle in any case and sends it only while a pass is open; otherwise
// BeginRenderPassMetal sends it later. The rectangle is expected in Metal's top-left orientation.
void GfxDeviceMetal::SetViewportMetal(const RectInt& r)
{
    s_State.viewport[0] = r.x;
    s_State.viewport[1] = r.y;
    s_State.viewport[2] = r.width;
    s_State.viewport[3] = r.height;
    if (s_State.passState == 1)
    {
        mtl::Viewport vp;
        vp.originX = r.x;
        vp.originY = r.y;
        vp.width = r.width;
        vp.height = r.height;
        mtl::Send(s_State.encoder, &mtl::RenderCommandEncoder::SetViewport, vp);
    }
}

// Works like SetViewportMetal, but keeps the rectangle unclamped in the shared state and clamps
// only the copy that is sent.
void GfxDeviceMetal::SetScissorMetal(const RectInt& r)
{
    s_State.scissor[0] = r.x;
    s_State.scissor[1] = r.y;
    s_State.scissor[2] = r.width;
    s_State.scissor[3] = r.height;
    if (s_State.passState == 1)
        mtl::Send(s_State.encoder, &mtl::RenderCommandEncoder::SetScissorRect, ClampedScissor());
}

void GfxDeviceMetal::SetViewport(const RectInt& rect)
{
    // Keeps the caller's own rectangle, so GetViewport returns what was set and not the flipped
    // form.
    m_ViewportGiven = rect;
    RectInt r = rect;
    const RenderSurfaceBase* color = s_State.activeSetup.color[0];
    // Only the back buffer is flipped; other render targets take the rectangle as given.
    if (color != nullptr && color->isBackBuffer)
        FlipRectY(r, color->height);
    SetViewportMetal(r);
}

void GfxDeviceMetal::SetScissorRect(const RectInt& rect)
{
    m_ScissorGiven = rect;
    RectInt r = rect;
    const RenderSurfaceBase* color = s_State.activeSetup.color[0];
    if (color != nullptr && color->isBackBuffer)
        FlipRectY(r, color->height);
    SetScissorMetal(r);
}

// Metal has no switch for the scissor test, so it is opened to the full size of colour 0. That is
// the size at level 0: on a 256x256 surface rendered at level 1, ClampedScissor cuts it to
// 128x128. The rectangle returned by GetScissorRect is left unchanged.
void GfxDeviceMetal::DisableScissor()
{
    const RenderSurfaceBase* color = s_State.activeSetup.color[0];
    RectInt r;
    r.width = color != nullptr ? color->width : 0;
    r.height = color != nullptr ? color->height : 0;
    SetScissorMetal(r);
}

// ---- read-back ----

void GfxDeviceMetal::ClearLoadMarks()
{
    // Called before a read-back or grab interrupts the pass. The pass that follows is opened from
    // the same setup, and with action 0 it loads the colour 0 and depth contents where a leftover
    // 2 would discard them.
    RenderTargetSetup& setup = s_State.activeSetup;
    if (setup.color[0] != nullptr)
        setup.color[0]->loadState = 0;
    if (setup.depth != nullptr)
        setup.depth->loadState = 0;
    setup.colorLoadAction[0] = 0;
    setup.depthLoadAction = 0;
}

// Reads a rectangle with bottom-left origin synchronously: ends the encoder, commits the recorded
// work, waits for the GPU, copies the bytes and converts them for the destination. Every call
// stalls the CPU, even one refused for its rectangle, since the checks come after the wait. On
// failure the destination is not written.
bool GfxDeviceMetal::ReadPixels(RenderSurfaceMetal* surface, int32_t left, int32_t bottom, int32_t width, int32_t height, const ImageView& destination,
    bool bottomRowFirst)
{
    MetalState& state = s_State;
    if (state.encoder != nullptr)
    {
        state.encoder->EndEncoding();
        mtl::Release(state.encoder);
        state.encoder = nullptr;
    }
    if (state.commandBuffer != nullptr)
    {
        state.commandBuffer->Commit();
        // Without the wait the texture could still lack the draws just committed.
        state.commandBuffer->WaitUntilCompleted();
    }
    // Multisampled pixels cannot be read directly, so a colour surface with an extra texture is
    // read from that resolved copy. For depth the extra texture is stencil, hence the isColor
    // test.
    mtl::Texture* texture = surface == nullptr ? nullptr : surface->extra != nullptr && surface->isColor ? surface->extra : surface->texture;
    const int32_t format = texture != nullptr ? GetReadbackFormatMetal(texture->GetPixelFormat()) : -1;
    bool ok = false;
    // The sums are widened to 64 bits so that large arguments cannot wrap round and pass the
    // check.
    if (texture == nullptr || width <= 0 || height <= 0 || left < 0 || bottom < 0 || int64_t(left) + width > int64_t(texture->GetWidth())
        || int64_t(bottom) + height > int64_t(texture->GetHeight()))
        ErrorString("Metal: the read-back rectangle lies outside the render target");
    else if (format < 0)
        ErrorString(Format("Metal: pixels of Metal format %u cannot be read back", texture->GetPixelFormat()));
    else
    {
        const int32_t rowBytes = int32_t(::GetRowBytes(width, format));
        std::vector<uint8_t> pixels(size_t(rowBytes) * size_t(height));
        // Metal counts rows from the top, so the bottom-based position is converted: in a texture
        // 100 rows high, bottom 10 and height 20 start at row 70.
        texture->GetBytes(pixels.data(), size_t(rowBytes), mtl::MakeRegion(uint32_t(left), texture->GetHeight() - uint32_t(bottom) - uint32_t(height), 0, uint32_t(width), uint32_t(height), 1), 0);
        if (bottomRowFirst)
        {
            // Swaps rows from both ends towards the middle; with 5 rows, 0 and 4 then 1 and 3
            // change places, and row 2 stays.
            for (int32_t top = 0, low = height - 1; top < low; ++top, --low)
                std::swap_ranges(pixels.begin() + int64_t(top) * rowBytes, pixels.begin() + int64_t(top + 1) * rowBytes, pixels.begin() + int64_t(low) * rowBytes);
        }
        BlitImage(destination, ImageView(width, height, rowBytes, format, pixels.data()), kImageBlitCopy);
        ok = true;
    }
    // Needed on the error paths as well, because the old command buffer has been committed by then
    // and accepts no more work.
    RestartAfterReadback();
    return ok;
}

// Replaces the committed buffer with a new one from the same queue. With passState 0, the next
// clear or draw opens a new pass on the unchanged targets, and the invalidated state is sent
// again.
void GfxDeviceMetal::RestartAfterReadback()
{
    mtl::Release(s_State.commandBuffer);
    s_State.commandBuffer = mtl::Retain(mtl::Send(s_State.commandQueue, &mtl::CommandQueue::GetCommandBuffer));
    s_State.passState = 0;
    InvalidateState();
}

bool GfxDeviceMetal::CaptureScreenshot(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32)
{
    ClearLoadMarks();
    // The caller's memory must hold width * height * 4 bytes; rows are written without padding,
    // bottom row first.
    ImageView out(width, height, width * 4, kTexFormatRGBA32, rgba32);
    return ReadPixels(&s_State.backBufferColor, left, bottom, width, height, out, true);
}

bool GfxDeviceMetal::ReadbackImage(ImageView& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX, int32_t destY)
{
    ClearLoadMarks();
    // The destination is a window of the caller's image starting at (destX, destY), so pixels
    // outside it are left alone. The source is the active colour 0, not necessarily the back
    // buffer.
    const ImageView out = MakeSubImageView(image, destX, destY, width, height);
    return ReadPixels(AsMetal(s_State.activeSetup.color[0]), left, bottom, width, height, out, true);
}

void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int32_t x, int32_t y, int32_t width, int32_t height)
{
    MetalState& state = s_State;
    RenderSurfaceMetal* source = AsMetal(state.activeSetup.color[0]);
    RenderSurfaceMetal* destination = AsMetal(color);
    // Requires an open encoder; before the first clear or draw of a pass the grab returns without
    // copying or reporting an error.
    if (state.encoder == nullptr || source == nullptr || destination == nullptr || destination->texture == nullptr)
        return;
    mtl::Texture* from = source->extra != nullptr ? source->extra : source->texture;
    mtl::Texture* to = destination->texture;
    const bool sameFormat = from != nullptr && from->GetPixelFormat() == to->GetPixelFormat();
    // The rectangle must lie in the source and fit the destination; the engine's rectangle has its
    // origin at the bottom left.
    if (from == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 || int64_t(x) + width > int64_t(from->GetWidth())
        || int64_t(y) + height > int64_t(from->GetHeight()) || uint32_t(width) > to->GetWidth() || uint32_t(height) > to->GetHeight()
        || (!sameFormat && GetReadbackFormatMetal(to->GetPixelFormat()) < 0))
    {
        ErrorString(Format("Metal: a %dx%d grab at (%d, %d) into a %ux%u texture of Metal format %u was refused", width, height, x, y, to->GetWidth(),
            to->GetHeight(), to->GetPixelFormat()));
        return;
    }
    // Placed after the checks, so a refused grab leaves the pass and its load actions as they
    // were.
    ClearLoadMarks();
    if (sameFormat)
    {
        // Equal formats are copied on the GPU without a stall. The render encoder has to end
        // before the blit encoder can start on the same command buffer.
        state.encoder->EndEncoding();
        mtl::Release(state.encoder);
        state.encoder = nullptr;
        mtl::BlitCommandEncoder* blit = mtl::Send(state.commandBuffer, &mtl::CommandBuffer::GetBlitCommandEncoder);
        // The same rows the read-back path takes: Metal's origin is the top left.
        mtl::Origin origin;
        origin.x = uint32_t(x);
        origin.y = from->GetHeight() - uint32_t(y) - uint32_t(height);
        mtl::Size size;
        size.width = uint32_t(width);
        size.height = uint32_t(height);
        // Copies from slice 0, level 0 of the source into slice 0, level 0 of the destination.
        mtl::Send(blit, &mtl::BlitCommandEncoder::CopyFromTexture, from, 0u, 0u, origin, size, to, 0u, 0u, mtl::Origin());
        mtl::Send(blit, &mtl::BlitCommandEncoder::EndEncoding);
        // State 0 makes the next draw open a pass with the setup's actions, which ClearLoadMarks
        // has just set to load colour 0 and depth.
        state.passState = 0;
        InvalidateState();
        return;
    }
    // Formats differ: the pixels come back through the CPU, converted to the destination's own format.
    ImageBuffer converted(width, height, GetReadbackFormatMetal(to->GetPixelFormat()), kMemGfxDevice);
    // Rows are kept top first here, the order in which ReplaceRegion takes them. If the read-back
    // fails, the destination texture keeps its contents.
    if (ReadPixels(source, x, y, width, height, converted, false))
        to->ReplaceRegion(mtl::MakeRegion(0, 0, 0, uint32_t(width), uint32_t(height), 1), 0, 0, converted.data, size_t(converted.rowBytes), 0);
}

// ---- The operations answered in a line ----

RectInt GfxDeviceMetal::GetViewport() const
{
    return m_ViewportGiven;
}

bool GfxDeviceMetal::IsScissorEnabled() const
{
    // Reports false even after SetScissorRect, so callers cannot use it to learn whether a scissor
    // was set.
    return false;
}

RectInt GfxDeviceMetal::GetScissorRect() const
{
    return m_ScissorGiven;
}

bool GfxDeviceMetal::IsThreadable() const
{
    return true;
}

bool GfxDeviceMetal::IsValidState()
{
    return true;
}

void GfxDeviceMetal::FinishRendering()
{
}

void GfxDeviceMetal::ReloadResources()
{
}

void GfxDeviceMetal::SetSurfaceFlags(RenderSurfaceHandle, uint32_t, uint32_t)
{
}

void GfxDeviceMetal::SetSRGBWrite(bool)
{
}

bool GfxDeviceMetal::GetSRGBWrite()
{
    // Constant, because SetSRGBWrite ignores its argument.
    return false;
}

void GfxDeviceMetal::RegisterConstantBuffer(int32_t, int32_t)
{
}

void GfxDeviceMetal::ResolveDepthIntoTexture(RenderSurfaceHandle, RenderSurfaceHandle)
{
}

int32_t GfxDeviceMetal::Reserved195()
{
    return 0;
}

bool GfxDeviceMetal::Reserved196(int32_t)
{
    return false;
}

bool GfxDeviceMetal::Init(int32_t)
{
    return false;
}

void* GfxDeviceMetal::GetContextHandle()
{
    return nullptr;
}

void GfxDeviceMetal::SetLineSmoothing(bool)
{
}

bool GfxDeviceMetal::GetWireframe() const
{
    return m_Wireframe;
}

void GfxDeviceMetal::EndIndexBufferWrite(IndexBuffer*, int32_t)
{
}

void GfxDeviceMetal::EndVertexBufferWrite(VertexBuffer*, int32_t)
{
}

GPUSkinPoseBuffer* GfxDeviceMetal::CreateSkinPoseBuffer()
{
    // There is no pose buffer on this device: creation gives null, and the delete, update and
    // skinning calls that follow do nothing, so SkinOnGPU writes no vertices.
    return nullptr;
}

void GfxDeviceMetal::DeleteSkinPoseBuffer(GPUSkinPoseBuffer*)
{
}

void GfxDeviceMetal::UpdateSkinPoseBuffer(GPUSkinPoseBuffer*, const Matrix4x4f*, int32_t)
{
}

void GfxDeviceMetal::SkinOnGPU(const VertexStreamSource&, const VertexChannelsLayout&, const void*, GPUSkinPoseBuffer*, VertexBuffer*, int32_t, uint32_t)
{
}

const float* GfxDeviceMetal::GetWorldMatrix() const
{
    return m_World.GetPtr();
}

const float* GfxDeviceMetal::GetViewMatrix() const
{
    return m_View.GetPtr();
}

const float* GfxDeviceMetal::GetProjectionMatrix() const
{
    return m_Projection.GetPtr();
}

const float* GfxDeviceMetal::GetDeviceProjectionMatrix() const
{
    return m_DeviceProjection.GetPtr();
}
