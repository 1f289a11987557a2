// Our node-graph texture kit: renders textures from linked graph data and links packed graph
// packages. Every call answers 0 for success or one of the non-zero codes below.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ProceduralKit
{
    enum Result : uint32_t
    {
        kOK = 0,
        kErrorArgument = 1,
        kErrorData = 2,      // a description or linked data failed its checks
        kErrorMemory = 3,    // an allocation failed, or the computation needs more than the budget
        kErrorNotFound = 4,  // no such input index or output identifier
        kErrorVersion = 5,
        kErrorState = 6,
        kErrorCycle = 7,
        kErrorType = 8,      // a pushed value does not match the input's kit type
        kErrorValue = 9,     // a non-finite value or an output size out of range
    };

    // The only pixel format the kit writes: 8-bit RGBA, bottom row first, level after level.
    const uint8_t kFormatRGBA8 = 1;

    // One rendered output. Its pixels come from the context's allocation callback and belong to
    // the receiver from the output callback on.
    struct GeneratedTexture
    {
        void* pixels = nullptr;
        uint16_t width = 0;
        uint16_t height = 0;
        uint8_t format[2] = { kFormatRGBA8, 0 };
        uint8_t mipCount = 0; // 0: the full chain
    };
    static_assert(sizeof(GeneratedTexture) == sizeof(void*) + 8, "pointer, two sizes, four bytes");

    // Per-core use and the memory budget of a handle.
    struct HardwareResources
    {
        uint32_t reserved0 = 0;
        uint8_t cores[32] = {}; // kCoreUse or kCoreIdle
        uint8_t reserved1[32] = {};
        uint32_t memoryBudget = 0; // bytes, 0 no limit
        uint8_t reserved2[16] = {};
    };
    static_assert(sizeof(HardwareResources) == 88 && offsetof(HardwareResources, memoryBudget) == 68, "record layout");
    const uint8_t kCoreUse = 9;
    const uint8_t kCoreIdle = 1;

    // An image pushed to an image input; the input-image callback fills its pixels when the
    // computation needs them. Pixels are 8-bit RGBA, bottom row first.
    struct InputImageDesc
    {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t rowBytes = 0;
        uint32_t format = kFormatRGBA8;
        void* pixels = nullptr;
        void* user = nullptr;
    };
    static_assert(sizeof(InputImageDesc) == 16 + 2 * sizeof(void*), "four words and two pointers");

    struct InputDesc
    {
        uint32_t identifier = 0;
        int32_t type = 0;
        const char* name = nullptr;
        const char* prototype = nullptr;
    };

    struct RenderContext;
    struct Handle;

    struct RenderCallbacks
    {
        void* (*allocate)(size_t size, size_t alignment, void* user) = nullptr;
        void (*release)(void* memory, void* user) = nullptr;
        void (*output)(Handle* handle, uint32_t outputId, const GeneratedTexture& texture, void* user) = nullptr;
        void (*inputImage)(Handle* handle, uint32_t inputIndex, InputImageDesc* image, void* user) = nullptr;
        // Optional: one line per computation and per refused call.
        void (*log)(const char* line, void* user) = nullptr;
        void* user = nullptr;
    };

    // Push flags.
    const uint32_t kPushValue = 0;
    const uint32_t kPushHint = 0x800;
    const uint32_t kPushOutputs = 2;
    const uint32_t kPushOutputsHint = 0x802;

    uint32_t CreateContext(RenderContext** out, const RenderCallbacks& callbacks);
    void ReleaseContext(RenderContext* context);

    uint32_t CreateHandle(Handle** out, RenderContext* context, const void* linkedData, size_t size);
    uint32_t ReleaseHandle(Handle* handle);
    // Value: floats for float types, 32-bit integers for integer types, an InputImageDesc* (kept,
    // not copied) for images; null with kPushHint.
    uint32_t PushInput(Handle* handle, uint32_t flags, uint32_t index, int32_t type, const void* value);
    uint32_t PushOutputs(Handle* handle, uint32_t flags, const uint32_t* ids, uint32_t count);
    // Renders the pushed outputs on the calling thread (rows split across the handle's cores) and
    // hands each one to the output callback before returning.
    uint32_t Start(Handle* handle, uint32_t flags);
    uint32_t EndComputation(Handle* handle);
    uint32_t SwitchHardwareResources(Handle* handle, uint32_t flags, const HardwareResources* resources);
    uint32_t GetInputDesc(Handle* handle, uint32_t index, InputDesc* out);

    // Linker.
    struct LinkerContext;
    struct LinkerHandle;

    const uint32_t kLinkerTarget = 27;
    const uint32_t kCallbackCollision = 4;
    enum CollisionKind : uint32_t { kCollisionOutput = 0, kCollisionInput = 1 };
    typedef void (*CollisionCallback)(uint32_t kind, uint32_t oldId, uint32_t newId, void* user);

    enum SelectMode : uint32_t { kSelectOne = 1, kSelectNone = 2 };

    // Channel description of a shuffled output, in the receiver's byte order.
    struct ShuffleEntry
    {
        uint32_t source = 0;
        uint32_t channel = 0;
        float low = 0.0f;
        float high = 1.0f;
    };
    struct ShuffleDesc
    {
        ShuffleEntry channels[4];
        uint32_t useRanges = 0;
    };
    const uint32_t kShuffleDescVersion = 2;

    uint32_t CreateLinkerContext(LinkerContext** out, uint32_t formatVersion, uint32_t target);
    void ReleaseLinkerContext(LinkerContext* context);
    uint32_t SetLinkerCallback(LinkerContext* context, uint32_t kind, CollisionCallback callback, void* user);
    uint32_t CreateLinkerHandle(LinkerHandle** out, LinkerContext* context);
    void ReleaseLinkerHandle(LinkerHandle* handle);
    uint32_t PushAssemblyMemory(LinkerHandle* handle, const void* bytes, size_t size);
    uint32_t SelectOutputs(LinkerHandle* handle, uint32_t mode, uint32_t id);
    uint32_t ShuffleOutput(LinkerHandle* handle, uint32_t* outId, uint32_t formatCode, int32_t mipmaps, uint32_t descVersion, const ShuffleDesc* desc);
    uint32_t SetConstantInput(LinkerHandle* handle, uint32_t id, const int32_t values[4]);
    // The bytes belong to the handle until it is released or links again.
    uint32_t Link(LinkerHandle* handle, const void** outBytes, size_t* outSize);
}
