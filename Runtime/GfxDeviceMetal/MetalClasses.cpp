// The class table and the final-blit program.
#include "Runtime/GfxDeviceMetal/MetalClasses.h"

#include "Platform/Metal/MetalCommands.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDeviceMetal/GfxDeviceMetal.h"
#include "Runtime/GfxDeviceMetal/MetalMainDisplay.h"

namespace
{
    // The position in this list is the index passed to GetMetalClass, so the order must match the
    // kMTL constants.
    const char* const kClassNames[kMetalClassCount] = {
        "MTLDepthStencilDescriptor", "MTLStencilDescriptor", "MTLRenderPipelineDescriptor",
        "MTLRenderPipelineColorAttachmentDescriptor", "MTLRenderPassDescriptor", "MTLRenderPassAttachmentDescriptor",
        "MTLRenderPassColorAttachmentDescriptor", "MTLRenderPassDepthAttachmentDescriptor",
        "MTLRenderPassStencilAttachmentDescriptor", "MTLSamplerDescriptor", "MTLVertexDescriptor",
        "MTLVertexAttributeDescriptor", "MTLVertexBufferLayoutDescriptor", "MTLTextureDescriptor",
    };
    // Parallel to kClassNames. Every slot is null until LoadMetalClasses has run.
    const mtl::Class* s_Classes[kMetalClassCount] = {};

    // Position comes in xy and the texture coordinate in zw of a single attribute. The names vprog
    // and fshader, attribute 0 and texture 0 are relied on by PrepareBlitMetal and
    // BlitTextureMetal and must change together with them.
    const char kBlitSource[] =
        "#include <metal_stdlib>\n"
        "using namespace metal;\n"
        "struct AppData { float4 in_pos [[attribute(0)]]; };\n"
        "struct VProgOutput { float4 out_pos [[position]]; float2 texcoord; };\n"
        "struct FShaderOutput { half4 frag_data [[color(0)]]; };\n"
        "vertex VProgOutput vprog(AppData input [[stage_in]])\n"
        "{\n"
        "    VProgOutput out = { float4(input.in_pos.x, input.in_pos.y, 0, 1), input.in_pos.zw };\n"
        "    return out;\n"
        "}\n"
        "constexpr sampler blit_tex_sampler(address::clamp_to_edge, filter::linear);\n"
        "fragment FShaderOutput fshader(VProgOutput input [[stage_in]], texture2d<half> tex [[texture(0)]])\n"
        "{\n"
        "    FShaderOutput out = { tex.sample(blit_tex_sampler, input.texcoord) };\n"
        "    return out;\n"
        "}\n";

    // (x, y, u, v): texture coordinate (0, 0) at the destination's top-left corner.
    const float kQuad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, -1, 1, 1, 1, 1, 1, 0};
    // Two triangles that share the diagonal: top-left, bottom-left, bottom-right, then
    // bottom-right, top-right, top-left.
    const uint16_t kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

    mtl::Texture* SurfaceTexture(RenderSurfaceBase* surface)
    {
        return surface != nullptr ? static_cast<RenderSurfaceMetal*>(surface)->texture : nullptr;
    }
}

// Has to run before descriptors are created, since they take their class from this table.
void LoadMetalClasses()
{
    mtl::Bundle* bundle = GetMetalBundle();
    for (int32_t i = 0; i < kMetalClassCount; ++i)
        s_Classes[i] = mtl::Send(bundle, &mtl::Bundle::ClassNamed, kClassNames[i]);
}

const mtl::Class* GetMetalClass(int32_t index)
{
    return index >= 0 && index < kMetalClassCount ? s_Classes[index] : nullptr;
}

const char* GetMetalClassName(int32_t index)
{
    return index >= 0 && index < kMetalClassCount ? kClassNames[index] : nullptr;
}

const char* GetBlitProgramSourceMetal()
{
    return kBlitSource;
}

// The last destination is a borrowed pointer and is not released here.
BlitProgramMetal::~BlitProgramMetal()
{
    mtl::Release(vertexFunction);
    mtl::Release(fragmentFunction);
    mtl::Release(vertexBuffer);
    mtl::Release(indexBuffer);
    mtl::Release(pipelineState);
    mtl::Release(vertexDescriptor);
}

// Builds the shaders, buffers and vertex layout once, then a pipeline for the destination's pixel
// format. It also records the destination that BlitTextureMetal draws to, so it must be called
// before that function. False means that the vertex function could not be obtained.
bool PrepareBlitMetal(BlitProgramMetal& blit, mtl::Device* device, RenderSurfaceBase* destination)
{
    // The vertex function doubles as the mark that setup is done. If compiling fails it stays null
    // and the next call tries again, which is why the older objects are released before being
    // replaced.
    if (blit.vertexFunction == nullptr)
    {
        mtl::Library* library = CompileMetalLibrary(kBlitSource);
        blit.vertexFunction = mtl::Send(library, &mtl::Library::NewFunctionWithName, "vprog");
        mtl::Release(blit.fragmentFunction);
        blit.fragmentFunction = mtl::Send(library, &mtl::Library::NewFunctionWithName, "fshader");
        mtl::Release(library);
        if (blit.vertexFunction == nullptr)
            return false;
        mtl::Release(blit.vertexBuffer);
        mtl::Release(blit.indexBuffer);
        blit.vertexBuffer = CreateBufferMetal(kQuad, sizeof kQuad);
        blit.indexBuffer = CreateBufferMetal(kQuadIndices, sizeof kQuadIndices);
        mtl::Release(blit.vertexDescriptor);
        // Retained because the destructor releases it.
        blit.vertexDescriptor = mtl::Retain(mtl::VertexDescriptor::Create());
        mtl::VertexAttributeDescriptor* attribute = mtl::New<mtl::VertexAttributeDescriptor>(GetMetalClass(kMTLVertexAttributeDescriptor));
        if (attribute != nullptr)
        {
            attribute->format = mtl::kVertexFormatFloat4;
            attribute->offset = 0;
            attribute->bufferIndex = 0;
            blit.vertexDescriptor->SetAttribute(0, attribute);
            mtl::Release(attribute);
        }
        mtl::VertexBufferLayoutDescriptor* layout = mtl::New<mtl::VertexBufferLayoutDescriptor>(GetMetalClass(kMTLVertexBufferLayoutDescriptor));
        if (layout != nullptr)
        {
            // Four floats of 4 bytes make one vertex, so the 64 bytes of kQuad hold 4 vertices.
            layout->stride = 16;
            layout->stepFunction = mtl::kStepFunctionPerVertex;
            layout->stepRate = 1;
            blit.vertexDescriptor->SetLayout(0, layout);
            mtl::Release(layout);
        }
    }

    mtl::Texture* target = SurfaceTexture(destination);
    mtl::Texture* previous = SurfaceTexture(blit.lastDestination);
    // The pipeline depends on the destination only through its pixel format, so it is reused while
    // that stays the same. The destination is still updated, since the next blit draws into it.
    if (previous != nullptr && target != nullptr && previous->GetPixelFormat() == target->GetPixelFormat())
    {
        blit.lastDestination = destination;
        return true;
    }

    mtl::RenderPipelineDescriptor* desc = mtl::New<mtl::RenderPipelineDescriptor>(GetMetalClass(kMTLRenderPipelineDescriptor));
    if (desc != nullptr)
    {
        // The blit pass has a colour attachment and no depth or stencil, and the pipeline has to
        // agree with the pass it is used in.
        desc->stencilAttachmentPixelFormat = 0;
        desc->depthAttachmentPixelFormat = 0;
        desc->sampleCount = 1;
        if (mtl::RenderPipelineColorAttachmentDescriptor* color = mtl::New<mtl::RenderPipelineColorAttachmentDescriptor>(GetMetalClass(kMTLRenderPipelineColorAttachmentDescriptor)))
        {
            color->pixelFormat = mtl::Send(target, &mtl::Texture::GetPixelFormat);
            color->blendingEnabled = false;
            desc->SetColorAttachment(0, color);
            mtl::Release(color);
        }
        desc->SetVertexFunction(blit.vertexFunction);
        desc->SetFragmentFunction(blit.fragmentFunction);
        desc->SetVertexDescriptor(blit.vertexDescriptor);
        desc->label = "Final Blit";
        mtl::Error* error = nullptr;
        mtl::RenderPipelineState* pipeline = mtl::Send(device, &mtl::Device::NewRenderPipelineStateWithDescriptor, desc, &error);
        // A pipeline error is printed to the console and does not change the return value.
        if (error != nullptr)
            PrintConsole("Metal: Error creating pipeline state: %s\n%s\n", error->localizedDescription.c_str(), error->localizedFailureReason.c_str());
        mtl::Release(blit.pipelineState);
        blit.pipelineState = pipeline;
        mtl::Release(desc);
    }
    blit.lastDestination = destination;
    return true;
}

// Draws the source texture over the whole of the last prepared destination, in a render pass of
// its own on the current command buffer.
void BlitTextureMetal(BlitProgramMetal& blit, mtl::Device*, TextureID source)
{
    MetalState& state = GetMetalState();
    // Metal allows one open encoder per command buffer at a time, so the current pass is closed
    // before the blit's encoder is made.
    if (state.encoder != nullptr)
    {
        state.encoder->EndEncoding();
        mtl::Release(state.encoder);
        state.encoder = nullptr;
        state.passState = 2;
    }
    mtl::RenderPassColorAttachmentDescriptor* color = mtl::New<mtl::RenderPassColorAttachmentDescriptor>(GetMetalClass(kMTLRenderPassColorAttachmentDescriptor));
    mtl::RenderPassDescriptor* pass = mtl::New<mtl::RenderPassDescriptor>(GetMetalClass(kMTLRenderPassDescriptor));
    if (color != nullptr && pass != nullptr)
    {
        color->SetTexture(SurfaceTexture(blit.lastDestination));
        // The quad covers the whole target, so its old contents need not be loaded.
        color->loadAction = mtl::kLoadActionDontCare;
        color->storeAction = mtl::kStoreActionStore;
        pass->SetColorAttachment(0, color);
        mtl::RenderCommandEncoder* encoder = mtl::Send(state.commandBuffer, &mtl::CommandBuffer::RenderCommandEncoderWithDescriptor, pass);
        mtl::Texture* texture = GetTextureObjectMetal(source);
        if (encoder != nullptr && texture != nullptr)
        {
            encoder->SetRenderPipelineState(blit.pipelineState);
            // Zero is Metal's no-culling mode, so the winding of the quad does not matter.
            encoder->SetCullMode(0);
            // Buffer index 0 matches the bufferIndex and layout slot set in PrepareBlitMetal.
            encoder->SetVertexBuffer(blit.vertexBuffer, 0, 0);
            encoder->SetFragmentTexture(texture, 0);
            encoder->DrawIndexedPrimitives(mtl::kPrimitiveTriangle, 6, mtl::kIndexTypeUInt16, blit.indexBuffer, 0);
        }
        // Outside the condition above, because an encoder must be ended even when the source has
        // no texture and nothing was drawn.
        mtl::Send(encoder, &mtl::RenderCommandEncoder::EndEncoding);
    }
    mtl::Release(color);
    mtl::Release(pass);
}
