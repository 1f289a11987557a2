// What a compute kernel reads and writes, as the device reports it for a compute program and as its
// caller hands it back for a dispatch. Names are interned shader property names; locations, units
// and bindings are the API's own numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// One uniform value: a scalar, vector or matrix (rows x columns, each 1 to 4), possibly an array.
// Base types are the value parameters' (0 float, 1 int, 2 unsigned).
struct ComputeKernelValue
{
    int32_t nameID = -1;
    // Uniform location, or byte offset inside the constant buffer that holds it.
    int32_t location = -1;
    int32_t baseType = 0;
    int32_t rowCount = 1;
    int32_t columnCount = 1;
    int32_t arraySize = 1;
};

struct ComputeKernelConstantBuffer
{
    int32_t nameID = -1;
    int32_t size = 0;
    int32_t binding = -1;
    std::vector<ComputeKernelValue> values;
};

struct ComputeKernelTexture
{
    int32_t nameID = -1;
    int32_t unit = -1;
    // 2 2D, 3 3D, 4 cube.
    int32_t dimension = 2;
};

struct ComputeKernelBuffer
{
    int32_t nameID = -1;
    int32_t binding = -1;
    // The atomic counter the kernel keeps beside the buffer; -1 and 0 when none.
    int32_t counterBinding = -1;
    int32_t counterOffset = 0;
};

struct ComputeKernelImage
{
    int32_t nameID = -1;
    int32_t unit = -1;
};

// A kernel's interface. With merge set, the lists already name what the kernel uses: entries the
// program has take its locations and bindings, the others are removed. Without it, the lists are
// filled from the program.
struct ComputeKernelResources
{
    std::vector<ComputeKernelValue> uniforms;
    std::vector<ComputeKernelConstantBuffer> constantBuffers;
    std::vector<ComputeKernelTexture> textures;
    std::vector<ComputeKernelBuffer> buffers;
    std::vector<ComputeKernelImage> images;
    bool merge = false;
};

// One uniform value set on a compute program: byteSize bytes of 32-bit elements.
struct ComputeUniformValues
{
    ComputeKernelValue param;
    int32_t byteSize = 0;
    const void* data = nullptr;
};

struct ComputeTextureBinding
{
    TextureID texture = 0;
    int32_t dimension = 2;
    int32_t unit = 0;
    // 0 point clamp, 1 bilinear clamp, 2 point repeat, 3 bilinear repeat, 4 the texture's own.
    int32_t samplerKind = 4;
};

// A buffer the kernel only reads.
struct ComputeBufferBinding
{
    ComputeBufferID buffer = 0;
    int32_t binding = 0;
};

// What the kernel writes: a negative binding is an image unit (its low 31 bits) for the texture;
// otherwise the storage-buffer binding of the buffer, with its atomic counter when it has one.
struct ComputeRandomWriteBinding
{
    int32_t binding = 0;
    TextureID texture = 0;
    ComputeBufferID buffer = 0;
    int32_t counterBinding = -1;
    int32_t counterOffset = 0;
    bool resetCounter = false;
};

struct ComputeResourceBindings
{
    std::vector<ComputeTextureBinding> textures;
    std::vector<ComputeBufferBinding> buffers;
    std::vector<ComputeRandomWriteBinding> randomWrites;
};

// An image-unit binding value for ComputeRandomWriteBinding::binding.
inline int32_t MakeComputeImageBinding(int32_t unit)
{
    return int32_t(uint32_t(unit) | 0x80000000u);
}
