// The Metal descriptor classes looked up by name once in the framework bundle, and the final-blit
// program that copies an off-screen back buffer into the display's colour target.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace mtl
{
    class Class;
    class Device;
    class Buffer;
    class Function;
    class Library;
    class RenderPipelineState;
    class VertexDescriptor;
}

enum MetalClassIndex
{
    kMTLDepthStencilDescriptor,
    kMTLStencilDescriptor,
    kMTLRenderPipelineDescriptor,
    kMTLRenderPipelineColorAttachmentDescriptor,
    kMTLRenderPassDescriptor,
    kMTLRenderPassAttachmentDescriptor,
    kMTLRenderPassColorAttachmentDescriptor,
    kMTLRenderPassDepthAttachmentDescriptor,
    kMTLRenderPassStencilAttachmentDescriptor,
    kMTLSamplerDescriptor,
    kMTLVertexDescriptor,
    kMTLVertexAttributeDescriptor,
    kMTLVertexBufferLayoutDescriptor,
    kMTLTextureDescriptor,
    kMetalClassCount,
};

// Fills the table from the shell's bundle; a class the bundle lacks stays null.
void LoadMetalClasses();
const mtl::Class* GetMetalClass(int32_t index);
const char* GetMetalClassName(int32_t index);

struct BlitProgramMetal
{
    mtl::Function* vertexFunction = nullptr;
    mtl::Function* fragmentFunction = nullptr;
    mtl::Buffer* vertexBuffer = nullptr;
    mtl::Buffer* indexBuffer = nullptr;
    mtl::RenderPipelineState* pipelineState = nullptr;
    mtl::VertexDescriptor* vertexDescriptor = nullptr;
    RenderSurfaceBase* lastDestination = nullptr;

    BlitProgramMetal() = default;
    ~BlitProgramMetal();
    BlitProgramMetal(const BlitProgramMetal&) = delete;
    BlitProgramMetal& operator=(const BlitProgramMetal&) = delete;
};

// The blit library's source text.
const char* GetBlitProgramSourceMetal();
bool PrepareBlitMetal(BlitProgramMetal& blit, mtl::Device* device, RenderSurfaceBase* destination);
void BlitTextureMetal(BlitProgramMetal& blit, mtl::Device* device, TextureID source);
