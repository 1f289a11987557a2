// The graphics device's operations, each written once. The interface (GfxDevice), the null device,
// the threaded client's commands, its worker's replay, the tests' recording device and the
// declarations of the OpenGL ES and Metal devices are all expanded from this list, so adding an
// operation is one row here plus the bodies the row asks for.
//
// A row is X(ctx, Return, Name, (Parameters), (Arguments), Qualifier, Base, Null, Record, Threaded):
//   Qualifier  `const` or empty.
//   Base       PURE: every concrete device supplies it; BODY: GfxDevice.cpp has a default.
//   Null       OWN: NullGfxDevice overrides it (its body in NullGfxDevice.cpp); BASE: it inherits.
//   Record     PRINT(expressions): the recording device logs "Name expressions" and calls the null
//              device's; HAND: its override is written in RecordingGfxDevice.cpp; NONE: not logged.
//   Threaded   what GfxDeviceClient does with it:
//              SEND(id, flags, condition, (codecs)): the whole override is generated. While
//                condition holds the arguments are written as command `id`, one stream item per
//                argument as its codec (GfxCommands.h) converts it, and the worker replays the
//                operation on the real device with the codecs' read-back values; otherwise the
//                client calls the real device at once.
//              NOTE(id, flags, condition, (codecs)): the same command, replay and send-or-call,
//                as the client's Forward step (ForwardSetViewport for SetViewport); the override
//                is written by hand in GfxDeviceClient.cpp, where it keeps the client's own state
//                before it calls that step.
//              HAND: the override, and any command and replay it needs, are written by hand.
//              BASE: the client inherits GfxDevice's body.
// The rows keep the order of the interface's virtual table. ctx is handed to X unchanged (the
// command list uses it to pass on the macro it was given).
//
// Adding an operation: its row, then the bodies the row asks for: GfxDevice.cpp's default (BODY)
// or an override in every concrete device (PURE), whose declaration the OpenGL ES and Metal device
// classes take from this list too (a BODY row one of them overrides gets that device's mark, see
// ORVIX_GFX_DECLARE_DEVICE_OPERATION); NullGfxDevice.cpp's (OWN); RecordingGfxDevice.cpp's (HAND); the
// client's (NOTE, HAND) and for HAND its command and the worker's case. A new command id must be
// free: a used one fails the build in the worker's switch. The build compiles every copy once more
// against a copy of this list with one row added (tests/Runtime/GfxDevice/OperationListCheck.cpp).
#pragma once

// Written directly before a parenthesised column, this becomes a call whose result is the column
// without its parentheses: ORVIX_GFX_UNPACK (clearFlags, depth) gives clearFlags, depth. The
// columns need those parentheses because the preprocessor splits arguments at every bare comma, so
// the eleven parameters of UploadTexture2D can only travel through a row as one argument if they
// stay wrapped. Once unwrapped, the commas count again, so a macro that should see the parts
// separately has to be reached through ORVIX_GFX_APPLY. An empty column () unwraps to nothing, and
// a comma written in front of it would be left dangling; ORVIX_GFX_TAIL covers that case.
#define ORVIX_GFX_UNPACK(...) __VA_ARGS__
// Calls macro with the arguments after it once they are expanded: lets a column expand to several
// arguments before the macro that takes them sees them.
#define ORVIX_GFX_APPLY(macro, ...) macro(__VA_ARGS__)
// The same for use inside an ORVIX_GFX_APPLY's expansion, where a macro cannot call itself.
#define ORVIX_GFX_APPLY_INNER(macro, ...) macro(__VA_ARGS__)
// ", a, b" for ORVIX_GFX_TAIL (a, b), nothing for ORVIX_GFX_TAIL (): what follows a leading
// argument when a row's parenthesised list may be empty.
#define ORVIX_GFX_TAIL(...) __VA_OPT__(, ) __VA_ARGS__

// The whole list is one logical line, so each row but the last ends in a backslash, and notes
// between rows must be block comments: lines are joined before comments are removed, and a //
// would swallow the rows after it. Moving a row moves its virtual table slot. Command ids name a
// command, not a position: SetRasterState's 10016 stands before SetDepthState's 10014. The
// condition differs by row too: SetBlendState tests m_Serializing, EndGeometryJob m_Threaded,
// SetTextureParams either. DynamicBatchMeshPart's parameter type needs its leading :: because
// inside the class the method of that name hides the struct.
#define ORVIX_GFX_DEVICE_OPERATIONS(X, ctx) \
    /* Lifetime and state */ \
    X(ctx, void, InvalidateState, (), (), , BODY, BASE, PRINT(), NOTE(10001, kNone, m_Serializing, ())) \
    X(ctx, void, BeginPluginEvent, (), (), , BODY, BASE, PRINT(), HAND) \
    X(ctx, void, EndPluginEvent, (), (), , BODY, BASE, PRINT(), HAND) \
    X(ctx, int32_t, GetApiLevel, (), (), const, BODY, BASE, NONE, HAND) \
    X(ctx, void, SetMaxBufferedFrames, (int32_t count), (count), , BODY, BASE, NONE, NOTE(10003, kNone, m_Serializing, (Copy<int32_t>))) \
    X(ctx, void, Clear, (uint32_t clearFlags, const float color[4], float depth, int32_t stencil), (clearFlags, color, depth, stencil), , PURE, OWN, PRINT(clearFlags, color[0], color[1], color[2], color[3], depth, stencil), HAND) \
    X(ctx, void, SetInvertProjectionMatrix, (bool invert), (invert), , BODY, BASE, PRINT(invert), NOTE(10007, kNone, m_Serializing, (AsBool32))) \
    X(ctx, void, BlendBarrier, (), (), , BODY, BASE, NONE, SEND(10008, kNone, m_Serializing, ())) \
    /* Render states */ \
    X(ctx, const DeviceBlendState*, CreateBlendState, (const GfxBlendState& state), (state), , PURE, OWN, PRINT(state.writeMask, int(state.srcBlend), int(state.dstBlend), int(state.srcBlendAlpha), int(state.dstBlendAlpha), int(state.blendOp), int(state.blendOpAlpha), int(state.alphaToMask)), HAND) \
    X(ctx, const DeviceDepthState*, CreateDepthState, (const GfxDepthState& state), (state), , PURE, OWN, PRINT(int(state.depthWrite), int(state.depthFunc)), HAND) \
    X(ctx, const DeviceStencilState*, CreateStencilState, (const GfxStencilState& state), (state), , PURE, OWN, PRINT(int(state.stencilEnable), int(state.readMask), int(state.writeMask)), HAND) \
    X(ctx, const DeviceRasterState*, CreateRasterState, (const GfxRasterState& state), (state), , PURE, OWN, PRINT(state.cullMode, state.depthBias, state.slopeDepthBias), HAND) \
    X(ctx, void, SetBlendState, (const DeviceBlendState* state), (state), , PURE, OWN, PRINT(Ptr(state)), SEND(10013, kNone, m_Serializing, (StateOf<BlendStateRecord>))) \
    X(ctx, void, SetRasterState, (const DeviceRasterState* state), (state), , PURE, OWN, PRINT(Ptr(state)), SEND(10016, kNone, m_Serializing, (StateOf<RasterStateRecord>))) \
    X(ctx, void, SetDepthState, (const DeviceDepthState* state), (state), , PURE, OWN, PRINT(Ptr(state)), SEND(10014, kNone, m_Serializing, (StateOf<DepthStateRecord>))) \
    X(ctx, void, SetStencilState, (const DeviceStencilState* state, int32_t stencilRef), (state, stencilRef), , PURE, OWN, PRINT(Ptr(state), stencilRef), SEND(10015, kNone, m_Serializing, (StateOf<StencilStateRecord>, Copy<int32_t>))) \
    X(ctx, void, SetDeviceFlag, (int32_t flag), (flag), , BODY, BASE, NONE, HAND) \
    X(ctx, void, SetSRGBWrite, (bool enable), (enable), , PURE, OWN, PRINT(enable), NOTE(10017, kNone, m_Serializing, (AsBool32))) \
    X(ctx, bool, GetSRGBWrite, (), (), , PURE, OWN, NONE, HAND) \
    X(ctx, void, SetUserBackfaceMode, (bool flip), (flip), , PURE, OWN, PRINT(flip), NOTE(10005, kNone, m_Serializing, (AsBool32))) \
    X(ctx, void, SetForceCullMode, (int32_t cullMode), (cullMode), , PURE, OWN, PRINT(cullMode), NOTE(10006, kNone, m_Serializing, (Copy<int32_t>))) \
    X(ctx, void, SetWireframe, (bool wireframe), (wireframe), , PURE, OWN, PRINT(wireframe), NOTE(10094, kNone, m_Serializing, (AsBool32))) \
    X(ctx, bool, GetWireframe, (), (), const, PURE, OWN, NONE, HAND) \
    /* Transforms */ \
    X(ctx, void, SetWorldMatrixAndType, (const float matrix[16], uint32_t transformType), (matrix, transformType), , BODY, BASE, PRINT(transformType), BASE) \
    X(ctx, void, SetWorldMatrix, (const float matrix[16]), (matrix), , PURE, OWN, PRINT(matrix[0], matrix[5], matrix[10], matrix[12], matrix[13], matrix[14]), NOTE(10018, kNone, m_Serializing, (Matrix16))) \
    X(ctx, void, SetViewMatrix, (const float matrix[16]), (matrix), , PURE, OWN, PRINT(matrix[0], matrix[5], matrix[10], matrix[12], matrix[13], matrix[14]), NOTE(10019, kNone, m_Serializing, (Matrix16))) \
    X(ctx, void, SetProjectionMatrix, (const Matrix4x4f& matrix), (matrix), , PURE, OWN, PRINT(matrix[0], matrix[5], matrix[10], matrix[14]), NOTE(10020, kNone, m_Serializing, (Copy<Matrix4x4f>))) \
    X(ctx, const float*, GetWorldViewMatrix, (), (), const, PURE, OWN, NONE, HAND) \
    X(ctx, const float*, GetWorldMatrix, (), (), const, PURE, OWN, NONE, HAND) \
    X(ctx, const float*, GetViewMatrix, (), (), const, PURE, OWN, NONE, HAND) \
    X(ctx, const float*, GetProjectionMatrix, (), (), const, PURE, OWN, NONE, HAND) \
    X(ctx, const float*, GetDeviceProjectionMatrix, (), (), const, PURE, OWN, NONE, HAND) \
    X(ctx, void, CalculateDeviceProjectionMatrix, (Matrix4x4f& m, bool usesOpenGLConventions, bool invertY), (m, usesOpenGLConventions, invertY), const, BODY, BASE, NONE, BASE) \
    X(ctx, void, SetLODFadeValue, (float fade), (fade), , BODY, BASE, PRINT(fade), NOTE(10021, kNone, m_Serializing, (Copy<float>))) \
    X(ctx, void, SetBackfaceMode, (bool mirrored), (mirrored), , PURE, OWN, PRINT(mirrored), SEND(10022, kNone, m_Serializing, (AsByteBool))) \
    /* Viewport and scissor */ \
    X(ctx, void, SetViewport, (const RectInt& rect), (rect), , PURE, OWN, PRINT(rect.x, rect.y, rect.width, rect.height), NOTE(10023, kNone, m_Serializing, (Copy<RectInt>))) \
    X(ctx, RectInt, GetViewport, (), (), const, PURE, OWN, NONE, HAND) \
    X(ctx, void, SetScissorRect, (const RectInt& rect), (rect), , PURE, OWN, PRINT(rect.x, rect.y, rect.width, rect.height), NOTE(10024, kNone, m_Serializing, (Copy<RectInt>))) \
    X(ctx, void, DisableScissor, (), (), , PURE, OWN, PRINT(), NOTE(10025, kNone, m_Serializing, ())) \
    X(ctx, bool, IsScissorEnabled, (), (), const, PURE, OWN, NONE, HAND) \
    X(ctx, RectInt, GetScissorRect, (), (), const, PURE, OWN, NONE, HAND) \
    /* Textures and GPU programs */ \
    X(ctx, void, SetTextures, (int32_t shaderStage, int32_t count, const GfxTextureParam* textures), (shaderStage, count, textures), , PURE, OWN, HAND, HAND) \
    X(ctx, void, SetTextureParams, (TextureID texture, int32_t dimension, int32_t filterMode, int32_t wrapMode, int32_t anisoLevel, float mipBias, bool hasMipMaps, int32_t colorSpace), (texture, dimension, filterMode, wrapMode, anisoLevel, mipBias, hasMipMaps, colorSpace), , PURE, OWN, PRINT(texture, dimension, filterMode, wrapMode, anisoLevel, mipBias, hasMipMaps, colorSpace), SEND(10027, kPublish, m_Serializing || m_Threaded, (Copy<TextureID>, Copy<int32_t>, Copy<int32_t>, Copy<int32_t>, Copy<int32_t>, Copy<float>, AsByteBool, Copy<int32_t>))) \
    X(ctx, void, ApplyShaderPropertyBlock, (const ShaderPropertyBlock& block), (block), , PURE, OWN, PRINT(Ptr(&block)), HAND) \
    X(ctx, GpuProgram*, CreateGpuProgram, (const std::string& source, CreateGpuProgramOutput& output), (source, output), , BODY, BASE, PRINT(source.substr(0, 16)), HAND) \
    X(ctx, void, SetShadersMainThread, (const PassProgramSlots& programs, const ShaderPropertySheet* props, const ShaderPropertySheet* globals), (programs, props, globals), , PURE, OWN, PRINT(Ptr(programs.programs[0]), Ptr(programs.programs[1]), Ptr(props), Ptr(globals)), HAND) \
    X(ctx, bool, IsShaderStageActive, (int32_t shaderStage), (shaderStage), const, PURE, OWN, NONE, HAND) \
    X(ctx, void, DestroySubProgram, (PassForge::SubProgram* subProgram), (subProgram), , PURE, OWN, PRINT(Ptr(subProgram)), NOTE(10031, kNone, m_Serializing, (Copy<PassForge::SubProgram*>))) \
    X(ctx, void, DestroyGpuProgram, (GpuProgram* program), (program), , BODY, BASE, PRINT(Ptr(program)), HAND) \
    X(ctx, void, RegisterConstantBuffer, (int32_t nameID, int32_t sizeBytes), (nameID, sizeBytes), , BODY, BASE, NONE, SEND(10032, kNone, m_Serializing, (Copy<int32_t>, Copy<int32_t>))) \
    /* Buffers and drawing */ \
    X(ctx, IndexBuffer*, CreateIndexBuffer, (), (), , PURE, OWN, HAND, HAND) \
    X(ctx, void, UpdateIndexBuffer, (IndexBuffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t flags), (buffer, usage, mode, sizeBytes, data, flags), , PURE, OWN, PRINT(Ptr(buffer), usage, mode, sizeBytes, data != nullptr, flags), HAND) \
    X(ctx, void*, BeginIndexBufferWrite, (IndexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes), (buffer, offsetBytes, sizeBytes), , PURE, OWN, PRINT(Ptr(buffer), offsetBytes, sizeBytes), HAND) \
    X(ctx, void, EndIndexBufferWrite, (IndexBuffer* buffer, int32_t bytesWritten), (buffer, bytesWritten), , PURE, OWN, HAND, HAND) \
    X(ctx, void, DeleteIndexBuffer, (IndexBuffer* buffer), (buffer), , PURE, OWN, PRINT(Ptr(buffer)), HAND) \
    X(ctx, VertexBuffer*, CreateVertexBuffer, (), (), , PURE, OWN, HAND, HAND) \
    X(ctx, void, UpdateVertexBuffer, (VertexBuffer* buffer, int32_t usage, int32_t mode, int32_t sizeBytes, const void* data, uint32_t flags), (buffer, usage, mode, sizeBytes, data, flags), , PURE, OWN, PRINT(Ptr(buffer), usage, mode, sizeBytes, data != nullptr, flags), HAND) \
    X(ctx, void*, BeginVertexBufferWrite, (VertexBuffer* buffer, int32_t offsetBytes, int32_t sizeBytes), (buffer, offsetBytes, sizeBytes), , PURE, OWN, PRINT(Ptr(buffer), offsetBytes, sizeBytes), HAND) \
    X(ctx, void, EndVertexBufferWrite, (VertexBuffer* buffer, int32_t bytesWritten), (buffer, bytesWritten), , PURE, OWN, HAND, HAND) \
    X(ctx, void, DeleteVertexBuffer, (VertexBuffer* buffer), (buffer), , PURE, OWN, PRINT(Ptr(buffer)), HAND) \
    X(ctx, VertexDeclaration*, GetVertexDeclaration, (const VertexChannelsLayout& layout), (layout), , PURE, OWN, HAND, HAND) \
    X(ctx, void, DrawBuffers, (IndexBuffer* indexBuffer, const VertexStreamSource* streams, int32_t streamCount, const DrawBuffersRange* ranges, int32_t rangeCount, VertexDeclaration* declaration, const VertexChannelBindings& channels), (indexBuffer, streams, streamCount, ranges, rangeCount, declaration, channels), , PURE, OWN, HAND, HAND) \
    X(ctx, void, ScheduleGeometryJobs, (GeometryJobFunc function, const GeometryJobInstruction* instructions, int32_t count), (function, instructions, count), , BODY, BASE, PRINT(count), HAND) \
    X(ctx, void, ScheduleDynamicVBOGeometryJobs, (GeometryJobFunc function, const GeometryJobInstruction* instructions, int32_t count, int32_t topology, DynamicVBOChunkHandle* chunk), (function, instructions, count, topology, chunk), , BODY, BASE, NONE, HAND) \
    X(ctx, void, EndGeometryJob, (GeometryJobFence fence), (fence), , BODY, BASE, PRINT(fence), SEND(10034, kNone, m_Threaded, (Fence24))) \
    X(ctx, void, EndGeometryJobFrame, (), (), , BODY, BASE, PRINT(), SEND(10033, kPublish, m_Threaded, ())) \
    X(ctx, void, AddBatchingStats, (int32_t primitives, int32_t vertices, int32_t batchedObjects), (primitives, vertices, batchedObjects), , BODY, BASE, NONE, SEND(10038, kNone, m_Threaded, (Copy<int32_t>, Copy<int32_t>, Copy<int32_t>))) \
    X(ctx, bool, BeginDynamicBatching, (const VertexChannelBindings& channels, uint32_t channelMask, int32_t stride, VertexDeclaration* declaration, int32_t maxVertices, int32_t maxIndices, int32_t topology), (channels, channelMask, stride, declaration, maxVertices, maxIndices, topology), , BODY, BASE, PRINT(channelMask, stride, maxVertices, maxIndices, topology), HAND) \
    X(ctx, void, DynamicBatchMeshPart, (const ::DynamicBatchMeshPart& part), (part), , BODY, BASE, NONE, HAND) \
    X(ctx, void, EndDynamicBatching, (uint32_t transformType), (transformType), , BODY, BASE, PRINT(transformType), SEND(10042, kPublish, m_Threaded, (Copy<uint32_t>))) \
    X(ctx, void, DynamicBatchBillboards, (const DynamicBatchBillboardInstances& billboards), (billboards), , BODY, BASE, NONE, HAND) \
    X(ctx, int32_t, DynamicBatchSpritePart, (const DynamicBatchSprite& sprite), (sprite), , BODY, BASE, NONE, HAND) \
    X(ctx, void, AddDrawCallStats, (int32_t primitives, int32_t vertices, int32_t objects), (primitives, vertices, objects), , BODY, BASE, PRINT(primitives, vertices, objects), SEND(10043, kNone, m_Threaded, (Copy<int32_t>, Copy<int32_t>, Copy<int32_t>))) \
    X(ctx, void, AddSetPassCall, (), (), , BODY, BASE, PRINT(), SEND(10044, kNone, m_Threaded, ())) \
    X(ctx, void, ReleaseSharedMeshData, (ThreadSharedObject* data), (data), , BODY, BASE, NONE, SEND(10045, kNone, m_Threaded, (Copy<ThreadSharedObject*>))) \
    X(ctx, void, ReleaseSharedTextureData, (ThreadSharedObject* data), (data), , BODY, BASE, NONE, SEND(10046, kNone, m_Threaded, (Copy<ThreadSharedObject*>))) \
    X(ctx, void, ReleaseAsyncCommandHeader, (ThreadSharedObject* header), (header), , BODY, BASE, NONE, HAND) \
    X(ctx, GPUSkinPoseBuffer*, CreateSkinPoseBuffer, (), (), , PURE, OWN, NONE, HAND) \
    X(ctx, void, DeleteSkinPoseBuffer, (GPUSkinPoseBuffer* buffer), (buffer), , PURE, OWN, NONE, HAND) \
    X(ctx, void, UpdateSkinPoseBuffer, (GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int32_t boneCount), (buffer, poses, boneCount), , PURE, OWN, NONE, HAND) \
    X(ctx, void, SkinOnGPU, (const VertexStreamSource& source, const VertexChannelsLayout& layout, const void* skinData, GPUSkinPoseBuffer* poses, VertexBuffer* destination, int32_t vertexCount, uint32_t flags), (source, layout, skinData, poses, destination, vertexCount, flags), , PURE, OWN, NONE, HAND) \
    /* Render targets and surfaces */ \
    X(ctx, void, SetRenderTargets, (const RenderTargetSetup& setup), (setup), , PURE, OWN, PRINT(setup.colorCount, Ptr(setup.color[0]), Ptr(setup.depth), setup.mipLevel, setup.cubeFace), HAND) \
    X(ctx, RenderSurfaceHandle, CreateRenderColorSurface, (TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t depth, int32_t dimension, int32_t format, uint32_t createFlags), (texture, width, height, samples, depth, dimension, format, createFlags), , PURE, OWN, PRINT(texture, width, height, samples, depth, dimension, format, createFlags), HAND) \
    X(ctx, RenderSurfaceHandle, CreateRenderDepthSurface, (TextureID texture, int32_t width, int32_t height, int32_t samples, int32_t dimension, int32_t depthFormat, uint32_t createFlags), (texture, width, height, samples, dimension, depthFormat, createFlags), , PURE, OWN, PRINT(texture, width, height, samples, dimension, depthFormat, createFlags), HAND) \
    X(ctx, void, DestroyRenderSurface, (RenderSurfaceHandle& surface), (surface), , PURE, OWN, PRINT(Ptr(surface)), HAND) \
    X(ctx, void, ResolveColorSurface, (RenderSurfaceHandle source, RenderSurfaceHandle destination), (source, destination), , PURE, OWN, PRINT(Ptr(source), Ptr(destination)), SEND(10057, kNone, m_Serializing, (Surface, Surface))) \
    X(ctx, void, ResolveDepthIntoTexture, (RenderSurfaceHandle color, RenderSurfaceHandle depth), (color, depth), , BODY, BASE, NONE, SEND(10058, kNone, m_Serializing, (Surface, Surface))) \
    X(ctx, void, DiscardContents, (RenderSurfaceHandle& surface), (surface), , PURE, OWN, PRINT(Ptr(surface)), HAND) \
    X(ctx, void, ForgetActiveSurfaceContents, (), (), , BODY, BASE, NONE, HAND) \
    X(ctx, void, ForgetSurfaceContents, (RenderSurfaceHandle surface), (surface), , BODY, BASE, NONE, HAND) \
    X(ctx, RenderSurfaceHandle, GetActiveRenderColorSurface, (int32_t index), (index), const, PURE, OWN, NONE, HAND) \
    X(ctx, RenderSurfaceHandle, GetActiveRenderDepthSurface, (), (), const, PURE, OWN, NONE, HAND) \
    X(ctx, int32_t, GetActiveRenderTargetCount, (), (), const, PURE, OWN, NONE, HAND) \
    X(ctx, int32_t, GetCurrentTargetWidth, (), (), const, BODY, BASE, NONE, HAND) \
    X(ctx, int32_t, GetCurrentTargetHeight, (), (), const, BODY, BASE, NONE, HAND) \
    X(ctx, RenderSurfaceHandle, GetBackBufferColorSurface, (), (), , BODY, BASE, NONE, HAND) \
    X(ctx, RenderSurfaceHandle, GetBackBufferDepthSurface, (), (), , BODY, BASE, NONE, HAND) \
    X(ctx, void, SetBackBufferColorSurface, (RenderSurfaceBase* source), (source), , BODY, BASE, NONE, BASE) \
    X(ctx, void, SetBackBufferDepthSurface, (RenderSurfaceBase* source), (source), , BODY, BASE, NONE, BASE) \
    X(ctx, RenderSurfaceBase*, AllocRenderSurface, (bool colorSurface), (colorSurface), , PURE, OWN, NONE, HAND) \
    X(ctx, void, CopyRenderSurface, (RenderSurfaceBase* destination, const RenderSurfaceBase* source), (destination, source), , PURE, OWN, NONE, HAND) \
    X(ctx, void, DeallocRenderSurface, (RenderSurfaceBase* surface), (surface), , PURE, OWN, NONE, HAND) \
    X(ctx, bool, IsRenderTargetSizeSupported, (int32_t width, int32_t height), (width, height), const, BODY, BASE, NONE, HAND) \
    X(ctx, void, SetSurfaceFlags, (RenderSurfaceHandle surface, uint32_t flags, uint32_t keepMask), (surface, flags, keepMask), , BODY, BASE, NONE, SEND(10059, kNone, m_Serializing, (Surface, Copy<uint32_t>, Copy<uint32_t>))) \
    /* Textures */ \
    X(ctx, TextureID, CreateTextureID, (), (), , BODY, BASE, NONE, BASE) \
    X(ctx, void, FreeTextureID, (TextureID texture), (texture), , BODY, BASE, NONE, BASE) \
    X(ctx, void, RegisterNativeTexture, (TextureID texture, intptr_t nativeTexture, int32_t dimension), (texture, nativeTexture, dimension), , BODY, BASE, NONE, SEND(10060, kPublish, m_Serializing, (Copy<TextureID>, Copy<intptr_t>, Copy<int32_t>))) \
    X(ctx, void, UnregisterNativeTexture, (TextureID texture), (texture), , BODY, BASE, NONE, SEND(10061, kPublish, m_Serializing, (Copy<TextureID>))) \
    X(ctx, void, UploadTexture2D, (TextureID texture, int32_t dimension, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height, int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t usage, int32_t colorSpace), (texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, usage, colorSpace), , PURE, OWN, PRINT(texture, dimension, dataSize, width, height, format, mipCount, uploadFlags, usage, colorSpace), HAND) \
    X(ctx, void, UploadTextureSubData2D, (TextureID texture, const uint8_t* data, int32_t dataSize, int32_t mipLevel, int32_t x, int32_t y, int32_t width, int32_t height, int32_t format, int32_t colorSpace), (texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace), , PURE, OWN, PRINT(texture, dataSize, mipLevel, x, y, width, height, format, colorSpace), HAND) \
    X(ctx, void, UploadTextureCube, (TextureID texture, const uint8_t* data, int32_t dataSize, int32_t faceDataSize, int32_t size, int32_t format, int32_t mipCount, uint32_t uploadFlags, int32_t colorSpace), (texture, data, dataSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace), , PURE, OWN, PRINT(texture, dataSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace), HAND) \
    X(ctx, void, UploadTexture3D, (TextureID texture, const uint8_t* data, int32_t dataSize, int32_t width, int32_t height, int32_t depth, int32_t format, int32_t mipCount, uint32_t uploadFlags), (texture, data, dataSize, width, height, depth, format, mipCount, uploadFlags), , PURE, OWN, PRINT(texture, dataSize, width, height, depth, format, mipCount, uploadFlags), HAND) \
    X(ctx, void, DeleteTexture, (TextureID texture), (texture), , PURE, OWN, PRINT(texture), SEND(10066, kNone, m_Serializing, (Copy<TextureID>))) \
    X(ctx, SparseTextureInfo, CreateSparseTexture, (TextureID texture, int32_t width, int32_t height, int32_t format, int32_t mipCount, int32_t colorSpace), (texture, width, height, format, mipCount, colorSpace), , BODY, BASE, NONE, HAND) \
    X(ctx, void, UploadSparseTextureTile, (TextureID texture, int32_t tileX, int32_t tileY, int32_t mip, const uint8_t* data, int32_t dataSize, int32_t pitch), (texture, tileX, tileY, mip, data, dataSize, pitch), , BODY, BASE, NONE, HAND) \
    /* Frames, presentation, device loss and threads */ \
    X(ctx, bool, IsThreadable, (), (), const, PURE, OWN, NONE, HAND) \
    X(ctx, void, BeginFrame, (), (), , PURE, OWN, PRINT(), HAND) \
    X(ctx, void, EndFrame, (), (), , PURE, OWN, PRINT(), NOTE(10070, kNone, m_Serializing, ())) \
    X(ctx, void, PresentBackBuffer, (), (), , PURE, OWN, PRINT(), HAND) \
    X(ctx, void, Present, (const void* param), (param), , BODY, BASE, PRINT(param), HAND) \
    X(ctx, void, RecycleDynamicVBO, (), (), , BODY, BASE, PRINT(), SEND(10108, kPublish, m_Threaded, ())) \
    X(ctx, bool, IsValidState, (), (), , PURE, OWN, NONE, HAND) \
    X(ctx, bool, HandleInvalidState, (), (), , BODY, BASE, PRINT(), HAND) \
    X(ctx, void, Reserved125, (), (), , BODY, BASE, NONE, HAND) \
    X(ctx, void, FinishRendering, (), (), , PURE, OWN, PRINT(), HAND) \
    X(ctx, uint32_t, InsertCPUFence, (), (), , BODY, BASE, NONE, HAND) \
    X(ctx, uint32_t, GetNextCPUFence, (), (), , BODY, BASE, NONE, HAND) \
    X(ctx, void, WaitOnCPUFence, (uint32_t fence), (fence), , BODY, BASE, NONE, HAND) \
    X(ctx, void, AcquireThreadOwnership, (), (), , BODY, BASE, NONE, HAND) \
    X(ctx, void, ReleaseThreadOwnership, (), (), , BODY, BASE, NONE, HAND) \
    /* Immediate-mode drawing */ \
    X(ctx, void, ImmediateShape, (float x, float y, float z, float size, int32_t shape), (x, y, z, size, shape), , BODY, BASE, PRINT(x, y, z, size, shape), BASE) \
    X(ctx, void, ImmediateVertex, (float x, float y, float z), (x, y, z), , BODY, BASE, NONE, SEND(10075, kPublish, m_Serializing, (Copy<float>, Copy<float>, Copy<float>))) \
    X(ctx, void, ImmediateNormal, (float x, float y, float z), (x, y, z), , BODY, BASE, NONE, SEND(10076, kNone, m_Serializing, (Copy<float>, Copy<float>, Copy<float>))) \
    X(ctx, void, ImmediateColor, (float r, float g, float b, float a), (r, g, b, a), , BODY, BASE, NONE, SEND(10077, kNone, m_Serializing, (Copy<float>, Copy<float>, Copy<float>, Copy<float>))) \
    X(ctx, void, ImmediateTexCoordAll, (float x, float y, float z), (x, y, z), , BODY, BASE, NONE, SEND(10078, kNone, m_Serializing, (Copy<float>, Copy<float>, Copy<float>))) \
    X(ctx, void, ImmediateTexCoord, (int32_t unit, float x, float y, float z), (unit, x, y, z), , BODY, BASE, NONE, SEND(10079, kNone, m_Serializing, (Copy<int32_t>, Copy<float>, Copy<float>, Copy<float>))) \
    X(ctx, void, ImmediateBegin, (int32_t primitiveType, const VertexChannelBindings* channels), (primitiveType, channels), , BODY, BASE, PRINT(primitiveType, channels != nullptr), HAND) \
    X(ctx, void, ImmediateEnd, (), (), , BODY, BASE, PRINT(), NOTE(10081, kPublish, m_Serializing, ())) \
    /* Read-back, per-draw preparation, context */ \
    X(ctx, bool, CaptureScreenshot, (int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32), (left, bottom, width, height, rgba32), , PURE, OWN, NONE, HAND) \
    X(ctx, bool, ReadbackImage, (ImageView& image, int32_t left, int32_t bottom, int32_t width, int32_t height, int32_t destX, int32_t destY), (image, left, bottom, width, height, destX, destY), , PURE, OWN, NONE, HAND) \
    X(ctx, void, GrabIntoRenderTexture, (RenderSurfaceHandle color, RenderSurfaceHandle depth, int32_t x, int32_t y, int32_t width, int32_t height), (color, depth, x, y, width, height), , PURE, OWN, NONE, SEND(10084, kPublish, m_Serializing, (Surface, Surface, Copy<int32_t>, Copy<int32_t>, Copy<int32_t>, Copy<int32_t>))) \
    X(ctx, void, BeforeDrawCall, (), (), , PURE, OWN, PRINT(), HAND) \
    X(ctx, void, Reserved144, (int32_t value), (value), , BODY, BASE, NONE, BASE) \
    X(ctx, void, SetActiveContext, (void* context), (context), , BODY, BASE, NONE, HAND) \
    /* Statistics */ \
    X(ctx, void, ResetFrameStats, (), (), , BODY, BASE, PRINT(), NOTE(10086, kNone, m_Serializing, ())) \
    X(ctx, void, BeginFrameStats, (), (), , BODY, BASE, PRINT(), NOTE(10087, kNone, m_Serializing, ())) \
    X(ctx, void, EndFrameStats, (), (), , BODY, BASE, PRINT(), NOTE(10088, kNone, m_Serializing, ())) \
    X(ctx, void, SaveStats, (), (), , BODY, BASE, PRINT(), NOTE(10089, kNone, m_Serializing, ())) \
    X(ctx, void, RestoreStats, (), (), , BODY, BASE, PRINT(), NOTE(10090, kNone, m_Serializing, ())) \
    X(ctx, void, SynchronizeStats, (), (), , BODY, BASE, NONE, HAND) \
    X(ctx, void, SetGlobalDepthBias, (float bias, float slopeBias), (bias, slopeBias), , BODY, BASE, PRINT(bias, slopeBias), NOTE(10092, kNone, m_Serializing, (Copy<float>, Copy<float>))) \
    /* Debug names */ \
    X(ctx, void, SetTextureName, (TextureID texture, const char* name), (texture, name), , BODY, BASE, NONE, HAND) \
    X(ctx, void, SetRenderSurfaceName, (RenderSurfaceHandle surface, const char* name), (surface, name), , BODY, BASE, NONE, HAND) \
    X(ctx, void, SetIndexBufferName, (IndexBuffer* buffer, const char* name), (buffer, name), , BODY, BASE, NONE, HAND) \
    X(ctx, void, SetVertexBufferName, (VertexBuffer* buffer, const char* name), (buffer, name), , BODY, BASE, NONE, HAND) \
    X(ctx, void, SetGpuProgramName, (GpuProgram* program, const char* name), (program, name), , BODY, BASE, NONE, HAND) \
    /* Device recovery, defaults and native handles */ \
    X(ctx, void, ReloadResources, (), (), , PURE, OWN, PRINT(), HAND) \
    X(ctx, void, SignalRenderThread, (), (), , BODY, BASE, NONE, HAND) \
    X(ctx, int32_t, GetDefaultRenderTextureFormat, (), (), , BODY, BASE, NONE, HAND) \
    X(ctx, int32_t, GetDefaultHDRRenderTextureFormat, (), (), , BODY, BASE, NONE, HAND) \
    X(ctx, void*, GetNativeGfxDevice, (), (), , BODY, BASE, NONE, HAND) \
    X(ctx, intptr_t, GetNativeTexturePointer, (TextureID texture), (texture), , BODY, BASE, NONE, HAND) \
    X(ctx, void, IssuePluginEvent, (int32_t eventID), (eventID), , BODY, BASE, PRINT(eventID), SEND(10131, kNone, m_Serializing, (Copy<int32_t>))) \
    X(ctx, void, IssuePluginEventAndCallback, (void (*callback)(int32_t), int32_t eventID), (callback, eventID), , BODY, BASE, NONE, SEND(10132, kNone, m_Serializing, (Copy<void (*)(int32_t)>, Copy<int32_t>))) \
    /* Compute */ \
    X(ctx, ComputeBufferID, CreateComputeBufferID, (), (), , BODY, BASE, NONE, BASE) \
    X(ctx, void, FreeComputeBufferID, (ComputeBufferID id), (id), , BODY, BASE, NONE, BASE) \
    X(ctx, void, SetComputeBufferData, (ComputeBufferID id, const void* data, int32_t size), (id, data, size), , BODY, BASE, NONE, HAND) \
    X(ctx, void, GetComputeBufferData, (ComputeBufferID id, void* destination, int32_t size), (id, destination, size), , BODY, BASE, NONE, HAND) \
    X(ctx, void, CopyComputeBufferCount, (ComputeBufferID source, ComputeBufferID destination, int32_t destinationOffset), (source, destination, destinationOffset), , BODY, BASE, NONE, SEND(10135, kNone, m_Serializing, (Copy<ComputeBufferID>, Copy<ComputeBufferID>, Copy<int32_t>))) \
    X(ctx, void, SetRandomWriteTargetTexture, (int32_t index, TextureID texture), (index, texture), , BODY, BASE, NONE, NOTE(10136, kNone, m_Serializing, (Copy<int32_t>, Copy<TextureID>))) \
    X(ctx, void, SetRandomWriteTargetBuffer, (int32_t index, ComputeBufferID buffer), (index, buffer), , BODY, BASE, NONE, NOTE(10137, kNone, m_Serializing, (Copy<int32_t>, Copy<ComputeBufferID>))) \
    X(ctx, void, ClearRandomWriteTargets, (), (), , BODY, BASE, NONE, NOTE(10138, kNone, m_Serializing, ())) \
    X(ctx, bool, HasRandomWriteTargets, (), (), , BODY, BASE, NONE, HAND) \
    X(ctx, ComputeProgramHandle, CreateComputeProgram, (const uint8_t* code, int32_t size), (code, size), , BODY, BASE, NONE, HAND) \
    X(ctx, void, DestroyComputeProgram, (ComputeProgramHandle& program), (program), , BODY, BASE, NONE, HAND) \
    X(ctx, void, ResolveComputeProgramResources, (ComputeProgramHandle program, ComputeKernelResources& resources), (program, resources), , BODY, BASE, NONE, HAND) \
    X(ctx, void, CreateComputeConstantBuffers, (int32_t count, const uint32_t* sizes, ConstantBufferHandle* out), (count, sizes, out), , BODY, BASE, NONE, HAND) \
    X(ctx, void, DestroyComputeConstantBuffers, (int32_t count, ConstantBufferHandle* buffers), (count, buffers), , BODY, BASE, NONE, HAND) \
    X(ctx, void, CreateComputeBuffer, (ComputeBufferID id, int32_t count, int32_t stride, uint32_t flags), (id, count, stride, flags), , BODY, BASE, NONE, SEND(10144, kNone, m_Serializing, (Copy<ComputeBufferID>, Copy<int32_t>, Copy<int32_t>, Copy<uint32_t>))) \
    X(ctx, void, DestroyComputeBuffer, (ComputeBufferID id), (id), , BODY, BASE, NONE, NOTE(10145, kNone, m_Serializing, (Copy<ComputeBufferID>))) \
    X(ctx, void, SetComputeUniforms, (ComputeProgramHandle program, const ComputeUniformValues& values), (program, values), , BODY, BASE, NONE, BASE) \
    X(ctx, void, UploadComputeConstantBuffers, (int32_t count, ConstantBufferHandle* buffers, uint32_t dirtyMask, const uint8_t* data, const int32_t* sizes, const int32_t* offsets, const int32_t* bindPoints), (count, buffers, dirtyMask, data, sizes, offsets, bindPoints), , BODY, BASE, NONE, HAND) \
    X(ctx, void, BindComputeResources, (const ComputeResourceBindings& bindings), (bindings), , BODY, BASE, NONE, HAND) \
    X(ctx, void, Reserved185, (ComputeProgramHandle* program), (program), , BODY, BASE, NONE, HAND) \
    X(ctx, void, DispatchComputeProgram, (ComputeProgramHandle* program, int32_t x, int32_t y, int32_t z), (program, x, y, z), , BODY, BASE, NONE, HAND) \
    X(ctx, void, DrawNullGeometry, (int32_t topology, int32_t vertexCount, int32_t instanceCount), (topology, vertexCount, instanceCount), , BODY, BASE, NONE, SEND(10150, kNone, m_Serializing, (Copy<int32_t>, Copy<int32_t>, Copy<int32_t>))) \
    X(ctx, void, DrawNullGeometryIndirect, (int32_t topology, ComputeBufferID arguments, int32_t argumentsOffset), (topology, arguments, argumentsOffset), , BODY, BASE, NONE, SEND(10151, kNone, m_Serializing, (Copy<int32_t>, Copy<ComputeBufferID>, Copy<int32_t>))) \
    /* Stereo, VR and the remaining operations */ \
    X(ctx, void, SetStereoTarget, (int32_t eye), (eye), , BODY, BASE, PRINT(eye), SEND(10154, kNone, m_Serializing, (Copy<int32_t>))) \
    X(ctx, void, ForwardVRCommand10, (int32_t value), (value), , BODY, BASE, NONE, SEND(10155, kNone, m_Serializing, (Copy<int32_t>))) \
    X(ctx, void, ForwardVRCommand12, (int32_t value), (value), , BODY, BASE, NONE, SEND(10156, kNone, m_Serializing, (Copy<int32_t>))) \
    X(ctx, void, ForwardVRCommand11, (int32_t value), (value), , BODY, BASE, NONE, SEND(10157, kNone, m_Serializing, (Copy<int32_t>))) \
    X(ctx, bool, Reserved193, (), (), , BODY, BASE, NONE, HAND) \
    X(ctx, int32_t, GetFrameCacheKey, (), (), , BODY, BASE, NONE, HAND) \
    X(ctx, int32_t, Reserved195, (), (), , BODY, BASE, NONE, BASE) \
    X(ctx, bool, Reserved196, (int32_t value), (value), , BODY, BASE, NONE, NOTE(10163, kPublish, m_Serializing, (Copy<int32_t>))) \
    X(ctx, DynamicVBO*, CreateDynamicVBO, (), (), , PURE, OWN, HAND, HAND)

// The five operations a device that a render thread can own adds after those of every device.
#define ORVIX_GFX_THREADABLE_OPERATIONS(X, ctx) \
    X(ctx, void, Reserved198, (int32_t value), (value), , BODY, BASE, NONE, BASE) \
    X(ctx, void, SetShadersThreadable, (const GpuProgram* const programs[kShaderStageCount], const GpuProgramParameters* const params[kShaderStageCount], const uint8_t* const paramValues[kShaderStageCount]), (programs, params, paramValues), , PURE, BASE, NONE, HAND) \
    X(ctx, bool, Init, (int32_t apiLevel), (apiLevel), , PURE, BASE, NONE, HAND) \
    X(ctx, void*, GetContextHandle, (), (), , PURE, BASE, NONE, HAND) \
    X(ctx, void, SetLineSmoothing, (bool enable), (enable), , PURE, BASE, NONE, HAND)

// The interface's declaration of a row.
#define ORVIX_GFX_BASE_PURE = 0
#define ORVIX_GFX_BASE_BODY
// Pasting Base onto ORVIX_GFX_BASE_ selects the ending: PURE gives = 0 and BODY gives nothing. The
// GetViewport row thus becomes virtual RectInt GetViewport () const = 0; and BlendBarrier becomes
// virtual void BlendBarrier (); with an empty qualifier. Any other word in that column leaves an
// unknown name in the class and stops the build. The semicolon belongs to the macro, which is why
// the rows have no separators and the classes write none after the list. GfxDevice and
// GfxThreadableDevice both pass an empty ctx, since this macro ignores it. A class stays abstract
// until each PURE row it inherits has a body.
#define ORVIX_GFX_DECLARE_OPERATION(ctx, Return, Name, Parameters, Arguments, Qualifier, Base, Null, Record, Threaded) \
    virtual Return Name Parameters Qualifier ORVIX_GFX_BASE_##Base;

// The null device's declaration of a row it overrides.
#define ORVIX_GFX_NULL_OWN(Return, Name, Parameters, Qualifier) Return Name Parameters Qualifier override;
// Expands to nothing, so the null device gets no declaration and a call reaches the body it
// inherits. That only works where a base has a body: in the main list BASE stands beside BODY, and
// PURE stands beside OWN. A PURE row marked BASE would leave a class declared from this column
// abstract, and creating it would fail to compile. The four parameters are unused but must stay,
// because the caller picks between this macro and the OWN one by name and hands both the same
// arguments.
#define ORVIX_GFX_NULL_BASE(Return, Name, Parameters, Qualifier)
// The Null column is pasted onto ORVIX_GFX_NULL_ to choose between a declaration and nothing, and
// only the four columns a declaration needs are passed on. For IsScissorEnabled, OWN yields bool
// IsScissorEnabled () const override; while the BASE of InvalidateState yields no text. A row
// without a qualifier passes an empty fourth argument, which is valid and simply vanishes from the
// declaration. Because signatures come from the same row as the interface's, changing a parameter
// there changes both declarations together, and a handwritten body that was not updated no longer
// matches and fails to compile.
#define ORVIX_GFX_DECLARE_NULL_OPERATION(ctx, Return, Name, Parameters, Arguments, Qualifier, Base, Null, Record, Threaded) \
    ORVIX_GFX_NULL_##Null(Return, Name, Parameters, Qualifier)

// A concrete device's own declaration of the rows it implements, ctx being the prefix of its marks:
// every PURE row, unless its mark says a base class supplies it, and the BODY rows its mark says it
// overrides. A mark is a macro named the prefix followed by the operation's name, defined as
// ORVIX_GFX_OWNED (the device overrides the row) or ORVIX_GFX_INHERITED (a base of the device
// supplies the body); a PURE row the device implements needs none.
#define ORVIX_GFX_OWNED ~, 1
// A mark works through its comma: it expands to two arguments, and its number lands in the place
// ORVIX_GFX_SECOND reads. The tilde is filler and is discarded. With an example prefix P_, a
// device derived from GfxThreadableDevice could define P_SetShadersMainThread as this mark: the
// row is PURE in GfxDevice, but the threadable class already overrides it, so the device need not
// declare it again. Marks must be defined before the list is expanded, since a name that is not
// yet a macro counts as unmarked. A misspelt mark gives no error here, because it also reads as
// unmarked.
#define ORVIX_GFX_INHERITED ~, 2
// Returns its second argument, which is how the presence of a mark is tested. For a name defined
// as ORVIX_GFX_OWNED the call arrives as (~, 1, 0, ) and gives 1. For an undefined P_Clear it
// arrives as (P_Clear, 0, ) and gives the fallback 0. A macro defined as empty, or as a single
// token without a comma, also falls through to 0, so only definitions of the two-part form count
// as marks. The trailing comma in the caller gives the variadic part an argument, an empty one,
// even in the unmarked case, where nothing else would follow the 0.
#define ORVIX_GFX_SECOND(first, second, ...) second
// 1 or 2 for a mark defined as above, 0 for a name that is no macro.
#define ORVIX_GFX_MARK_OF(...) ORVIX_GFX_SECOND(__VA_ARGS__, 0, )
// Joins two tokens after expanding them. The operands of ## are taken as written, so pasting in
// one step would glue PURE to the text ORVIX_GFX_MARK_OF instead of to its result. Here the
// parameters do not touch ##, so they are fully expanded before ORVIX_GFX_CAT_INNER receives them:
// with P_Clear unmarked, ORVIX_GFX_CAT(PURE, ORVIX_GFX_MARK_OF(P_Clear)) becomes PURE0. One use
// may sit inside another's arguments, as the device declaration does, because arguments are
// expanded on their own before the outer call's result is rescanned; a use inside that result
// would not be expanded again.
#define ORVIX_GFX_CAT(a, b) ORVIX_GFX_CAT_INNER(a, b)
// Does the actual paste and should be reached through ORVIX_GFX_CAT. Called directly with PURE and
// ORVIX_GFX_MARK_OF(P_Clear) it would produce PUREORVIX_GFX_MARK_OF(P_Clear), which is no macro,
// and the row would end up in the class as broken text. Each paste must form one valid token,
// which holds for a word followed by a digit, as in PURE and 0, and for the prefix
// ORVIX_GFX_DEVICE_ followed by PURE0. The result is scanned again afterwards, so when it names a
// function-like macro and parentheses follow, that macro is then called.
#define ORVIX_GFX_CAT_INNER(a, b) a##b
// The one place that fixes the form of a device's override; GetWireframe becomes bool GetWireframe
// () const override; for example. The override keyword makes the compiler check the parameters and
// the const against the inherited virtual function, so a class that does not derive from the
// interface holding the row cannot expand it. This is a declaration only: the device still has to
// define the body, and leaving it out shows up when linking rather than when compiling. Access is
// not stated here either, so the members take that of the class section in which the list is
// expanded.
#define ORVIX_GFX_DEVICE_OVERRIDE(Return, Name, Parameters, Qualifier) Return Name Parameters Qualifier override;
// A PURE row without a mark is declared, as the device is expected to implement it. This default
// means that a new PURE row reaches each device expanding the list without any edit to its class,
// and the build then asks for the missing body. The columns are forwarded through the variadic
// argument and separate again in ORVIX_GFX_DEVICE_OVERRIDE; the parameter list stays whole because
// it keeps its parentheses, and an empty qualifier survives as an empty last argument. For Clear
// that yields void Clear, its four parameters, and override.
#define ORVIX_GFX_DEVICE_PURE0(...) ORVIX_GFX_DEVICE_OVERRIDE(__VA_ARGS__)
// A PURE row marked ORVIX_GFX_OWNED gives the same declaration as one without a mark. The mark is
// redundant, but it still makes the pasted name end in 1, so this macro has to exist; otherwise
// the name would stay unexpanded in the class and fail to compile. It also lets a row change its
// Base column from BODY to PURE without touching the devices that already override it: their mark
// still selects a declaration, now through this macro instead of the BODY one, and their bodies
// continue to match.
#define ORVIX_GFX_DEVICE_PURE1(...) ORVIX_GFX_DEVICE_OVERRIDE(__VA_ARGS__)
// A PURE row marked ORVIX_GFX_INHERITED declares nothing, so the override of a class between
// GfxDevice and the device stays in force. Without the mark the device would declare its own
// override, hiding the inherited body behind a function that has no definition, and the link would
// fail. The mark is a promise the preprocessor cannot check: if no base really supplies a body,
// the function is still pure, the device class remains abstract, and the compiler rejects the
// place where an object of it is created.
#define ORVIX_GFX_DEVICE_PURE2(...)
// A BODY row without a mark declares nothing, so the device uses the nearest inherited body, which
// is GfxDevice's unless a class in between overrides it. BlendBarrier, for instance, adds nothing
// to a device that has no P_BlendBarrier mark. New BODY rows therefore leave existing devices
// unchanged until one opts in. The reverse needs care: writing a body for such a row in a device's
// source file is not enough, because the class has no declaration for it and the definition is
// rejected until the mark is added.
#define ORVIX_GFX_DEVICE_BODY0(...)
// This is how a device opts in to overriding a row that has a default. With P_SetLODFadeValue
// defined as ORVIX_GFX_OWNED, the row expands to void SetLODFadeValue (float fade) override; and
// the device must then define it. Calls through the interface now reach the device's version
// alone. The default body does not run as well, so an override that still depends on what the base
// does, such as state the base records, has to call the GfxDevice version by its qualified name.
// Removing the mark again means removing the body too, since it would have no declaration.
#define ORVIX_GFX_DEVICE_BODY1(...) ORVIX_GFX_DEVICE_OVERRIDE(__VA_ARGS__)
// A BODY row marked ORVIX_GFX_INHERITED expands to nothing, just as an unmarked one does, because
// a body is inherited either way. It completes the set: two Base words and three mark values make
// six names, and each of them must be defined, since the device declaration pastes the name
// without checking it. A third Base word or another mark number would need its own macros here,
// one for each combination; with a number such as 3 the name ORVIX_GFX_DEVICE_BODY3 would be left
// in the class as an unknown call.
#define ORVIX_GFX_DEVICE_BODY2(...)
// Builds the name of one of the six macros above and calls it with the declaration's columns.
// Trace with prefix P_ and the SetLODFadeValue row: ctx##Name forms P_SetLODFadeValue; if that is
// defined as ORVIX_GFX_OWNED the mark is 1, the inner join gives BODY1, the outer gives
// ORVIX_GFX_DEVICE_BODY1, and the parentheses after it turn the name into a call. Unmarked, the
// same row ends at BODY0 and vanishes. Base is expanded here before it is joined, so no macro
// called PURE or BODY may be in force where the list is used, and the prefix itself must not be a
// macro.
#define ORVIX_GFX_DECLARE_DEVICE_OPERATION(ctx, Return, Name, Parameters, Arguments, Qualifier, Base, Null, Record, Threaded) \
    ORVIX_GFX_CAT(ORVIX_GFX_DEVICE_, ORVIX_GFX_CAT(Base, ORVIX_GFX_MARK_OF(ctx##Name)))(Return, Name, Parameters, Qualifier)
