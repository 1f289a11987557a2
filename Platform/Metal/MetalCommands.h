// Command queues, command buffers and their encoders, and the display's drawables. Load-action
// clears, resolves, blits, region copies and mip generation run on the CPU as they are encoded, so
// read-backs return real pixels; draws are recorded with the state in force, never rasterised.
// Command buffers complete on a completion thread, held back by a test-controlled lag.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Metal/MetalDevice.h"

namespace mtl
{
    class CommandBuffer;
    class Drawable;

    class CommandQueue : public Object
    {
    public:
        explicit CommandQueue(Device* device) : m_Device(device) {}
        // `commandBuffer`: a new, autoreleased command buffer.
        CommandBuffer* GetCommandBuffer();
        Device* GetDevice() const { return m_Device; }

    private:
        Device* m_Device;
    };

    struct BoundBuffer
    {
        Buffer* buffer = nullptr;
        size_t offset = 0;
    };

    enum { kRecordedBindings = 8, kRecordedTextures = 16, kSnapshotBytes = 256 };

    // The encoder state a draw ran with.
    struct RenderState
    {
        RenderPipelineState* pipeline = nullptr;
        DepthStencilState* depthStencil = nullptr;
        uint32_t stencilReference = 0;
        uint32_t cullMode = 0;
        uint32_t winding = 0;
        float depthBias = 0.0f, slopeScale = 0.0f, clamp = 0.0f;
        uint32_t fillMode = 0;
        Viewport viewport;
        ScissorRect scissor;
        BoundBuffer vertexBuffers[kRecordedBindings];
        BoundBuffer fragmentBuffers[kRecordedBindings];
        Texture* vertexTextures[kRecordedTextures] = {};
        Texture* fragmentTextures[kRecordedTextures] = {};
        SamplerState* vertexSamplers[kRecordedTextures] = {};
        SamplerState* fragmentSamplers[kRecordedTextures] = {};
    };

    // Up to kSnapshotBytes bytes of a buffer, held in place (recording a draw allocates nothing more).
    struct ConstantSnapshot
    {
        uint8_t bytes[kSnapshotBytes];
        uint32_t count = 0;
        const uint8_t* data() const { return bytes; }
        const uint8_t* begin() const { return bytes; }
        const uint8_t* end() const { return bytes + count; }
        size_t size() const { return count; }
        bool empty() const { return count == 0; }
        uint8_t operator[](size_t i) const { return bytes[i]; }
    };

    struct DrawRecord
    {
        RenderState state;
        bool indexed = false;
        uint32_t primitiveType = 0;
        uint32_t vertexStart = 0, vertexCount = 0;
        uint32_t indexCount = 0, indexType = 0;
        Buffer* indexBuffer = nullptr;
        size_t indexBufferOffset = 0;
        // The bytes at buffer index 0 of each stage from its offset, as they were at the draw.
        ConstantSnapshot vertexConstants;
        ConstantSnapshot fragmentConstants;
    };

    // The objects a recorded state points at are kept alive while the encoder lives.
    class RenderCommandEncoder : public Object
    {
    public:
        explicit RenderCommandEncoder(const RenderPassDescriptor& pass);
        ~RenderCommandEncoder() override;

        void SetRenderPipelineState(RenderPipelineState* state);
        void SetDepthStencilState(DepthStencilState* state);
        void SetStencilReferenceValue(uint32_t value);
        void SetCullMode(uint32_t mode);
        void SetFrontFacingWinding(uint32_t winding);
        void SetDepthBias(float bias, float slopeScale, float clamp);
        void SetTriangleFillMode(uint32_t mode);
        void SetViewport(const Viewport& viewport);
        void SetScissorRect(const ScissorRect& rect);
        void SetVertexBuffer(Buffer* buffer, size_t offset, uint32_t index);
        void SetFragmentBuffer(Buffer* buffer, size_t offset, uint32_t index);
        void SetVertexTexture(Texture* texture, uint32_t index);
        void SetFragmentTexture(Texture* texture, uint32_t index);
        void SetVertexSamplerState(SamplerState* sampler, uint32_t index);
        void SetFragmentSamplerState(SamplerState* sampler, uint32_t index);
        void DrawPrimitives(uint32_t primitiveType, uint32_t vertexStart, uint32_t vertexCount);
        void DrawIndexedPrimitives(uint32_t primitiveType, uint32_t indexCount, uint32_t indexType, Buffer* indexBuffer, size_t indexBufferOffset);
        // Runs the store actions (multisample resolves) on the CPU.
        void EndEncoding();

        // Every message received, by name, in order (the names are static texts).
        const std::vector<const char*>& GetCommands() const { return m_Commands; }
        // A deque: recording a draw never moves the ones before it.
        const std::deque<DrawRecord>& GetDraws() const { return m_Draws; }
        const RenderState& GetState() const { return m_State; }
        bool IsEnded() const { return m_Ended; }
        // The pass's attachments as the encoder began (texture formats and actions).
        uint32_t GetColorLoadAction(uint32_t i) const { return m_ColorLoad[i]; }
        uint32_t GetColorStoreAction(uint32_t i) const { return m_ColorStore[i]; }
        Texture* GetColorTexture(uint32_t i) const { return m_ColorTextures[i]; }
        uint32_t GetColorSlice(uint32_t i) const { return m_ColorSlice[i]; }
        uint32_t GetColorLevel(uint32_t i) const { return m_ColorLevel[i]; }
        Texture* GetResolveTexture(uint32_t i) const { return m_ResolveTextures[i]; }
        uint32_t GetDepthLoadAction() const { return m_DepthLoad; }

    private:
        bool Usable(const char* call);
        void Keep(Object* object);
        bool CheckBufferIndex(Buffer* buffer, size_t offset, uint32_t index, const char* call);
        bool ValidateDraw(const char* call);
        // A new record of the state in force.
        DrawRecord& RecordDraw();

        bool m_Ended = false;
        RenderState m_State;
        std::vector<const char*> m_Commands;
        std::deque<DrawRecord> m_Draws;
        std::vector<Object*> m_Kept;
        Texture* m_ColorTextures[kMaxColorAttachments] = {};
        Texture* m_ResolveTextures[kMaxColorAttachments] = {};
        uint32_t m_ColorLoad[kMaxColorAttachments] = {};
        uint32_t m_ColorStore[kMaxColorAttachments] = {};
        uint32_t m_ColorLevel[kMaxColorAttachments] = {};
        uint32_t m_ColorSlice[kMaxColorAttachments] = {};
        Buffer* m_LastIndexBuffer = nullptr;
        Texture* m_DepthTexture = nullptr;
        Texture* m_StencilTexture = nullptr;
        uint32_t m_DepthLoad = 0;
        uint32_t m_SampleCount = 1;
    };

    class BlitCommandEncoder : public Object
    {
    public:
        BlitCommandEncoder() = default;
        void CopyFromTexture(Texture* source, uint32_t sourceSlice, uint32_t sourceLevel, const Origin& sourceOrigin, const Size& sourceSize,
            Texture* destination, uint32_t destinationSlice, uint32_t destinationLevel, const Origin& destinationOrigin);
        // Box-filters each level from the one above it.
        void GenerateMipmapsForTexture(Texture* texture);
        void EndEncoding();
        const std::vector<const char*>& GetCommands() const { return m_Commands; }
        bool IsEnded() const { return m_Ended; }

    private:
        bool Usable(const char* call);
        bool m_Ended = false;
        std::vector<const char*> m_Commands;
    };

    enum CommandBufferStatus { kStatusNotEnqueued = 0, kStatusCommitted = 2, kStatusCompleted = 4 };

    class CommandBuffer : public Object
    {
    public:
        typedef std::function<void(CommandBuffer*)> Handler;
        CommandBuffer() = default;
        ~CommandBuffer() override;

        // Autoreleased encoders; null (a validation error) after commit or while another encoder
        // of this buffer is still open.
        RenderCommandEncoder* RenderCommandEncoderWithDescriptor(const RenderPassDescriptor* pass);
        BlitCommandEncoder* GetBlitCommandEncoder();
        void AddCompletedHandler(Handler handler);
        void PresentDrawable(Drawable* drawable);
        void Commit();
        // Blocks until the completion thread has completed this buffer (the lag does not hold it).
        void WaitUntilCompleted();
        int32_t GetStatus() const;
        uint64_t GetCommitIndex() const { return m_CommitIndex; }

        const std::vector<RenderCommandEncoder*>& GetRenderEncoders() const { return m_RenderEncoders; }
        const std::vector<BlitCommandEncoder*>& GetBlitEncoders() const { return m_BlitEncoders; }

        // The completion thread's side.
        void Complete();
        bool HasOpenEncoder() const;

    private:
        bool Usable(const char* call);

        std::atomic<int32_t> m_Status{kStatusNotEnqueued};
        uint64_t m_CommitIndex = 0;
        std::vector<Handler> m_Handlers;
        std::vector<RenderCommandEncoder*> m_RenderEncoders;
        std::vector<BlitCommandEncoder*> m_BlitEncoders;
        std::vector<Drawable*> m_Drawables;
    };

    // Test control of the simulated GPU: committed buffers complete in order, but the newest `lag`
    // ones are held back until more are committed or one of them is waited on. 0 completes every
    // buffer as soon as the completion thread gets to it.
    void SetCompletionLag(int32_t buffers);
    int32_t GetCompletionLag();
    // Waits until every buffer the lag lets through has completed and its handlers have run.
    void WaitForCompletions();
    // Completes every committed buffer, whatever the lag, and waits for it.
    void FlushCompletions();
    uint64_t GetCompletedCommandBufferCount();

    // The display's rendering layer: hands out drawables of its size and pixel format.
    class MetalLayer : public Object
    {
    public:
        MetalLayer(Device* device, uint32_t width, uint32_t height, uint32_t pixelFormat);
        ~MetalLayer() override;
        // An autoreleased drawable with a new texture of the layer's size.
        Drawable* NextDrawable();
        void SetDrawableSize(uint32_t width, uint32_t height);
        uint32_t GetWidth() const { return m_Width; }
        uint32_t GetHeight() const { return m_Height; }
        uint32_t GetPixelFormat() const { return m_PixelFormat; }
        int32_t GetPresentedCount() const { return m_Presented.load(); }
        void NotePresented() { m_Presented.fetch_add(1); }

    private:
        Device* m_Device;
        uint32_t m_Width, m_Height, m_PixelFormat;
        std::atomic<int32_t> m_Presented{0};
    };

    class Drawable : public Object
    {
    public:
        Drawable(MetalLayer* layer, Texture* texture);
        ~Drawable() override;
        Texture* GetTexture() const { return m_Texture; }
        MetalLayer* GetLayer() const { return m_Layer; }
        // Shown once its command buffer completes.
        void Present();
        bool IsPresented() const { return m_Presented; }

    private:
        MetalLayer* m_Layer;
        Texture* m_Texture;
        bool m_Presented = false;
    };
}
