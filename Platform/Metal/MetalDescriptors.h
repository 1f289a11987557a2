// The 14 descriptor classes the framework bundle answers by name, and the bundle itself. Descriptor
// fields are what the real classes' properties hold; object fields are strong references.
#pragma once

#include <string>

#include "Platform/Metal/MetalObject.h"
#include "Platform/Metal/MetalTypes.h"

namespace mtl
{
    // Mutable records that a caller fills in and the device reads when it creates a texture or
    // state object. Plain values are public fields written directly, while object fields have
    // setters that keep the reference through Assign. The fixed arrays are sparse: a null slot
    // means nothing was set at that index. Samplers, textures, depth-stencil states and pipelines
    // copy the values they need at creation, so changing or releasing a descriptor afterwards does
    // not affect them.
    class Texture;
    class Function;

    // These size the arrays below and are also the bounds the setters test. kMaxBufferArguments
    // limits an attribute's bufferIndex as well, when a pipeline is created.
    enum { kMaxColorAttachments = 8, kMaxVertexAttributes = 31, kMaxBufferArguments = 31 };

    // A face with no descriptor differs from a face with a default one: the state object marks
    // only the latter as present.
    class StencilDescriptor : public Object
    {
    public:
        uint32_t stencilCompareFunction = 7;
        uint32_t stencilFailureOperation = 0;
        uint32_t depthFailureOperation = 0;
        uint32_t depthStencilPassOperation = 0;
        uint32_t readMask = 0xFFFFFFFF;
        uint32_t writeMask = 0xFFFFFFFF;
    };

    class DepthStencilDescriptor : public Object
    {
    public:
        ~DepthStencilDescriptor() override;
        // Use the setter and never store to the field directly. The destructor releases whatever
        // the field holds, so a raw store would give up a reference nobody took.
        void SetFrontFaceStencil(StencilDescriptor* d) { Assign(frontFaceStencil, d); }
        void SetBackFaceStencil(StencilDescriptor* d) { Assign(backFaceStencil, d); }
        uint32_t depthCompareFunction = 7;
        bool depthWriteEnabled = false;
        StencilDescriptor* frontFaceStencil = nullptr;
        StencilDescriptor* backFaceStencil = nullptr;
        std::string label;
    };

    class RenderPipelineColorAttachmentDescriptor : public Object
    {
    public:
        uint32_t pixelFormat = 0;
        bool blendingEnabled = false;
        uint32_t rgbBlendOperation = 0;
        uint32_t alphaBlendOperation = 0;
        uint32_t sourceRGBBlendFactor = 1;
        uint32_t sourceAlphaBlendFactor = 1;
        uint32_t destinationRGBBlendFactor = 0;
        uint32_t destinationAlphaBlendFactor = 0;
        uint32_t writeMask = 15;
    };

    // bufferIndex selects a slot in VertexDescriptor::layouts. An attribute with bufferIndex 2
    // needs layouts[2] to be set, or pipeline creation fails.
    class VertexAttributeDescriptor : public Object
    {
    public:
        // Starts invalid, so an attribute whose format was never chosen makes pipeline creation
        // fail with a message.
        uint32_t format = kVertexFormatInvalid;
        uint32_t offset = 0;
        uint32_t bufferIndex = 0;
    };

    class VertexBufferLayoutDescriptor : public Object
    {
    public:
        uint32_t stride = 0;
        uint32_t stepFunction = kStepFunctionPerVertex;
        uint32_t stepRate = 1;
    };

    // Attributes and layouts are indexed separately and may have gaps. Several attributes can name
    // the same layout.
    class VertexDescriptor : public Object
    {
    public:
        ~VertexDescriptor() override;
        // The class method `vertexDescriptor`: an empty, autoreleased descriptor.
        static VertexDescriptor* Create();
        void SetAttribute(uint32_t index, VertexAttributeDescriptor* d);
        void SetLayout(uint32_t index, VertexBufferLayoutDescriptor* d);
        VertexAttributeDescriptor* attributes[kMaxVertexAttributes] = {};
        VertexBufferLayoutDescriptor* layouts[kMaxBufferArguments] = {};
    };

    // Only the vertex function is required at pipeline creation; a null fragment function is
    // accepted. The vertex descriptor is optional too, and without one the attribute checks are
    // skipped.
    class RenderPipelineDescriptor : public Object
    {
    public:
        ~RenderPipelineDescriptor() override;
        void SetColorAttachment(uint32_t index, RenderPipelineColorAttachmentDescriptor* d);
        void SetVertexFunction(Function* f);
        void SetFragmentFunction(Function* f);
        void SetVertexDescriptor(VertexDescriptor* d) { Assign(vertexDescriptor, d); }
        RenderPipelineColorAttachmentDescriptor* colorAttachments[kMaxColorAttachments] = {};
        uint32_t depthAttachmentPixelFormat = 0;
        uint32_t stencilAttachmentPixelFormat = 0;
        uint32_t sampleCount = 1;
        Function* vertexFunction = nullptr;
        Function* fragmentFunction = nullptr;
        VertexDescriptor* vertexDescriptor = nullptr;
        std::string label;
    };

    // Common part of the colour, depth and stencil attachments. They add only plain values, so
    // this destructor releases everything they own.
    class RenderPassAttachmentDescriptor : public Object
    {
    public:
        ~RenderPassAttachmentDescriptor() override;
        void SetTexture(Texture* t);
        void SetResolveTexture(Texture* t);
        Texture* texture = nullptr;
        Texture* resolveTexture = nullptr;
        uint32_t level = 0;
        uint32_t slice = 0;
        uint32_t loadAction = kLoadActionDontCare;
        uint32_t storeAction = kStoreActionDontCare;
    };

    class RenderPassColorAttachmentDescriptor : public RenderPassAttachmentDescriptor
    {
    public:
        ClearColor clearColor;
    };

    class RenderPassDepthAttachmentDescriptor : public RenderPassAttachmentDescriptor
    {
    public:
        double clearDepth = 1.0;
    };

    class RenderPassStencilAttachmentDescriptor : public RenderPassAttachmentDescriptor
    {
    public:
        uint32_t clearStencil = 0;
    };

    // Holds one reference to each attachment descriptor, and each of those holds its own textures.
    // Releasing the last reference to the pass therefore lets go of the whole chain.
    class RenderPassDescriptor : public Object
    {
    public:
        ~RenderPassDescriptor() override;
        void SetColorAttachment(uint32_t index, RenderPassColorAttachmentDescriptor* d);
        void SetDepthAttachment(RenderPassDepthAttachmentDescriptor* d) { Assign(depthAttachment, d); }
        void SetStencilAttachment(RenderPassStencilAttachmentDescriptor* d) { Assign(stencilAttachment, d); }
        RenderPassColorAttachmentDescriptor* colorAttachments[kMaxColorAttachments] = {};
        RenderPassDepthAttachmentDescriptor* depthAttachment = nullptr;
        RenderPassStencilAttachmentDescriptor* stencilAttachment = nullptr;
    };

    class SamplerDescriptor : public Object
    {
    public:
        uint32_t minFilter = 0;
        uint32_t magFilter = 0;
        uint32_t mipFilter = 0;
        uint32_t maxAnisotropy = 1;
        uint32_t sAddressMode = 0;
        uint32_t tAddressMode = 0;
        uint32_t rAddressMode = 0;
        std::string label;
    };

    // The defaults describe a 1 x 1 single-level 2D texture. The fields depend on each other and
    // are checked together only at creation: a depth other than 1 needs the 3D type, and a cube
    // needs equal width and height.
    class TextureDescriptor : public Object
    {
    public:
        // `copy`: a new descriptor with the same values (one reference).
        TextureDescriptor* Copy() const;
        uint32_t textureType = kTextureType2D;
        uint32_t pixelFormat = kPixelFormatRGBA8Unorm;
        uint32_t width = 1;
        uint32_t height = 1;
        uint32_t depth = 1;
        // Limited by the largest edge: 256 allows up to 9 levels, from 256 down to 1. Zero is
        // refused.
        uint32_t mipmapLevelCount = 1;
        // Must be 1, 2, 4 or 8, and anything above 1 goes with the 2D multisample type only.
        uint32_t sampleCount = 1;
        // For a cube this counts whole cubes, each of which takes six slices.
        uint32_t arrayLength = 1;
    };

    // The loaded framework: answers the class objects by name.
    class Bundle : public Object
    {
    public:
        // Null for a name the framework lacks (and for a name hidden with HideClass).
        const Class* ClassNamed(const char* name) const;
        // Test control: makes the bundle answer null for that class.
        void HideClass(const char* name) { m_Hidden = name; }

    private:
        // Holds one name, so hiding a second class makes the first one visible again. It is a
        // copy, so the caller's text need not outlive the call.
        std::string m_Hidden;
    };
    // A new bundle (one reference).
    Bundle* LoadFrameworkBundle();
}
