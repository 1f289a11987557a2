// Descriptor objects and the framework bundle's class table.
#include "Platform/Metal/MetalDescriptors.h"

#include <cstring>

#include "Platform/Metal/MetalDevice.h"

namespace mtl
{
    // Gives up the strong references descriptors hold and answers descriptor classes by name.
    // Setters go through Assign, so an object field has one way in, and the destructors hand each
    // such field to Release. Indexed setters test the index first and report a validation error,
    // leaving the descriptor unchanged when it is out of range. ClassNamed searches a constant
    // table that pairs each class name with a Make instantiation, which is how a caller holding
    // only a name gets an object of the right type.
    DepthStencilDescriptor::~DepthStencilDescriptor()
    {
        Release(frontFaceStencil);
        Release(backFaceStencil);
    }

    VertexDescriptor::~VertexDescriptor()
    {
        // Slots that were never set are still null when they reach Release, here and in the other
        // destructors.
        for (VertexAttributeDescriptor* a : attributes)
            Release(a);
        for (VertexBufferLayoutDescriptor* l : layouts)
            Release(l);
    }

    VertexDescriptor* VertexDescriptor::Create()
    {
        return Autorelease(new VertexDescriptor());
    }

    void VertexDescriptor::SetAttribute(uint32_t index, VertexAttributeDescriptor* d)
    {
        // The array has 31 slots, so 0 to 30 pass and 31 is reported. The test has to come before
        // Assign, which is given a reference to the slot itself.
        if (index >= kMaxVertexAttributes)
            return ReportValidationError("vertex attribute index " + std::to_string(index) + " is out of range");
        Assign(attributes[index], d);
    }

    void VertexDescriptor::SetLayout(uint32_t index, VertexBufferLayoutDescriptor* d)
    {
        if (index >= kMaxBufferArguments)
            return ReportValidationError("vertex layout index " + std::to_string(index) + " is out of range");
        Assign(layouts[index], d);
    }

    RenderPipelineDescriptor::~RenderPipelineDescriptor()
    {
        for (RenderPipelineColorAttachmentDescriptor* c : colorAttachments)
            Release(c);
        Release(vertexFunction);
        Release(fragmentFunction);
        Release(vertexDescriptor);
    }

    void RenderPipelineDescriptor::SetColorAttachment(uint32_t index, RenderPipelineColorAttachmentDescriptor* d)
    {
        if (index >= kMaxColorAttachments)
            return ReportValidationError("pipeline colour attachment index " + std::to_string(index) + " is out of range");
        Assign(colorAttachments[index], d);
    }

    void RenderPipelineDescriptor::SetVertexFunction(Function* f)
    {
        Assign(vertexFunction, f);
    }

    void RenderPipelineDescriptor::SetFragmentFunction(Function* f)
    {
        Assign(fragmentFunction, f);
    }

    RenderPassAttachmentDescriptor::~RenderPassAttachmentDescriptor()
    {
        Release(texture);
        Release(resolveTexture);
    }

    void RenderPassAttachmentDescriptor::SetTexture(Texture* t)
    {
        Assign(texture, t);
    }

    void RenderPassAttachmentDescriptor::SetResolveTexture(Texture* t)
    {
        Assign(resolveTexture, t);
    }

    RenderPassDescriptor::~RenderPassDescriptor()
    {
        for (RenderPassColorAttachmentDescriptor* c : colorAttachments)
            Release(c);
        Release(depthAttachment);
        Release(stencilAttachment);
    }

    void RenderPassDescriptor::SetColorAttachment(uint32_t index, RenderPassColorAttachmentDescriptor* d)
    {
        if (index >= kMaxColorAttachments)
            return ReportValidationError("pass colour attachment index " + std::to_string(index) + " is out of range");
        Assign(colorAttachments[index], d);
    }

    // Copies field by field, so a field added to the class has to be added here too, or copies
    // will silently carry its default.
    TextureDescriptor* TextureDescriptor::Copy() const
    {
        TextureDescriptor* copy = new TextureDescriptor();
        // The copy comes from plain new and not from the class table, so its class is carried over
        // by hand.
        copy->SetClass(GetClass());
        copy->textureType = textureType;
        copy->pixelFormat = pixelFormat;
        copy->width = width;
        copy->height = height;
        copy->depth = depth;
        copy->mipmapLevelCount = mipmapLevelCount;
        copy->sampleCount = sampleCount;
        copy->arrayLength = arrayLength;
        return copy;
    }

    namespace
    {
        // Gives each descriptor type a plain function with one common signature, so that its
        // address can sit in the table below.
        template<class T> Object* Make()
        {
            return new T();
        }

        // The table lives as long as the program, so a Class pointer handed out by ClassNamed
        // stays valid and is the same for every lookup of that name.
        const Class kClasses[] = {
            Class("MTLDepthStencilDescriptor", &Make<DepthStencilDescriptor>),
            Class("MTLStencilDescriptor", &Make<StencilDescriptor>),
            Class("MTLRenderPipelineDescriptor", &Make<RenderPipelineDescriptor>),
            Class("MTLRenderPipelineColorAttachmentDescriptor", &Make<RenderPipelineColorAttachmentDescriptor>),
            Class("MTLRenderPassDescriptor", &Make<RenderPassDescriptor>),
            Class("MTLRenderPassAttachmentDescriptor", &Make<RenderPassAttachmentDescriptor>),
            Class("MTLRenderPassColorAttachmentDescriptor", &Make<RenderPassColorAttachmentDescriptor>),
            Class("MTLRenderPassDepthAttachmentDescriptor", &Make<RenderPassDepthAttachmentDescriptor>),
            Class("MTLRenderPassStencilAttachmentDescriptor", &Make<RenderPassStencilAttachmentDescriptor>),
            Class("MTLSamplerDescriptor", &Make<SamplerDescriptor>),
            Class("MTLVertexDescriptor", &Make<VertexDescriptor>),
            Class("MTLVertexAttributeDescriptor", &Make<VertexAttributeDescriptor>),
            Class("MTLVertexBufferLayoutDescriptor", &Make<VertexBufferLayoutDescriptor>),
            Class("MTLTextureDescriptor", &Make<TextureDescriptor>),
        };
    }

    const Class* Bundle::ClassNamed(const char* name) const
    {
        // The null test must come first: comparing a std::string with a null pointer is undefined.
        if (name == nullptr || m_Hidden == name)
            return nullptr;
        for (const Class& cls : kClasses)
        {
            // Compares the characters and not the pointers, so a name built at run time is found
            // too. Case matters.
            if (std::strcmp(cls.GetName(), name) == 0)
                return &cls;
        }
        return nullptr;
    }

    Bundle* LoadFrameworkBundle()
    {
        return new Bundle();
    }
}
