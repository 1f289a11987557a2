// The software Metal device and the resources it makes: buffers, textures with CPU storage for
// every pixel format of the layer, samplers, depth-stencil and pipeline states copied from their
// descriptors, and libraries that find functions by name in their source text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Metal/MetalDescriptors.h"

namespace mtl
{
    class CommandQueue;

    // What a failed `new…` call hands back: `localizedDescription` and `localizedFailureReason`.
    class Error : public Object
    {
    public:
        Error(std::string description, std::string reason) : localizedDescription(std::move(description)), localizedFailureReason(std::move(reason)) {}
        std::string localizedDescription;
        std::string localizedFailureReason;
    };

    class Buffer : public Object
    {
    public:
        explicit Buffer(size_t length) : m_Bytes(length) {}
        void* GetContents() { return m_Bytes.data(); }
        size_t GetLength() const { return m_Bytes.size(); }
        void SetLabel(const std::string& label) { m_Label = label; }
        const std::string& GetLabel() const { return m_Label; }

    private:
        std::vector<uint8_t> m_Bytes;
        std::string m_Label;
    };

    class Texture : public Object
    {
    public:
        explicit Texture(const TextureDescriptor& d);
        uint32_t GetPixelFormat() const { return m_Desc.pixelFormat; }
        uint32_t GetWidth() const { return m_Desc.width; }
        uint32_t GetHeight() const { return m_Desc.height; }
        uint32_t GetDepth() const { return m_Desc.depth; }
        uint32_t GetMipmapLevelCount() const { return m_Desc.mipmapLevelCount; }
        uint32_t GetSampleCount() const { return m_Desc.sampleCount; }
        uint32_t GetTextureType() const { return m_Desc.textureType; }
        // Faces of a cube, else the array length.
        uint32_t GetSliceCount() const;
        uint32_t GetLevelWidth(uint32_t level) const;
        uint32_t GetLevelHeight(uint32_t level) const;
        uint32_t GetLevelDepth(uint32_t level) const;

        // `replaceRegion:mipmapLevel:slice:withBytes:bytesPerRow:bytesPerImage:`; out-of-range
        // regions, levels and slices are validation errors and write nothing. Compressed formats
        // take whole blocks; PVRTC (bytes per row 0) only whole levels.
        void ReplaceRegion(const Region& region, uint32_t level, uint32_t slice, const void* bytes, size_t bytesPerRow, size_t bytesPerImage);
        void ReplaceRegion(const Region& region, uint32_t level, const void* bytes, size_t bytesPerRow) { ReplaceRegion(region, level, 0, bytes, bytesPerRow, 0); }
        // `getBytes:bytesPerRow:fromRegion:mipmapLevel:` from slice 0.
        void GetBytes(void* bytes, size_t bytesPerRow, const Region& region, uint32_t level) const;
        void GetBytes(void* bytes, size_t bytesPerRow, size_t bytesPerImage, const Region& region, uint32_t level, uint32_t slice) const;
        void SetLabel(const std::string& label) { m_Label = label; }
        const std::string& GetLabel() const { return m_Label; }

        // The CPU storage of one level of one slice (depth images one after another), for the
        // layer's own load actions, resolves, blits and mip generation.
        uint8_t* LevelData(uint32_t level, uint32_t slice);
        const uint8_t* LevelData(uint32_t level, uint32_t slice) const;
        size_t LevelBytes(uint32_t level) const;
        // Fills one level of one slice with a colour, depth or stencil value converted to the format.
        void Fill(uint32_t level, uint32_t slice, const double value[4]);

    private:
        bool CheckRegion(const Region& region, uint32_t level, uint32_t slice, const char* call) const;

        TextureDescriptor m_Desc;
        std::vector<size_t> m_LevelOffsets;
        size_t m_SliceBytes = 0;
        std::vector<uint8_t> m_Bytes;
        std::string m_Label;
    };

    class SamplerState : public Object
    {
    public:
        explicit SamplerState(const SamplerDescriptor& d);
        uint32_t minFilter, magFilter, mipFilter, maxAnisotropy, sAddressMode, tAddressMode, rAddressMode;
        std::string label;
    };

    struct StencilValues
    {
        bool present = false;
        uint32_t compare = 7, stencilFailure = 0, depthFailure = 0, depthStencilPass = 0, readMask = 0, writeMask = 0;
    };

    class DepthStencilState : public Object
    {
    public:
        explicit DepthStencilState(const DepthStencilDescriptor& d);
        uint32_t depthCompareFunction;
        bool depthWriteEnabled;
        StencilValues front, back;
        std::string label;
    };

    class Function : public Object
    {
    public:
        explicit Function(std::string name) : m_Name(std::move(name)) {}
        const std::string& GetName() const { return m_Name; }

    private:
        std::string m_Name;
    };

    class Library : public Object
    {
    public:
        explicit Library(std::string source) : m_Source(std::move(source)) {}
        // A new function (one reference) when the source declares a function of that name;
        // null otherwise, as a library compiled without it would answer.
        Function* NewFunctionWithName(const char* name);
        const std::string& GetSource() const { return m_Source; }

    private:
        std::string m_Source;
    };

    struct PipelineAttribute
    {
        uint32_t format = 0, offset = 0, bufferIndex = 0;
        bool present = false;
    };
    struct PipelineLayout
    {
        uint32_t stride = 0, stepFunction = 1, stepRate = 1;
        bool present = false;
    };
    struct PipelineColorAttachment
    {
        uint32_t pixelFormat = 0;
        bool blendingEnabled = false;
        uint32_t rgbBlendOperation = 0, alphaBlendOperation = 0;
        uint32_t sourceRGBBlendFactor = 1, sourceAlphaBlendFactor = 1, destinationRGBBlendFactor = 0, destinationAlphaBlendFactor = 0;
        uint32_t writeMask = 15;
    };

    class RenderPipelineState : public Object
    {
    public:
        explicit RenderPipelineState(const RenderPipelineDescriptor& d);
        ~RenderPipelineState() override;
        PipelineColorAttachment colorAttachments[kMaxColorAttachments];
        uint32_t depthAttachmentPixelFormat, stencilAttachmentPixelFormat, sampleCount;
        Function* vertexFunction = nullptr;
        Function* fragmentFunction = nullptr;
        PipelineAttribute attributes[kMaxVertexAttributes];
        PipelineLayout layouts[kMaxBufferArguments];
        std::string label;
    };

    // What a device has made since it was created, for tests and statistics.
    struct DeviceCounts
    {
        int32_t buffers = 0, textures = 0, samplers = 0, depthStencilStates = 0, pipelines = 0, libraries = 0;
    };

    class Device : public Object
    {
    public:
        explicit Device(std::string name) : m_Name(std::move(name)) {}
        const std::string& GetName() const { return m_Name; }

        // Every `new…` answers a new object with one reference, or null.
        Buffer* NewBufferWithBytes(const void* bytes, size_t length, uint32_t options);
        Buffer* NewBufferWithLength(size_t length, uint32_t options);
        // Null for an unknown pixel format, a zero size or a level count the size cannot hold.
        Texture* NewTextureWithDescriptor(const TextureDescriptor* d);
        SamplerState* NewSamplerStateWithDescriptor(const SamplerDescriptor* d);
        DepthStencilState* NewDepthStencilStateWithDescriptor(const DepthStencilDescriptor* d);
        // Fails without a vertex function or with an attribute of invalid format; *error then
        // receives an autoreleased error.
        RenderPipelineState* NewRenderPipelineStateWithDescriptor(const RenderPipelineDescriptor* d, Error** error);
        // No shading-language compiler: the source is checked for balanced brackets and "#error"
        // lines, which fail the way a compile error does.
        Library* NewLibraryWithSource(const std::string& source, const void* options, Error** error);
        CommandQueue* NewCommandQueue();
        const DeviceCounts& GetCounts() const { return m_Counts; }

    private:
        std::string m_Name;
        DeviceCounts m_Counts;
    };

    // The system's default device (one reference): the software device.
    Device* CreateSystemDefaultDevice();
}
