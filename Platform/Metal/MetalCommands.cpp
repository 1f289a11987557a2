// Command buffers, encoders and the simulated GPU's completion thread.
#include "Platform/Metal/MetalCommands.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace mtl
{
    namespace
    {
        // Committed command buffers complete here, in commit order, on a thread of their own.
        class CompletionQueue
        {
        public:
            // Stops the worker and joins it. A buffer already being completed finishes first,
            // because Run looks at m_Stop only once it is back at its wait.
            ~CompletionQueue()
            {
                {
                    // The flag is set under the lock so Run cannot test it, find it false and go
                    // to sleep just after the notify. The inner scope then drops the lock before
                    // the join, since Run needs the mutex to wake and return.
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    m_Stop = true;
                }
                m_Wake.notify_all();
                if (m_Thread.joinable())
                    m_Thread.join();
                // Buffers still held at exit are dropped with the process.
            }

            // Takes a reference that Run releases after completion, so the caller may drop its own
            // right after commit. Returns the buffer's place in commit order counting from 1: the
            // first buffer gets 1, the second 2, and WaitFor takes that number.
            uint64_t Enqueue(CommandBuffer* buffer)
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                // The worker starts with the first commit, so a program that commits nothing has
                // no extra thread. The lock held here keeps the new thread from looking at the
                // queue until the buffer is in it.
                if (!m_Thread.joinable())
                    m_Thread = std::thread([this]() { Run(); });
                m_Pending.push_back(Retain(buffer));
                const uint64_t index = ++m_Committed;
                m_Wake.notify_all();
                return index;
            }

            // Blocks until the buffer with this index, and so every earlier one, has completed,
            // whatever the lag. It must not be called from a completed handler for an index not
            // yet reached: handlers run on the thread that advances m_Completed, so the wait would
            // never end.
            void WaitFor(uint64_t index)
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                // The maximum keeps a wait for an older buffer from lowering the mark that another
                // thread is waiting on. With a lag of 2 and buffers 2 and 3 pending, WaitFor(3)
                // lets both through, where the lag alone would hold them.
                m_ForceUpTo = std::max(m_ForceUpTo, index);
                m_Wake.notify_all();
                m_Done.wait(lock, [&]() { return m_Completed >= index; });
            }

            // A negative lag counts as 0, which completes buffers as soon as the worker reaches
            // them. The worker is woken because a smaller lag can make buffers eligible that were
            // held back until now.
            void SetLag(int32_t lag)
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Lag = std::max(lag, 0);
                m_Wake.notify_all();
            }

            int32_t GetLag()
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                return m_Lag;
            }

            // Waits until the worker has nothing it may do. Buffers held back by the lag stay
            // pending, unlike with Flush. m_Busy has to be tested too, because the buffer being
            // completed has already left m_Pending.
            void WaitForEligible()
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_Done.wait(lock, [&]() { return !Eligible() && !m_Busy; });
            }

            // Completes what was committed before the call, including buffers the lag holds back;
            // later commits are not waited for. With nothing committed the index is 0 and the wait
            // returns at once.
            void Flush()
            {
                uint64_t last;
                {
                    // The lock is released before WaitFor, which locks the same non-recursive
                    // mutex.
                    std::lock_guard<std::mutex> lock(m_Mutex);
                    last = m_Committed;
                }
                WaitFor(last);
            }

            uint64_t GetCompleted()
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                return m_Completed;
            }

        private:
            // Tells whether the front buffer may complete now. The lag holds back the newest
            // buffers: with a lag of 2, three pending buffers release the oldest, and the
            // remaining two wait for another commit, a smaller lag or a forced wait. The caller
            // holds m_Mutex.
            bool Eligible() const
            {
                if (m_Pending.empty())
                    return false;
                // Right only while no buffer is being completed. During that time the front is one
                // further on, but Run does not ask then, and WaitForEligible keeps waiting on
                // m_Busy anyway.
                const uint64_t frontIndex = m_Completed + 1;
                return m_Pending.size() > size_t(m_Lag) || frontIndex <= m_ForceUpTo;
            }

            // The worker's loop: one buffer at a time from the front, which is what keeps
            // completion in commit order.
            void Run()
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                for (;;)
                {
                    m_Wake.wait(lock, [&]() { return m_Stop || Eligible(); });
                    // Stopping wins over eligible buffers, so the loop ends here even when some
                    // are still pending.
                    if (m_Stop)
                        return;
                    CommandBuffer* buffer = m_Pending.front();
                    m_Pending.pop_front();
                    // Set before the lock is dropped, so WaitForEligible cannot take the shortened
                    // queue for an idle one.
                    m_Busy = true;
                    // Completed handlers run inside Complete and may commit another buffer or ask
                    // for the completed count, both of which lock this mutex. Holding it here
                    // would deadlock them.
                    lock.unlock();
                    buffer->Complete();
                    // Gives back the reference taken by Enqueue, which may destroy the buffer, so
                    // it is not touched after this.
                    buffer->ReleaseObject();
                    lock.lock();
                    m_Busy = false;
                    // Counted only after the handlers have returned and the reference is gone, so
                    // a thread released from WaitFor knows that the handlers of its buffer have
                    // finished.
                    ++m_Completed;
                    m_Done.notify_all();
                }
            }

            // Guards the counters, the flags and the pending list below.
            std::mutex m_Mutex;
            // Wakes the worker: a new buffer, a forced index, a changed lag or the stop flag.
            std::condition_variable m_Wake;
            // Wakes the threads blocked in WaitFor and WaitForEligible after each completion.
            std::condition_variable m_Done;
            // Oldest first, each entry holding one reference.
            std::deque<CommandBuffer*> m_Pending;
            // Under the lock, m_Committed equals m_Completed plus the pending buffers, plus one
            // while m_Busy is set.
            uint64_t m_Committed = 0;
            uint64_t m_Completed = 0;
            // Buffers up to this index complete regardless of the lag. It only rises.
            uint64_t m_ForceUpTo = 0;
            // How many of the newest buffers are held back; not negative.
            int32_t m_Lag = 0;
            bool m_Busy = false;
            bool m_Stop = false;
            std::thread m_Thread;
        };

        CompletionQueue& GetCompletionQueue()
        {
            // Built on first use, which the language makes safe from several threads, and
            // destroyed at exit, where the destructor joins the worker.
            static CompletionQueue queue;
            return queue;
        }

        // Copies the bytes a binding points at, at most kSnapshotBytes and no further than the
        // buffer's end. A 300-byte buffer bound at offset 256 has 44 bytes to give. Bytes of `out`
        // past the count are left as they were.
        void CopySnapshot(const BoundBuffer& bound, ConstantSnapshot& out)
        {
            out.count = 0;
            // The offset test also keeps the subtraction below from wrapping around.
            if (bound.buffer == nullptr || bound.offset >= bound.buffer->GetLength())
                return;
            out.count = uint32_t(std::min<size_t>(kSnapshotBytes, bound.buffer->GetLength() - bound.offset));
            std::memcpy(out.bytes, static_cast<const uint8_t*>(bound.buffer->GetContents()) + bound.offset, out.count);
        }

        // A missing attachment gives 0, the invalid pixel format, so it compares equal to a
        // pipeline attachment that declares none.
        uint32_t FormatOf(const Texture* t)
        {
            return t != nullptr ? t->GetPixelFormat() : 0;
        }
    }

    void SetCompletionLag(int32_t buffers)
    {
        GetCompletionQueue().SetLag(buffers);
    }

    int32_t GetCompletionLag()
    {
        return GetCompletionQueue().GetLag();
    }

    // Leaves the buffers held by the completion lag uncompleted; FlushCompletions pushes those
    // through as well.
    void WaitForCompletions()
    {
        GetCompletionQueue().WaitForEligible();
    }

    void FlushCompletions()
    {
        GetCompletionQueue().Flush();
    }

    uint64_t GetCompletedCommandBufferCount()
    {
        return GetCompletionQueue().GetCompleted();
    }

    // The caller does not own the result and must retain it to keep it beyond the autorelease
    // pool. Once committed, the completion queue holds its own reference.
    CommandBuffer* CommandQueue::GetCommandBuffer()
    {
        return Autorelease(new CommandBuffer());
    }

    // ---- render encoder ----

    RenderCommandEncoder::RenderCommandEncoder(const RenderPassDescriptor& pass)
    {
        // Slots without a texture keep their defaults and count as absent in ValidateDraw.
        for (uint32_t i = 0; i < kMaxColorAttachments; ++i)
        {
            const RenderPassColorAttachmentDescriptor* c = pass.colorAttachments[i];
            if (c == nullptr || c->texture == nullptr)
                continue;
            m_ColorTextures[i] = Retain(c->texture);
            m_ResolveTextures[i] = Retain(c->resolveTexture);
            m_ColorLoad[i] = c->loadAction;
            m_ColorStore[i] = c->storeAction;
            m_ColorLevel[i] = c->level;
            m_ColorSlice[i] = c->slice;
            // The last colour attachment present decides the pass's sample count.
            m_SampleCount = c->texture->GetSampleCount();
            if (c->loadAction == kLoadActionClear)
            {
                const double color[4] = {c->clearColor.red, c->clearColor.green, c->clearColor.blue, c->clearColor.alpha};
                // The clear happens right here, while the encoder is created, and not when the
                // command buffer completes.
                c->texture->Fill(c->level, c->slice, color);
            }
        }
        if (const RenderPassDepthAttachmentDescriptor* d = pass.depthAttachment; d != nullptr && d->texture != nullptr)
        {
            m_DepthTexture = Retain(d->texture);
            m_DepthLoad = d->loadAction;
            // With a texture in colour slot 0 the colour attachments have settled the sample
            // count; otherwise, as in a depth-only pass, it comes from the depth texture.
            if (m_ColorTextures[0] == nullptr)
                m_SampleCount = d->texture->GetSampleCount();
            if (d->loadAction == kLoadActionClear)
            {
                // Fill takes four channels; the depth goes in the first and the others are unused.
                // The stencil clear below does the same.
                const double value[4] = {d->clearDepth, 0.0, 0.0, 0.0};
                d->texture->Fill(d->level, d->slice, value);
            }
        }
        if (const RenderPassStencilAttachmentDescriptor* s = pass.stencilAttachment; s != nullptr && s->texture != nullptr)
        {
            m_StencilTexture = Retain(s->texture);
            if (s->loadAction == kLoadActionClear)
            {
                const double value[4] = {double(s->clearStencil), 0.0, 0.0, 0.0};
                s->texture->Fill(s->level, s->slice, value);
            }
        }
    }

    RenderCommandEncoder::~RenderCommandEncoder()
    {
        for (uint32_t i = 0; i < kMaxColorAttachments; ++i)
        {
            Release(m_ColorTextures[i]);
            Release(m_ResolveTextures[i]);
        }
        Release(m_DepthTexture);
        Release(m_StencilTexture);
        for (Object* object : m_Kept)
            Release(object);
    }

    // The gate each encoder call passes first. While the encoder is open the call's name is added
    // to m_Commands, even if its arguments are refused later; after endEncoding the call is
    // reported and has no effect.
    bool RenderCommandEncoder::Usable(const char* call)
    {
        if (!m_Ended)
        {
            m_Commands.push_back(call);
            return true;
        }
        ReportValidationError(std::string(call) + " sent to a render command encoder after endEncoding");
        return false;
    }

    // Holds a reference until the encoder is destroyed. The bound state and the draw records store
    // plain pointers, and these references are what keep them valid.
    void RenderCommandEncoder::Keep(Object* object)
    {
        if (object != nullptr)
            m_Kept.push_back(Retain(object));
    }

    void RenderCommandEncoder::SetRenderPipelineState(RenderPipelineState* state)
    {
        if (!Usable("setRenderPipelineState:"))
            return;
        // Setting the same pipeline again takes no second reference, so m_Kept does not grow with
        // every repeated call.
        if (state != m_State.pipeline)
            Keep(state);
        m_State.pipeline = state;
    }

    void RenderCommandEncoder::SetDepthStencilState(DepthStencilState* state)
    {
        if (!Usable("setDepthStencilState:"))
            return;
        Keep(state);
        m_State.depthStencil = state;
    }

    void RenderCommandEncoder::SetStencilReferenceValue(uint32_t value)
    {
        if (Usable("setStencilReferenceValue:"))
            m_State.stencilReference = value;
    }

    void RenderCommandEncoder::SetCullMode(uint32_t mode)
    {
        if (Usable("setCullMode:"))
            m_State.cullMode = mode;
    }

    void RenderCommandEncoder::SetFrontFacingWinding(uint32_t winding)
    {
        if (Usable("setFrontFacingWinding:"))
            m_State.winding = winding;
    }

    void RenderCommandEncoder::SetDepthBias(float bias, float slopeScale, float clamp)
    {
        if (!Usable("setDepthBias:slopeScale:clamp:"))
            return;
        m_State.depthBias = bias;
        m_State.slopeScale = slopeScale;
        m_State.clamp = clamp;
    }

    void RenderCommandEncoder::SetTriangleFillMode(uint32_t mode)
    {
        if (Usable("setTriangleFillMode:"))
            m_State.fillMode = mode;
    }

    void RenderCommandEncoder::SetViewport(const Viewport& viewport)
    {
        if (Usable("setViewport:"))
            m_State.viewport = viewport;
    }

    // A rectangle that does not fit is reported and the previous scissor stays. Without a colour
    // or depth target there is nothing to compare with, and any rectangle is accepted.
    void RenderCommandEncoder::SetScissorRect(const ScissorRect& rect)
    {
        if (!Usable("setScissorRect:"))
            return;
        // The scissor must lie inside the render target.
        const Texture* target = m_ColorTextures[0] != nullptr ? m_ColorTextures[0] : m_DepthTexture;
        // The sums are made in 64 bits so that a huge origin plus a size cannot wrap around and
        // appear to fit.
        if (target != nullptr && (uint64_t(rect.x) + rect.width > target->GetLevelWidth(m_ColorLevel[0]) || uint64_t(rect.y) + rect.height > target->GetLevelHeight(m_ColorLevel[0])))
            return ReportValidationError("setScissorRect: the rectangle exceeds the render target");
        m_State.scissor = rect;
    }

    // A null buffer passes with any offset, since that only clears the binding. An offset equal to
    // the length is refused: in a 256-byte buffer the last valid offset is 255.
    bool RenderCommandEncoder::CheckBufferIndex(Buffer* buffer, size_t offset, uint32_t index, const char* call)
    {
        if (index >= kMaxBufferArguments)
        {
            ReportValidationError(std::string(call) + ": buffer index " + std::to_string(index) + " is out of range");
            return false;
        }
        if (buffer != nullptr && offset >= buffer->GetLength())
        {
            ReportValidationError(std::string(call) + ": offset " + std::to_string(offset) + " is not below the buffer length " + std::to_string(buffer->GetLength()));
            return false;
        }
        return true;
    }

    // Indices from kRecordedBindings up to kMaxBufferArguments are legal but not recorded; their
    // buffers are still retained. The index test comes first in the condition so the array is not
    // read past its end.
    void RenderCommandEncoder::SetVertexBuffer(Buffer* buffer, size_t offset, uint32_t index)
    {
        if (!Usable("setVertexBuffer:offset:atIndex:") || !CheckBufferIndex(buffer, offset, index, "setVertexBuffer"))
            return;
        // A buffer still bound at that index is kept already.
        if (index >= kRecordedBindings || m_State.vertexBuffers[index].buffer != buffer)
            Keep(buffer);
        if (index < kRecordedBindings)
            m_State.vertexBuffers[index] = {buffer, offset};
    }

    void RenderCommandEncoder::SetFragmentBuffer(Buffer* buffer, size_t offset, uint32_t index)
    {
        if (!Usable("setFragmentBuffer:offset:atIndex:") || !CheckBufferIndex(buffer, offset, index, "setFragmentBuffer"))
            return;
        if (index >= kRecordedBindings || m_State.fragmentBuffers[index].buffer != buffer)
            Keep(buffer);
        if (index < kRecordedBindings)
            m_State.fragmentBuffers[index] = {buffer, offset};
    }

    // An index beyond kRecordedTextures is not reported: the texture is retained but does not show
    // in the draw records. The fragment texture and both sampler setters follow the same rule.
    void RenderCommandEncoder::SetVertexTexture(Texture* texture, uint32_t index)
    {
        if (!Usable("setVertexTexture:atIndex:"))
            return;
        Keep(texture);
        if (index < kRecordedTextures)
            m_State.vertexTextures[index] = texture;
    }

    void RenderCommandEncoder::SetFragmentTexture(Texture* texture, uint32_t index)
    {
        if (!Usable("setFragmentTexture:atIndex:"))
            return;
        Keep(texture);
        if (index < kRecordedTextures)
            m_State.fragmentTextures[index] = texture;
    }

    void RenderCommandEncoder::SetVertexSamplerState(SamplerState* sampler, uint32_t index)
    {
        if (!Usable("setVertexSamplerState:atIndex:"))
            return;
        Keep(sampler);
        if (index < kRecordedTextures)
            m_State.vertexSamplers[index] = sampler;
    }

    void RenderCommandEncoder::SetFragmentSamplerState(SamplerState* sampler, uint32_t index)
    {
        if (!Usable("setFragmentSamplerState:atIndex:"))
            return;
        Keep(sampler);
        if (index < kRecordedTextures)
            m_State.fragmentSamplers[index] = sampler;
    }

    // Checks the bound pipeline against the pass and reports the first mismatch only. A false
    // answer means the draw must not be recorded.
    bool RenderCommandEncoder::ValidateDraw(const char* call)
    {
        const RenderPipelineState* p = m_State.pipeline;
        if (p == nullptr)
        {
            ReportValidationError(std::string(call) + " without a render pipeline state");
            return false;
        }
        // Empty slots are compared too, so a pipeline that declares a format for a slot the pass
        // leaves out is refused.
        for (uint32_t i = 0; i < kMaxColorAttachments; ++i)
        {
            if (p->colorAttachments[i].pixelFormat != FormatOf(m_ColorTextures[i]))
            {
                ReportValidationError(std::string(call) + ": the pipeline's colour attachment " + std::to_string(i) + " format "
                    + std::to_string(p->colorAttachments[i].pixelFormat) + " differs from the pass's " + std::to_string(FormatOf(m_ColorTextures[i])));
                return false;
            }
        }
        if (p->depthAttachmentPixelFormat != FormatOf(m_DepthTexture) || p->stencilAttachmentPixelFormat != FormatOf(m_StencilTexture))
        {
            ReportValidationError(std::string(call) + ": the pipeline's depth or stencil format differs from the pass's");
            return false;
        }
        if (p->sampleCount != m_SampleCount)
        {
            ReportValidationError(std::string(call) + ": the pipeline's sample count differs from the pass's");
            return false;
        }
        return true;
    }

    // Appends a draw with a copy of the whole bound state, so later setters do not alter it. The
    // caller fills in the draw's own arguments through the returned reference.
    DrawRecord& RenderCommandEncoder::RecordDraw()
    {
        DrawRecord& draw = m_Draws.emplace_back();
        draw.state = m_State;
        // The state holds only a pointer and an offset, so the contents at index 0 are copied now;
        // a later write to the buffer would otherwise change what this draw appears to have used.
        CopySnapshot(m_State.vertexBuffers[0], draw.vertexConstants);
        CopySnapshot(m_State.fragmentBuffers[0], draw.fragmentConstants);
        return draw;
    }

    void RenderCommandEncoder::DrawPrimitives(uint32_t primitiveType, uint32_t vertexStart, uint32_t vertexCount)
    {
        if (!Usable("drawPrimitives:vertexStart:vertexCount:") || !ValidateDraw("drawPrimitives"))
            return;
        DrawRecord& draw = RecordDraw();
        draw.primitiveType = primitiveType;
        draw.vertexStart = vertexStart;
        draw.vertexCount = vertexCount;
    }

    void RenderCommandEncoder::DrawIndexedPrimitives(uint32_t primitiveType, uint32_t indexCount, uint32_t indexType, Buffer* indexBuffer, size_t indexBufferOffset)
    {
        if (!Usable("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:") || !ValidateDraw("drawIndexedPrimitives"))
            return;
        // Any type other than 32-bit counts as two bytes. Six 16-bit indices at offset 100 need
        // 112 bytes in the buffer.
        const size_t indexBytes = indexType == kIndexTypeUInt32 ? 4 : 2;
        if (indexBuffer == nullptr || indexBufferOffset + size_t(indexCount) * indexBytes > indexBuffer->GetLength())
            return ReportValidationError("drawIndexedPrimitives: the indices run past the end of the index buffer");
        // Consecutive draws from one index buffer share a single reference, which lasts as long as
        // the encoder.
        if (indexBuffer != m_LastIndexBuffer)
        {
            Keep(indexBuffer);
            m_LastIndexBuffer = indexBuffer;
        }
        DrawRecord& draw = RecordDraw();
        draw.indexed = true;
        draw.primitiveType = primitiveType;
        draw.indexCount = indexCount;
        draw.indexType = indexType;
        draw.indexBuffer = indexBuffer;
        draw.indexBufferOffset = indexBufferOffset;
    }

    // Closes the encoder and carries out the multisample resolves at once. A second call is
    // reported by Usable and resolves nothing.
    void RenderCommandEncoder::EndEncoding()
    {
        if (!Usable("endEncoding"))
            return;
        // Must come after the Usable call, which would otherwise refuse this very endEncoding.
        m_Ended = true;
        for (uint32_t i = 0; i < kMaxColorAttachments; ++i)
        {
            Texture* t = m_ColorTextures[i];
            if (t == nullptr || m_ColorStore[i] != kStoreActionMultisampleResolve)
                continue;
            Texture* r = m_ResolveTextures[i];
            // A bad resolve target is reported and skipped, and the remaining attachments are
            // still resolved. Equal format and size are needed because the resolve is a plain byte
            // copy.
            if (r == nullptr || t->GetSampleCount() < 2 || r->GetPixelFormat() != t->GetPixelFormat() || r->GetWidth() != t->GetWidth() || r->GetHeight() != t->GetHeight())
            {
                ReportValidationError("endEncoding: colour attachment " + std::to_string(i) + " resolves into a missing or mismatched texture");
                continue;
            }
            // No samples are averaged. The result goes to level 0 of slice 0 of the resolve
            // texture.
            std::memcpy(r->LevelData(0, 0), t->LevelData(m_ColorLevel[i], m_ColorSlice[i]), r->LevelBytes(0));
        }
    }

    // ---- blit encoder ----

    bool BlitCommandEncoder::Usable(const char* call)
    {
        if (!m_Ended)
        {
            m_Commands.push_back(call);
            return true;
        }
        ReportValidationError(std::string(call) + " sent to a blit command encoder after endEncoding");
        return false;
    }

    // Copies immediately, through a temporary buffer, so source and destination may be the same
    // texture, even with overlapping regions.
    void BlitCommandEncoder::CopyFromTexture(Texture* source, uint32_t sourceSlice, uint32_t sourceLevel, const Origin& sourceOrigin, const Size& sourceSize,
        Texture* destination, uint32_t destinationSlice, uint32_t destinationLevel, const Origin& destinationOrigin)
    {
        if (!Usable("copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:destinationSlice:destinationLevel:destinationOrigin:"))
            return;
        if (source == nullptr || destination == nullptr)
            return ReportValidationError("copyFromTexture: a texture is missing");
        if (source->GetPixelFormat() != destination->GetPixelFormat())
            return ReportValidationError("copyFromTexture: the pixel formats differ");
        // A depth of 0 is given room for one image.
        std::vector<uint8_t> bytes(GetImageBytes(source->GetPixelFormat(), sourceSize.width, sourceSize.height) * std::max(sourceSize.depth, 1u));
        const size_t row = GetRowBytes(source->GetPixelFormat(), sourceSize.width);
        const size_t image = GetImageBytes(source->GetPixelFormat(), sourceSize.width, sourceSize.height);
        // A rise in the error count is how a region refused by GetBytes is noticed. Without the
        // check the zero-filled temporary would be written to the destination.
        const int32_t errorsBefore = GetValidationErrorCount();
        Region from;
        from.origin = sourceOrigin;
        from.size = sourceSize;
        source->GetBytes(bytes.data(), row, image, from, sourceLevel, sourceSlice);
        if (GetValidationErrorCount() != errorsBefore)
            return;
        Region to;
        to.origin = destinationOrigin;
        to.size = sourceSize;
        destination->ReplaceRegion(to, destinationLevel, destinationSlice, bytes.data(), row, image);
    }

    // Fills each level from the one above it with a 2x2 box filter, in every slice. Levels must go
    // upwards, since each reads what the previous step wrote. A texture with one level is left
    // alone.
    void BlitCommandEncoder::GenerateMipmapsForTexture(Texture* texture)
    {
        if (!Usable("generateMipmapsForTexture:") || texture == nullptr)
            return;
        const PixelFormatInfo* info = GetPixelFormatInfo(texture->GetPixelFormat());
        // Compressed blocks have no separate texels to average, and the loops below expect one
        // sample per texel.
        if (info->compressed || texture->GetSampleCount() > 1)
            return ReportValidationError("generateMipmapsForTexture: the texture's format cannot be filtered");
        const uint32_t format = texture->GetPixelFormat();
        // The format decides how a texel is averaged: byte by byte, as 32-bit floats, or not at
        // all.
        const bool bytesPerChannel1 = format == 1 || format == 10 || format == 11 || format == 70 || format == 71 || format == 80 || format == 81;
        const bool floats = format == 55 || format == 105 || format == 125;
        const uint32_t unit = info->bytesPerUnit;
        for (uint32_t slice = 0; slice < texture->GetSliceCount(); ++slice)
        {
            for (uint32_t level = 1; level < texture->GetMipmapLevelCount(); ++level)
            {
                const uint32_t sw = texture->GetLevelWidth(level - 1), sh = texture->GetLevelHeight(level - 1);
                const uint32_t w = texture->GetLevelWidth(level), h = texture->GetLevelHeight(level);
                const uint8_t* src = texture->LevelData(level - 1, slice);
                uint8_t* dst = texture->LevelData(level, slice);
                for (uint32_t y = 0; y < h; ++y)
                {
                    for (uint32_t x = 0; x < w; ++x)
                    {
                        // Destination texel 3 reads source columns 6 and 7. The clamp matters once
                        // a side is down to one texel: with a source width of 1 both columns
                        // become 0 and the same texel is counted twice.
                        const uint32_t x0 = std::min(2 * x, sw - 1), x1 = std::min(2 * x + 1, sw - 1);
                        const uint32_t y0 = std::min(2 * y, sh - 1), y1 = std::min(2 * y + 1, sh - 1);
                        const uint8_t* p[4] = {src + (y0 * sw + x0) * unit, src + (y0 * sw + x1) * unit, src + (y1 * sw + x0) * unit, src + (y1 * sw + x1) * unit};
                        uint8_t* out = dst + (y * w + x) * unit;
                        if (bytesPerChannel1)
                        {
                            // Adding 2 rounds to nearest: 1, 2, 2 and 2 sum to 7, and 9 / 4 gives
                            // 2 where plain division would give 1.
                            for (uint32_t c = 0; c < unit; ++c)
                                out[c] = uint8_t((p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2) / 4);
                        }
                        else if (floats)
                        {
                            for (uint32_t c = 0; c < unit / 4; ++c)
                            {
                                float v[4];
                                for (int k = 0; k < 4; ++k)
                                    std::memcpy(&v[k], p[k] + 4 * c, 4);
                                const float average = (v[0] + v[1] + v[2] + v[3]) * 0.25f;
                                std::memcpy(out + 4 * c, &average, 4);
                            }
                        }
                        else
                            std::memcpy(out, p[0], unit);
                    }
                }
            }
        }
    }

    void BlitCommandEncoder::EndEncoding()
    {
        if (Usable("endEncoding"))
            m_Ended = true;
    }

    // ---- command buffer ----

    CommandBuffer::~CommandBuffer()
    {
        for (RenderCommandEncoder* e : m_RenderEncoders)
            Release(e);
        for (BlitCommandEncoder* e : m_BlitEncoders)
            Release(e);
        for (Drawable* d : m_Drawables)
            Release(d);
    }

    int32_t CommandBuffer::GetStatus() const
    {
        return m_Status.load();
    }

    // One encoder may be open at a time; creating the next and committing both ask here.
    bool CommandBuffer::HasOpenEncoder() const
    {
        for (const RenderCommandEncoder* e : m_RenderEncoders)
        {
            if (!e->IsEnded())
                return true;
        }
        for (const BlitCommandEncoder* e : m_BlitEncoders)
        {
            if (!e->IsEnded())
                return true;
        }
        return false;
    }

    // Encoding is allowed only before commit. The status is atomic because the completion thread
    // changes it while others read it.
    bool CommandBuffer::Usable(const char* call)
    {
        if (m_Status.load() != kStatusNotEnqueued)
        {
            ReportValidationError(std::string(call) + " sent to a command buffer after commit");
            return false;
        }
        return true;
    }

    // Returns null for a null pass, after commit, or while another encoder is open; only the null
    // pass goes unreported. These checks come before construction because constructing the encoder
    // already clears the attachments.
    RenderCommandEncoder* CommandBuffer::RenderCommandEncoderWithDescriptor(const RenderPassDescriptor* pass)
    {
        if (!Usable("renderCommandEncoderWithDescriptor:") || pass == nullptr)
            return nullptr;
        if (HasOpenEncoder())
        {
            ReportValidationError("renderCommandEncoderWithDescriptor: the previous encoder was not ended");
            return nullptr;
        }
        RenderCommandEncoder* encoder = new RenderCommandEncoder(*pass);
        // The buffer keeps its own reference, and the creation reference goes to the autorelease
        // pool, so the caller need not release the encoder.
        m_RenderEncoders.push_back(Retain(encoder));
        return Autorelease(encoder);
    }

    BlitCommandEncoder* CommandBuffer::GetBlitCommandEncoder()
    {
        if (!Usable("blitCommandEncoder"))
            return nullptr;
        if (HasOpenEncoder())
        {
            ReportValidationError("blitCommandEncoder: the previous encoder was not ended");
            return nullptr;
        }
        BlitCommandEncoder* encoder = new BlitCommandEncoder();
        m_BlitEncoders.push_back(Retain(encoder));
        return Autorelease(encoder);
    }

    // Handlers run on the completion thread, in the order they were added.
    void CommandBuffer::AddCompletedHandler(Handler handler)
    {
        if (Usable("addCompletedHandler:"))
            m_Handlers.push_back(std::move(handler));
    }

    // Only queues the drawable; it is presented when the buffer completes, and is retained until
    // the buffer is destroyed.
    void CommandBuffer::PresentDrawable(Drawable* drawable)
    {
        if (Usable("presentDrawable:") && drawable != nullptr)
            m_Drawables.push_back(Retain(drawable));
    }

    void CommandBuffer::Commit()
    {
        if (!Usable("commit"))
            return;
        // Reported, but the commit still goes ahead.
        if (HasOpenEncoder())
            ReportValidationError("commit: an encoder of the command buffer was not ended");
        // Stored before Enqueue, because the worker may complete the buffer before Enqueue returns
        // and this store would then overwrite the completed status.
        m_Status.store(kStatusCommitted);
        m_CommitIndex = GetCompletionQueue().Enqueue(this);
    }

    // Also forces through earlier buffers, and this one, when the lag holds them back.
    void CommandBuffer::WaitUntilCompleted()
    {
        if (m_Status.load() == kStatusNotEnqueued)
            return ReportValidationError("waitUntilCompleted sent to a command buffer that was not committed");
        GetCompletionQueue().WaitFor(m_CommitIndex);
    }

    // Called by the completion queue's worker without its lock held. Drawables are presented
    // first, so handlers already see them as presented.
    void CommandBuffer::Complete()
    {
        for (Drawable* d : m_Drawables)
            d->Present();
        // Set before the handlers run, so a handler that asks for the status gets completed.
        m_Status.store(kStatusCompleted);
        for (Handler& handler : m_Handlers)
            handler(this);
        // Frees whatever the handlers captured, which also breaks the cycle when one holds a
        // reference to this buffer.
        m_Handlers.clear();
    }

    // ---- display ----

    MetalLayer::MetalLayer(Device* device, uint32_t width, uint32_t height, uint32_t pixelFormat)
        : m_Device(Retain(device)), m_Width(width), m_Height(height), m_PixelFormat(pixelFormat)
    {
    }

    MetalLayer::~MetalLayer()
    {
        Release(m_Device);
    }

    // Affects drawables taken from now on; those already handed out keep their texture's size.
    void MetalLayer::SetDrawableSize(uint32_t width, uint32_t height)
    {
        m_Width = width;
        m_Height = height;
    }

    // Makes a new texture for each drawable rather than reusing a pool, so it does not wait for
    // earlier ones. Null when the device makes no texture.
    Drawable* MetalLayer::NextDrawable()
    {
        TextureDescriptor d;
        d.pixelFormat = m_PixelFormat;
        d.width = m_Width;
        d.height = m_Height;
        Texture* texture = Send(m_Device, &Device::NewTextureWithDescriptor, &d);
        if (texture == nullptr)
            return nullptr;
        Drawable* drawable = new Drawable(this, texture);
        // The drawable has retained the texture, so the creation reference is given up here.
        Release(texture);
        return Autorelease(drawable);
    }

    Drawable::Drawable(MetalLayer* layer, Texture* texture) : m_Layer(Retain(layer)), m_Texture(Retain(texture))
    {
    }

    Drawable::~Drawable()
    {
        Release(m_Texture);
        Release(m_Layer);
    }

    // Counts on the layer once per drawable; a second call is reported and not counted. The
    // drawable's reference keeps the layer alive even if the application has let it go.
    void Drawable::Present()
    {
        if (m_Presented)
            return ReportValidationError("a drawable was presented twice");
        m_Presented = true;
        m_Layer->NotePresented();
    }
}
