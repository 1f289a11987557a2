// The threaded device's command stream: every command the client writes and the worker replays,
// each described once by a Transfer function that both sides run, the writer with GfxCommandWriter
// and the reader with GfxCommandReader. A command is its 32-bit id item followed by the items its
// Transfer names, in that order and with those sizes; items never straddle the ring's end, so the
// two sides must reserve exactly the same items.
//
// Items that hold pointers take the pointer's size: the stream never leaves the process, so a
// pointer field is one native pointer, and record sizes follow from sizeof(void*) (the static
// asserts below state the sizes for 32-bit pointers through kPointerSize).
#pragma once

#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Core/Threads/ThreadSharedStream.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxComputeTypes.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDeviceThreaded/ThreadedResources.h"
#include "Runtime/Vertex/ChannelLayout.h"

class GpuProgram;
class GpuProgramParameters;
class ThreadSharedObject;
class ThreadedDisplayList;
class ThreadedVertexBuffer;
class ThreadedIndexBuffer;
struct ThreadedGPUSkinPoseBuffer;
struct ThreadedVertexDeclaration;
struct RenderSurfaceRecord;
struct BlendStateRecord;
struct DepthStateRecord;
struct StencilStateRecord;
struct RasterStateRecord;
struct CreateGpuProgramOutput;
struct ImageView;
namespace PassForge { class SubProgram; }

// The threaded column of a row as a kind and the command's id, flags, send condition and codecs.
#define ORVIX_GFX_THREADED_SEND(...) SEND, __VA_ARGS__
// SEND and NOTE rows carry their own columns through; both kinds get a Listed command and an entry
// in ORVIX_GFX_COMMAND_LIST.
#define ORVIX_GFX_THREADED_NOTE(...) NOTE, __VA_ARGS__
// HAND and BASE rows have no stream columns of their own, so zeros, false and an empty codec list
// fill the places that the selecting macros expect. Their kind then expands to nothing.
#define ORVIX_GFX_THREADED_HAND HAND, 0, 0, false, ()
#define ORVIX_GFX_THREADED_BASE BASE, 0, 0, false, ()

namespace GfxCommands
{
    enum : size_t
    {
        // Pointer-bearing records are checked against this value below, so the asserts hold for
        // 4-byte and for 8-byte pointers.
        kPointerSize = sizeof(void*),
        // Streamed blocks travel in pieces of this size, each followed by a marker word.
        kStreamChunkSize = 4096,
        // The main ring; blocks above half of it are streamed.
        kMainStreamSize = 8 * 1024 * 1024,
    };
    // Fixed tables the worker fills from counts in the stream hold this many entries.
    constexpr int32_t kMaxTableEntries = 16;

    // These are bits, so a command can combine them: ChunkData has kPublish | kAlwaysStreamed, 1 |
    // 4 = 5. GfxCommandWriter::Write looks at kPublish and kWait; kAlwaysStreamed is carried out
    // by the command's Transfer, which calls Streamed instead of Block.
    enum CommandFlags : uint32_t
    {
        kNone = 0,
        // The writer publishes after the command.
        kPublish = 1,
        // The writer waits for the worker's call-done signal (the command publishes too).
        kWait = 2,
        // The payload's blocks are always streamed, also into a recording.
        kAlwaysStreamed = 4,
    };

    // Adding 3 and clearing the low two bits gives the next multiple of 4: 5 becomes 8, while 8
    // and 0 stay as they are. This keeps the item after an odd-sized array on a word boundary.
    inline size_t RoundUp4(size_t size) { return (size + 3) & ~size_t(3); }

    // Arrays are read in place from the ring, so one whose elements hold pointers (8-byte aligned on a
    // 64-bit machine) starts at its own alignment; word arrays keep the ring's 4.
    template<class T>
    constexpr size_t ArrayAlignment() { return alignof(T) > 4 ? alignof(T) : 4; }

    // A 32-bit word holding a bool.
    typedef uint32_t Bool32;

    // ---- Payload shapes shared by many rows ----

    template<uint32_t Id, uint32_t Flags>
    struct None
    {
        static constexpr uint32_t kId = Id;
        static constexpr uint32_t kFlags = Flags;
        // Nothing follows the id, so the id item is the whole command.
        template<class A> void Transfer(A&) {}
    };

    // One item.
    template<uint32_t Id, uint32_t Flags, class T>
    struct One
    {
        static constexpr uint32_t kId = Id;
        static constexpr uint32_t kFlags = Flags;
        T a;
        // The same line writes a on the client and fills it on the worker. The template parameter
        // lets one Transfer serve both, so the layouts cannot drift apart.
        template<class A> void Transfer(A& t) { t.Item(a); }
    };

    // Two separate items.
    template<uint32_t Id, uint32_t Flags, class T1, class T2>
    struct Two
    {
        static constexpr uint32_t kId = Id;
        static constexpr uint32_t kFlags = Flags;
        T1 a;
        T2 b;
        // Each item is reserved separately, so the ring may wrap between a and b. Packing both
        // into one struct on one side only would put the two sides out of step.
        template<class A> void Transfer(A& t) { t.Item(a); t.Item(b); }
    };

    // Three separate items.
    template<uint32_t Id, uint32_t Flags, class T1, class T2, class T3>
    struct Three
    {
        static constexpr uint32_t kId = Id;
        static constexpr uint32_t kFlags = Flags;
        T1 a;
        T2 b;
        T3 c;
        template<class A> void Transfer(A& t) { t.Item(a); t.Item(b); t.Item(c); }
    };

    // Four separate items.
    template<uint32_t Id, uint32_t Flags, class T1, class T2, class T3, class T4>
    struct Four
    {
        static constexpr uint32_t kId = Id;
        static constexpr uint32_t kFlags = Flags;
        T1 a;
        T2 b;
        T3 c;
        T4 d;
        template<class A> void Transfer(A& t) { t.Item(a); t.Item(b); t.Item(c); t.Item(d); }
    };

    // A first field and a string (the name commands).
    template<uint32_t Id, class First>
    struct Named
    {
        static constexpr uint32_t kId = Id;
        static constexpr uint32_t kFlags = kNone;
        First first;
        // On the reader side this points into the stream, so it lives no longer than the command's
        // other in-place data.
        const char* text;
        // The first field and the text's length share one header item; the characters with their
        // terminating zero follow as an array.
        template<class A> void Transfer(A& t) { t.String(first, text); }
    };

    // ---- Listed operations: one item per argument ----

    // How an argument of a listed operation travels (its codec, named in the operation's row of
    // GfxDeviceOperations.h): Wire is its stream item, Encode makes the item from the caller's
    // argument, Decode gives what the worker hands the real device, and Forward what the client
    // hands the real device when it calls it at once.
    template<class T>
    struct Copy
    {
        using Wire = T;
        static const T& Encode(const T& value) { return value; }
        // Returns a reference to the command's own item, so what the worker hands on lives no
        // longer than the command object.
        static const T& Decode(const Wire& item) { return item; }
        static const T& Forward(const T& value) { return value; }
    };

    // A bool as a word of 0 or 1.
    struct AsBool32
    {
        using Wire = Bool32;
        static Wire Encode(bool value) { return value ? 1u : 0u; }
        // Looks at the whole word: 0x100 is true here, while AsByteBool takes the low byte and
        // answers false. For the 0 or 1 that Encode writes, the two agree.
        static bool Decode(Wire item) { return item != 0; }
        static bool Forward(bool value) { return value; }
    };

    // A bool as a word of which the worker reads the low byte.
    struct AsByteBool
    {
        using Wire = uint32_t;
        static Wire Encode(bool value) { return value ? 1u : 0u; }
        static bool Decode(Wire item) { return (item & 0xFF) != 0; }
        static bool Forward(bool value) { return value; }
    };

    // Sixteen floats copied into the command; the worker hands on the command's copy.
    struct Matrix16
    {
        using Wire = Matrix4x4f;
        static Wire Encode(const float* matrix)
        {
            Matrix4x4f item;
            // 64 bytes are 16 floats of 4. The copy is taken at the call, so the caller may change
            // or free its matrix afterwards; the pointer must not be null.
            std::memcpy(item.GetPtr(), matrix, 64);
            return item;
        }
        // Points into the command, which has to outlive the call that receives the matrix.
        static const float* Decode(const Wire& item) { return item.GetPtr(); }
        static const float* Forward(const float* matrix) { return matrix; }
    };

    // A client state record travels; the real device gets the state made for it.
    template<class Record>
    struct StateOf
    {
        using Wire = const Record*;
        // The downcast is unchecked, so the state has to be a Record. Its address travels and not
        // its contents, so the record must still exist when the worker decodes the item.
        template<class State>
        static Wire Encode(const State* state) { return static_cast<const Record*>(state); }
        // The real state is looked up at replay and not at writing, so a command earlier in the
        // stream can still fill it in. A null record gives a null state.
        static auto Decode(Wire item) { return item != nullptr ? item->realState : nullptr; }
        template<class State>
        static auto Forward(const State* state) { return Decode(Encode(state)); }
    };

    // A client surface record travels; the real device gets the real surface.
    struct Surface
    {
        using Wire = RenderSurfaceRecord*;
        static Wire Encode(RenderSurfaceHandle surface) { return static_cast<RenderSurfaceRecord*>(surface); }
        static RenderSurfaceBase* Decode(Wire item) { return item != nullptr ? item->realSurface : nullptr; }
        // Reads the record's real surface on the calling side, at the time of the call.
        static RenderSurfaceBase* Forward(RenderSurfaceHandle surface) { return Decode(Encode(surface)); }
    };

    // A geometry job fence travels as its low 24 bits (its slot and generation); called at once
    // the device gets the whole fence.
    struct Fence24
    {
        using Wire = uint32_t;
        // Keeps bits 0 to 23: a fence of 0x12000345 travels as 0x000345, and Decode builds its
        // fence from that, without the upper byte.
        static Wire Encode(GeometryJobFence fence) { return uint32_t(fence) & 0xFFFFFFu; }
        static GeometryJobFence Decode(Wire item) { return GeometryJobFence(item); }
        static GeometryJobFence Forward(GeometryJobFence fence) { return fence; }
    };

    // The command of a listed operation: its arguments' items in argument order, each its own
    // stream item as One, Two and Three write them.
    template<uint32_t Id, uint32_t Flags, class... Codecs>
    struct Listed
    {
        static constexpr uint32_t kId = Id;
        static constexpr uint32_t kFlags = Flags;
        // One Wire value per codec, in argument order; Transfer and ReplayItems both go by these
        // positions.
        std::tuple<typename Codecs::Wire...> items;

        // Encodes each argument with the codec at the same position. A wrong number of arguments
        // stops the build instead of shifting the items.
        template<class... Arguments>
        static Listed Make(const Arguments&... arguments)
        {
            static_assert(sizeof...(Arguments) == sizeof...(Codecs), "one codec per argument");
            Listed command;
            command.items = std::tuple<typename Codecs::Wire...>(Codecs::Encode(arguments)...);
            return command;
        }
        template<class A> void Transfer(A& t)
        {
            // The comma fold runs from left to right, so both sides handle the items in argument
            // order. Expanding the calls as function arguments would leave their order
            // unspecified.
            std::apply([&t](auto&... item) { (t.Item(item), ...); }, items);
        }
        // Calls operation with the read-back arguments.
        template<class Operation>
        void Replay(Operation&& operation) const { ReplayItems(operation, std::index_sequence_for<Codecs...>()); }
        // Calls operation with the arguments as the real device takes them at once.
        template<class Operation, class... Arguments>
        static void Forward(Operation&& operation, const Arguments&... arguments)
        {
            static_assert(sizeof...(Arguments) == sizeof...(Codecs), "one codec per argument");
            // Nothing enters the stream here. Each codec's Forward gives the device the direct
            // form of its argument, which can hold more than the travelling one, as the whole
            // fence of Fence24 does.
            operation(Codecs::Forward(arguments)...);
        }

    private:
        template<class Operation, size_t... I>
        void ReplayItems(Operation& operation, std::index_sequence<I...>) const { operation(Codecs::Decode(std::get<I>(items))...); }
    };

    // ---- Records of single rows ----

    struct ClearItem
    {
        uint32_t clearFlags;
        float color[4];
        float depth;
        int32_t stencil;
    };
    // One flags word, four colour floats, the depth and the stencil: 4 + 16 + 4 + 4 = 28, with no
    // padding.
    static_assert(sizeof(ClearItem) == 28, "the clear record is 28 bytes");

    // Three addresses travel, not the source text or the results. CreateGpuProgram has kWait, so
    // the caller is still there while the worker uses them.
    struct CreateGpuProgramItem
    {
        const char* source;
        CreateGpuProgramOutput* output;
        GpuProgram** result;
    };
    static_assert(sizeof(CreateGpuProgramItem) == 3 * kPointerSize, "three pointers (12 bytes on 32-bit)");

    // sizes[i] is the byte length of the values block that SetShaders sends for slot i; 0 or less
    // means that no block follows.
    struct ShadersItem
    {
        const GpuProgram* programs[6];
        const GpuProgramParameters* params[6];
        int32_t sizes[6];
    };
    // Twelve pointers and six 4-byte sizes: 48 + 24 = 72 with 4-byte pointers, 96 + 24 = 120 with
    // 8-byte ones.
    static_assert(sizeof(ShadersItem) == 12 * kPointerSize + 24, "72 bytes with 32-bit pointers");

    struct UploadTexture2DItem
    {
        TextureID texture;
        int32_t dimension, dataSize, width, height, format, mipCount;
        // Bit 0 makes UploadTexture2D send the data pointer instead of the bytes.
        uint32_t uploadFlags;
        int32_t usage, colorSpace;
    };
    static_assert(sizeof(UploadTexture2DItem) == 40, "the 2D upload record is 40 bytes");

    struct UploadSubData2DItem
    {
        TextureID texture;
        int32_t dataSize, mipLevel, x, y, width, height, format, colorSpace;
    };
    static_assert(sizeof(UploadSubData2DItem) == 36, "the sub-data record is 36 bytes");

    struct UploadCubeItem
    {
        TextureID texture;
        int32_t dataSize, faceDataSize, size, format, mipCount;
        uint32_t uploadFlags;
        int32_t colorSpace;
    };
    static_assert(sizeof(UploadCubeItem) == 32, "the cube upload record is 32 bytes");

    struct Upload3DItem
    {
        TextureID texture;
        int32_t dataSize, width, height, depth, format, mipCount;
        uint32_t uploadFlags;
    };
    static_assert(sizeof(Upload3DItem) == 32, "the 3D upload record is 32 bytes");

    struct SparseTextureItem
    {
        TextureID texture;
        int32_t width, height, format, mipCount, colorSpace;
        SparseTextureInfo* result;
    };
    // Six words come before the pointer, so the record is 24 + 4 = 28 or 24 + 8 = 32 bytes.
    static_assert(sizeof(SparseTextureItem) == (kPointerSize == 8 ? 32 : 28), "28 bytes with 32-bit pointers");

    struct SparseTileItem
    {
        TextureID texture;
        int32_t tileX, tileY, mip, dataSize, pitch;
    };
    static_assert(sizeof(SparseTileItem) == 24, "the tile record is 24 bytes");

    struct PresentHeader
    {
        // Bit 0: signal the present semaphore; bit 8: a parameter follows.
        uint32_t flags;
        int32_t presentNumber;
    };
    // Raw bytes are accepted as an item because 36 is a multiple of 4.
    struct PresentParam
    {
        uint8_t bytes[36];
    };

    struct ImmediateBeginItem
    {
        int32_t primitiveType;
        // Non-zero when a VertexChannelBindings item follows the record.
        Bool32 hasChannels;
    };

    // The two pointers are addresses in the client's memory. CaptureScreenshot has kWait, so that
    // memory has to last only until the call is done.
    struct ScreenshotItem
    {
        int32_t left, bottom, width, height;
        uint8_t* destination;
        uint8_t* result;
    };

    struct ReadbackItem
    {
        ImageView* image;
        int32_t left, bottom, width, height, destX, destY;
        uint8_t* result;
    };

    struct BufferUpdateItem
    {
        void* record;
        int32_t usage, mode, size;
        uint32_t flags;
        // 0 means that no block follows at all, which is not the same as a block of size 0.
        Bool32 hasData;
    };

    struct BufferWriteItem
    {
        void* record;
        int32_t offset, bytesWritten;
    };

    struct ColorSurfaceItem
    {
        TextureID texture;
        int32_t width, height, samples, depth, dimension, format;
        uint32_t createFlags;
    };
    static_assert(sizeof(ColorSurfaceItem) == 32, "the colour surface record is 32 bytes");

    struct DepthSurfaceItem
    {
        TextureID texture;
        int32_t width, height, samples, dimension, depthFormat;
        uint32_t createFlags;
    };
    static_assert(sizeof(DepthSurfaceItem) == 28, "the depth surface record is 28 bytes");

    // The two counts size the arrays that DrawBuffers sends after this header.
    struct DrawBuffersHeader
    {
        ThreadedIndexBuffer* indexBuffer;
        int32_t streamCount;
        int32_t rangeCount;
        ThreadedVertexDeclaration* declaration;
        VertexChannelBindings channels;
    };

    // With 8-byte pointers an entry is 16 bytes, 4 of them padding, and ArrayAlignment starts the
    // array on an 8-byte boundary so that the worker can read the pointers in place.
    struct StreamEntry
    {
        ThreadedVertexBuffer* buffer;
        uint32_t stride;
    };

    struct ChunkDataItem
    {
        uint32_t stride, vertexCount, indexCount;
        int32_t topology;
        DynamicVBOChunk* chunk;
    };

    struct ChunkDrawItem
    {
        VertexChannelBindings channels;
        ThreadedVertexDeclaration* declaration;
        DynamicVBOChunkHandle handle;
        int32_t stride, firstVertex, vertexCount, firstIndexByte, indexCount;
    };

    struct SkinItem
    {
        ThreadedVertexBuffer* sourceBuffer;
        uint32_t sourceStride;
        ThreadedVertexBuffer* skinBuffer;
        ThreadedGPUSkinPoseBuffer* poses;
        ThreadedVertexBuffer* destination;
        int32_t vertexCount;
        uint32_t flags;
        int32_t reserved;
        uint32_t byteFlag;
    };

    struct BatchBeginItem
    {
        VertexChannelBindings channels;
        uint32_t channelMask;
        int32_t stride;
        ThreadedVertexDeclaration* declaration;
        int32_t maxVertices, maxIndices, topology;
    };

    struct ComputeResolveItem
    {
        void** holder;
        ComputeKernelResources* resources;
    };

    struct ComputeDispatchItem
    {
        void** holder;
        int32_t x, y, z;
    };

    struct ComputeConstantEntry
    {
        void** holder;
        int32_t size, offset, bindPoint;
    };

    struct ComputeBufferDataItem
    {
        ComputeBufferID id;
        int32_t size;
    };

    // The address given in destination has to stay valid until the worker is done;
    // GetComputeBufferData has kWait for that.
    struct GetComputeDataItem
    {
        ComputeBufferID id;
        int32_t size;
        void* destination;
    };

    // ---- Rows with their own payload ----

    struct SetTextures
    {
        static constexpr uint32_t kId = 10026;
        static constexpr uint32_t kFlags = kNone;
        struct Header { int32_t stage, count; } header;
        const GfxTextureParam* textures;
        // The header goes first because the reader needs the count before it can take the array. A
        // count of 0 or less sends no array, and the reader gets null.
        template<class A> void Transfer(A& t) { t.Item(header); t.Array(textures, header.count); }
    };

    struct ApplyPropertyBlock
    {
        static constexpr uint32_t kId = 10028;
        static constexpr uint32_t kFlags = kNone;
        struct Header { int32_t entryCount, valueCount; } header;
        const uint8_t* entries;  // entryCount x 16 bytes
        const uint32_t* values;
        template<class A> void Transfer(A& t)
        {
            t.Item(header);
            // Entries travel as raw bytes, 16 each: an entryCount of 3 and a valueCount of 5 put
            // 48 and then 20 bytes after the header.
            t.ArrayBytes(entries, header.entryCount, 16);
            t.Array(values, header.valueCount);
        }
    };

    struct SetShaders
    {
        static constexpr uint32_t kId = 10030;
        static constexpr uint32_t kFlags = kNone;
        ShadersItem item;
        const uint8_t* values[6];
        template<class A> void Transfer(A& t)
        {
            t.Item(item);
            // Both sides test the sizes that have just been transferred, so a slot without values
            // is skipped on both. A block is one element of sizes[i] bytes, rounded up in the
            // ring: 10 bytes take 12.
            for (int i = 0; i < 6; ++i)
            {
                if (item.sizes[i] > 0)
                    t.ArrayBytes(values[i], 1, item.sizes[i]);
                else
                    values[i] = nullptr;
            }
        }
    };

    template<uint32_t Id, uint32_t Flags>
    struct GeometryJobs
    {
        static constexpr uint32_t kId = Id;
        static constexpr uint32_t kFlags = Flags;
        GeometryJobFunc function;
        int32_t count;
        const GeometryJobInstruction* instructions;
        template<class A> void Transfer(A& t)
        {
            t.Item(function);
            t.Item(count);
            // The instructions are copied into the stream, so the caller's array is free again
            // after the write; the worker reads them in place.
            t.Array(instructions, count);
        }
    };

    struct DynamicVBOGeometryJobs
    {
        static constexpr uint32_t kId = 10036;
        static constexpr uint32_t kFlags = kPublish;
        GeometryJobFunc function;
        int32_t count;
        const GeometryJobInstruction* instructions;
        int32_t topology;
        DynamicVBOChunkHandle chunk;
        template<class A> void Transfer(A& t)
        {
            t.Item(function);
            t.Item(count);
            t.Array(instructions, count);
            // These two follow a variable-length array. Nothing in the stream marks where an item
            // begins, so the reader finds them only because it used the same count for the array.
            t.Item(topology);
            t.Item(chunk);
        }
    };

    // The part's matrix and layout by value, its vertices and indices copied after it (the
    // caller's arrays do not outlive the call).
    struct BatchMeshPart
    {
        static constexpr uint32_t kId = 10039;
        static constexpr uint32_t kFlags = kPublish;
        struct Item
        {
            Matrix4x4f matrix;
            VertexChannelsLayout layout;
            uint32_t vertexBytes, vertexCount, indexCount;
            int32_t firstVertex;
            Bool32 hasLayout;
        } item;
        const void* vertices;
        const uint16_t* indices;
        template<class A> void Transfer(A& t)
        {
            t.Item(item);
            // The vertices are copied, or streamed when they exceed the ring's capacity. Reading a
            // block gives back the ring space before it, so the indices, which are read in place,
            // have to come after it.
            t.Block(vertices, item.vertexBytes, false);
            t.Array(indices, int32_t(item.indexCount));
        }
    };

    struct BatchBillboards
    {
        static constexpr uint32_t kId = 10040;
        // No publish flag, yet Block publishes on its own, so the header and vertices are visible
        // to the worker at once. The indices after them wait for a later publish.
        static constexpr uint32_t kFlags = kNone;
        struct Header { uint32_t vertexBytes, vertexCount, indexCount; int32_t billboardCount; } header;
        const void* vertices;
        const uint16_t* indices;
        template<class A> void Transfer(A& t)
        {
            t.Item(header);
            t.Block(vertices, header.vertexBytes, false);
            t.Array(indices, int32_t(header.indexCount));
        }
    };

    struct BatchSpritePart
    {
        static constexpr uint32_t kId = 10041;
        static constexpr uint32_t kFlags = kPublish;
        struct Item { Matrix4x4f matrix; uint32_t vertexCount, indexCount; ColorRGBA32 color; } item;
        const SpriteVertex* vertices;
        const uint16_t* indices;
        template<class A> void Transfer(A& t)
        {
            t.Item(item);
            // Arrays are copied through one window and have no streamed form, so the vertices of a
            // sprite part have to fit into the ring.
            t.Array(vertices, int32_t(item.vertexCount));
            t.Array(indices, int32_t(item.indexCount));
        }
    };

    struct UpdateSkinPoses
    {
        static constexpr uint32_t kId = 10050;
        static constexpr uint32_t kFlags = kPublish;
        ThreadedGPUSkinPoseBuffer* record;
        int32_t boneCount;
        const void* poses;
        template<class A> void Transfer(A& t)
        {
            t.Item(record);
            t.Item(boneCount);
            // A pose is 64 bytes, so 30 bones send 1920. A negative boneCount is taken as 0 before
            // the conversion to unsigned, which would otherwise make it a huge size.
            t.Block(poses, boneCount > 0 ? uint32_t(boneCount) * 64u : 0u, false);
        }
    };

    struct CreateColorSurface
    {
        static constexpr uint32_t kId = 10052;
        static constexpr uint32_t kFlags = kNone;
        // The client's record travels as an address, so it has to exist until the worker has
        // handled the command.
        RenderSurfaceRecord* record;
        ColorSurfaceItem item;
        template<class A> void Transfer(A& t) { t.Item(record); t.Item(item); }
    };

    struct CreateDepthSurface
    {
        static constexpr uint32_t kId = 10053;
        static constexpr uint32_t kFlags = kNone;
        RenderSurfaceRecord* record;
        DepthSurfaceItem item;
        template<class A> void Transfer(A& t) { t.Item(record); t.Item(item); }
    };

    struct UploadTexture2D
    {
        static constexpr uint32_t kId = 10062;
        static constexpr uint32_t kFlags = kPublish;
        UploadTexture2DItem item;
        const void* data;
        // Bit 0 of uploadFlags picks the pointer-only form: the bytes are not copied, so they must
        // stay alive and unchanged until the worker has used them. With the bit clear, dataSize
        // bytes are taken during the call.
        template<class A> void Transfer(A& t) { t.Item(item); t.Block(data, uint32_t(item.dataSize), (item.uploadFlags & 1) != 0); }
    };

    struct UploadSubData2D
    {
        static constexpr uint32_t kId = 10063;
        static constexpr uint32_t kFlags = kPublish;
        UploadSubData2DItem item;
        const void* data;
        // Pointer-only is fixed at false, so the bytes are taken during the call and the caller
        // may free them on return.
        template<class A> void Transfer(A& t) { t.Item(item); t.Block(data, uint32_t(item.dataSize), false); }
    };

    struct UploadCube
    {
        static constexpr uint32_t kId = 10064;
        static constexpr uint32_t kFlags = kPublish;
        UploadCubeItem item;
        const void* data;
        // dataSize alone sizes the block; faceDataSize travels in the record and plays no part in
        // the transfer. Bit 0 has the same effect as in UploadTexture2D.
        template<class A> void Transfer(A& t) { t.Item(item); t.Block(data, uint32_t(item.dataSize), (item.uploadFlags & 1) != 0); }
    };

    struct Upload3D
    {
        static constexpr uint32_t kId = 10065;
        static constexpr uint32_t kFlags = kPublish;
        Upload3DItem item;
        const void* data;
        // With bit 0 set only the address travels, and the caller has to keep the volume's bytes
        // alive.
        template<class A> void Transfer(A& t) { t.Item(item); t.Block(data, uint32_t(item.dataSize), (item.uploadFlags & 1) != 0); }
    };

    struct UploadSparseTile
    {
        static constexpr uint32_t kId = 10068;
        static constexpr uint32_t kFlags = kPublish;
        SparseTileItem item;
        const void* data;
        template<class A> void Transfer(A& t)
        {
            t.Item(item);
            // A dataSize of 0 sends no block, not even an empty one, and the worker gets null
            // data. The publish then comes from the command's kPublish flag alone.
            if (item.dataSize != 0)
                t.Block(data, uint32_t(item.dataSize), false);
            else
                data = nullptr;
        }
    };

    struct Present
    {
        static constexpr uint32_t kId = 10071;
        static constexpr uint32_t kFlags = kPublish;
        PresentHeader header;
        PresentParam param;
        template<class A> void Transfer(A& t)
        {
            t.Item(header);
            // Flags of 0x101 send the header and the parameter, 0x001 the header alone. Without
            // bit 8 the reader leaves param untouched, so its bytes must not be used.
            if ((header.flags & 0x100) != 0)
                t.Item(param);
        }
    };

    struct ImmediateBegin
    {
        static constexpr uint32_t kId = 10080;
        static constexpr uint32_t kFlags = kPublish;
        ImmediateBeginItem item;
        VertexChannelBindings channels;
        template<class A> void Transfer(A& t)
        {
            t.Item(item);
            // Without the item the reader leaves channels as it was, so hasChannels has to be
            // checked before channels is used.
            if (item.hasChannels != 0)
                t.Item(channels);
        }
    };

    template<uint32_t Id, class Record>
    struct UpdateBuffer
    {
        static constexpr uint32_t kId = Id;
        static constexpr uint32_t kFlags = kNone;
        BufferUpdateItem item;
        const void* data;
        template<class A> void Transfer(A& t)
        {
            t.Item(item);
            // With hasData at 0 nothing is sent and data becomes null. Otherwise size bytes
            // follow, or the address alone when bit 0 of flags is set. A negative size is taken as
            // 0.
            if (item.hasData != 0)
                t.Block(data, item.size > 0 ? uint32_t(item.size) : 0u, (item.flags & 1) != 0);
            else
                data = nullptr;
        }
    };

    template<uint32_t Id>
    struct EndBufferWrite
    {
        static constexpr uint32_t kId = Id;
        static constexpr uint32_t kFlags = kNone;
        BufferWriteItem item;
        const void* data;
        template<class A> void Transfer(A& t)
        {
            t.Item(item);
            // A write of 0 or fewer bytes still goes through Block, which publishes, and the
            // reader gets null data.
            t.Block(data, item.bytesWritten > 0 ? uint32_t(item.bytesWritten) : 0u, false);
        }
    };

    struct GetVertexDeclaration
    {
        static constexpr uint32_t kId = 10104;
        static constexpr uint32_t kFlags = kPublish;
        ThreadedVertexDeclaration* record;
        // The layout goes by value, so the caller's copy is not needed after the write.
        VertexChannelsLayout layout;
        template<class A> void Transfer(A& t) { t.Item(record); t.Item(layout); }
    };

    struct DrawBuffers
    {
        static constexpr uint32_t kId = 10105;
        static constexpr uint32_t kFlags = kPublish;
        DrawBuffersHeader header;
        const StreamEntry* streams;
        const DrawBuffersRange* ranges;
        template<class A> void Transfer(A& t)
        {
            t.Item(header);
            // With 2 streams and 3 ranges the payload is the header, 2 StreamEntry elements and 3
            // DrawBuffersRange elements. The reader gets pointers to both arrays inside the
            // stream.
            t.Array(streams, header.streamCount);
            t.Array(ranges, header.rangeCount);
        }
    };

    struct ChunkData
    {
        static constexpr uint32_t kId = 10106;
        static constexpr uint32_t kFlags = kPublish | kAlwaysStreamed;
        ChunkDataItem item;
        // Null by default, because Transfer does not touch a pointer whose count is 0.
        const void* vertices = nullptr;
        const void* indices = nullptr;
        template<class A> void Transfer(A& t)
        {
            t.Item(item);
            // 100 vertices of stride 32 stream 3200 bytes, and 150 indices stream 300. The
            // products are 32-bit, so a chunk's sizes have to fit into that.
            if (item.vertexCount != 0)
                t.Streamed(vertices, item.vertexCount * item.stride);
            if (item.indexCount != 0)
                t.Streamed(indices, item.indexCount * 2u);
        }
    };

    // The list, then the values its patches fetched at the call, one item per table that has
    // entries (float, vector, matrix, texture, buffer); the counts travel with the list so the
    // reader can check them against the list's own tables.
    struct CallDisplayList
    {
        static constexpr uint32_t kId = 10109;
        static constexpr uint32_t kFlags = kNone;
        struct Header { ThreadedDisplayList* list; int32_t counts[5]; } header;
        const void* values[5] = {};
        template<class A> void Transfer(A& t)
        {
            // Bytes per element, in the order of header.counts: 4 for a float, 16 for a vector, 64
            // for a matrix, 12 for a texture and 4 for a buffer.
            static const int32_t kSizes[5] = {4, 16, 64, 12, 4};
            t.Item(header);
            for (int i = 0; i < 5; ++i)
            {
                // The limit is 1048576 elements, so even the 64-byte matrices stay at 64 MiB. A
                // count outside the range ends the transfer, and the remaining values stay null as
                // initialised.
                if (!t.Bound(header.counts[i], 1 << 20))
                    return;
                t.ArrayBytes(values[i], header.counts[i], kSizes[i]);
            }
        }
    };

    struct SetComputeBufferData
    {
        static constexpr uint32_t kId = 10133;
        static constexpr uint32_t kFlags = kAlwaysStreamed;
        ComputeBufferDataItem item;
        const void* data;
        // Streamed at any size, so the reader gets the bytes in a scratch buffer and not in the
        // ring. A negative size is taken as 0.
        template<class A> void Transfer(A& t) { t.Item(item); t.Streamed(data, item.size > 0 ? uint32_t(item.size) : 0u); }
    };

    struct CreateComputeProgram
    {
        static constexpr uint32_t kId = 10139;
        static constexpr uint32_t kFlags = kAlwaysStreamed;
        void** holder;
        int32_t size;
        const void* code;
        template<class A> void Transfer(A& t)
        {
            t.Item(holder);
            t.Item(size);
            // The reader's code pointer leads into scratch memory and is valid until
            // ReleaseScratch, so whoever needs the bytes longer has to copy them.
            t.Streamed(code, size > 0 ? uint32_t(size) : 0u);
        }
    };

    // Holders of constant buffers: (handle, size) pairs.
    template<uint32_t Id>
    struct ConstantBufferHolders
    {
        static constexpr uint32_t kId = Id;
        static constexpr uint32_t kFlags = kNone;
        int32_t count;
        void** const* holders;
        template<class A> void Transfer(A& t)
        {
            t.Item(count);
            // The count is checked before the array is touched: 16 passes, while 17 or -1
            // transfers no holders. On the reader a refused count also becomes 0 and marks the
            // read as failed.
            if (t.Bound(count, kMaxTableEntries))
                t.Array(holders, count);
        }
    };

    struct UploadComputeConstants
    {
        static constexpr uint32_t kId = 10146;
        static constexpr uint32_t kFlags = kAlwaysStreamed;
        int32_t count;
        uint32_t dirtyMask;
        const ComputeConstantEntry* entries;
        int32_t dataSize;
        const void* data;
        template<class A> void Transfer(A& t)
        {
            t.Item(count);
            t.Item(dirtyMask);
            // After a refused count nothing more is transferred, and the remaining fields keep
            // what they held before. They are therefore usable only when Read has answered true.
            if (!t.Bound(count, kMaxTableEntries))
                return;
            t.Array(entries, count);
            t.Item(dataSize);
            t.Streamed(data, dataSize > 0 ? uint32_t(dataSize) : 0u);
        }
    };

    struct BindComputeResources
    {
        static constexpr uint32_t kId = 10148;
        static constexpr uint32_t kFlags = kNone;
        int32_t textureCount, bufferCount, writeCount;
        const ComputeTextureBinding* textures;
        const ComputeBufferBinding* buffers;
        const ComputeRandomWriteBinding* writes;
        template<class A> void Transfer(A& t)
        {
            t.Item(textureCount);
            // Each count is checked before its own array, and a refused one stops the rest. With
            // counts of 2, 0 and 1 the stream holds a count, two textures, a count with no
            // buffers, a count and one write.
            if (!t.Bound(textureCount, kMaxTableEntries))
                return;
            t.Array(textures, textureCount);
            t.Item(bufferCount);
            if (!t.Bound(bufferCount, kMaxTableEntries))
                return;
            t.Array(buffers, bufferCount);
            t.Item(writeCount);
            if (!t.Bound(writeCount, kMaxTableEntries))
                return;
            t.Array(writes, writeCount);
        }
    };

    // ---- The command table ----

    // The listed operations' commands.
#define ORVIX_GFX_LISTED_COMMAND_SEND(Name, Id, Flags, Condition, Codecs) using Name = Listed<Id, Flags ORVIX_GFX_TAIL Codecs>;
// NOTE rows make the same alias as SEND rows. Condition is not part of the type.
#define ORVIX_GFX_LISTED_COMMAND_NOTE(Name, Id, Flags, Condition, Codecs) using Name = Listed<Id, Flags ORVIX_GFX_TAIL Codecs>;
// HAND and BASE rows make no alias, so their placeholder id and empty codec list do not turn into
// a type.
#define ORVIX_GFX_LISTED_COMMAND_HAND(Name, Id, Flags, Condition, Codecs)
#define ORVIX_GFX_LISTED_COMMAND_BASE(Name, Id, Flags, Condition, Codecs)
// Pastes the row's kind onto the macro name, so the kind picks the expansion.
#define ORVIX_GFX_LISTED_COMMAND(Name, Kind, Id, Flags, Condition, Codecs) ORVIX_GFX_LISTED_COMMAND_##Kind(Name, Id, Flags, Condition, Codecs)
// Takes the name and the Threaded column from an operation's row. That column expands to several
// arguments, so it passes through ORVIX_GFX_APPLY to be expanded before ORVIX_GFX_LISTED_COMMAND
// splits them.
#define ORVIX_GFX_DEFINE_LISTED_COMMAND(ctx, Return, Name, Parameters, Arguments, Qualifier, Base, Null, Record, Threaded) \
    ORVIX_GFX_APPLY(ORVIX_GFX_LISTED_COMMAND, Name, ORVIX_GFX_THREADED_##Threaded)
    ORVIX_GFX_DEVICE_OPERATIONS(ORVIX_GFX_DEFINE_LISTED_COMMAND, )

    // The commands written by hand.

    using Clear = One<10004, kPublish, ClearItem>;
    using CreateBlendState = One<10009, kPublish, BlendStateRecord*>;
    using CreateDepthState = One<10010, kPublish, DepthStateRecord*>;
    using CreateStencilState = One<10011, kPublish, StencilStateRecord*>;
    using CreateRasterState = One<10012, kPublish, RasterStateRecord*>;
    using CreateGpuProgram = One<10029, kWait, CreateGpuProgramItem>;
    using ScheduleGeometryJobs = GeometryJobs<10035, kPublish>;
    using BeginDynamicBatching = One<10037, kNone, BatchBeginItem>;
    using ReleaseAsyncCommandHeader = One<10047, kNone, ThreadSharedObject*>;
    using CreateSkinPoseBuffer = One<10048, kPublish, ThreadedGPUSkinPoseBuffer*>;
    using DeleteSkinPoseBuffer = One<10049, kPublish, ThreadedGPUSkinPoseBuffer*>;
    using SkinOnGPU = Two<10051, kPublish, SkinItem, VertexChannelsLayout>;
    using DestroyRenderSurface = One<10054, kNone, RenderSurfaceRecord*>;
    using DiscardContents = One<10055, kNone, RenderSurfaceRecord*>;
    using SetRenderTargets = One<10056, kPublish, RenderTargetSetup>;
    using CreateSparseTexture = One<10067, kWait, SparseTextureItem>;
    using BeginFrame = None<10069, kNone>;
    using HandleInvalidState = One<10072, kWait, uint8_t*>;
    using FinishRendering = None<10073, kWait>;
    using InsertCPUFence = None<10074, kPublish>;
    using CaptureScreenshot = One<10082, kWait, ScreenshotItem>;
    using ReadbackImage = One<10083, kWait, ReadbackItem>;
    using SetActiveContext = One<10085, kWait, void*>;
    using SynchronizeStats = None<10091, kNone>;
    using Quit = None<10095, kWait>;
    using CreateIndexBuffer = One<10096, kPublish, ThreadedIndexBuffer*>;
    using UpdateIndexBuffer = UpdateBuffer<10097, ThreadedIndexBuffer>;
    using EndIndexBufferWrite = EndBufferWrite<10098>;
    using DeleteIndexBuffer = One<10099, kPublish, ThreadedIndexBuffer*>;
    using CreateVertexBuffer = One<10100, kPublish, ThreadedVertexBuffer*>;
    using UpdateVertexBuffer = UpdateBuffer<10101, ThreadedVertexBuffer>;
    using EndVertexBufferWrite = EndBufferWrite<10102>;
    using DeleteVertexBuffer = One<10103, kPublish, ThreadedVertexBuffer*>;
    using ChunkDraw = One<10107, kPublish, ChunkDrawItem>;
    using EndDisplayList = None<10110, kNone>;
    using AllocRenderSurface = Two<10117, kNone, RenderSurfaceRecord*, uint32_t>;
    using CopyRenderSurface = Two<10118, kNone, RenderSurfaceRecord*, RenderSurfaceRecord*>;
    using DeallocRenderSurface = One<10119, kNone, RenderSurfaceRecord*>;
    using WorkerTakesContext = None<10120, kWait>;
    using WorkerGivesContext = None<10121, kWait>;
    using GetComputeBufferData = One<10134, kWait, GetComputeDataItem>;
    using DestroyComputeProgram = One<10140, kNone, void**>;
    using ResolveComputeProgramResources = One<10141, kWait, ComputeResolveItem>;
    using CreateComputeConstantBuffers = ConstantBufferHolders<10142>;
    using DestroyComputeConstantBuffers = ConstantBufferHolders<10143>;
    using Reserved185 = One<10147, kNone, void**>;
    using DispatchComputeProgram = One<10149, kNone, ComputeDispatchItem>;
    using SetTextureName = Named<10158, TextureID>;
    using SetRenderSurfaceName = Named<10159, RenderSurfaceRecord*>;
    using SetIndexBufferName = Named<10160, ThreadedIndexBuffer*>;
    using SetVertexBufferName = Named<10161, ThreadedVertexBuffer*>;
    using SetGpuProgramName = Named<10162, GpuProgram*>;
}

#define ORVIX_GFX_LISTED_NAME_SEND(X, Name) X(Name)
#define ORVIX_GFX_LISTED_NAME_NOTE(X, Name) X(Name)
// Expands to nothing. If a HAND row named its command here too, one that already stands in the
// handwritten part of the list would appear twice and repeat its case label in IsKnownGfxCommand.
#define ORVIX_GFX_LISTED_NAME_HAND(X, Name)
#define ORVIX_GFX_LISTED_NAME_BASE(X, Name)
#define ORVIX_GFX_LISTED_NAME(X, Name, Kind, ...) ORVIX_GFX_LISTED_NAME_##Kind(X, Name)
// X comes in as the context argument of ORVIX_GFX_DEVICE_OPERATIONS, so the caller's own macro is
// applied to the listed commands just as to the handwritten ones.
#define ORVIX_GFX_LISTED_COMMAND_NAME(X, Return, Name, Parameters, Arguments, Qualifier, Base, Null, Record, Threaded) \
    ORVIX_GFX_APPLY(ORVIX_GFX_LISTED_NAME, X, Name, ORVIX_GFX_THREADED_##Threaded)

// Every command: those written by hand, then the listed operations' (SEND and NOTE rows of
// GfxDeviceOperations.h); the stream tests walk this list.
#define ORVIX_GFX_COMMAND_LIST(X) \
    X(Clear) X(CreateBlendState) X(CreateDepthState) X(CreateStencilState) X(CreateRasterState) X(SetTextures) \
    X(ApplyPropertyBlock) X(CreateGpuProgram) X(SetShaders) X(ScheduleGeometryJobs) X(DynamicVBOGeometryJobs) \
    X(BeginDynamicBatching) X(BatchMeshPart) X(BatchBillboards) X(BatchSpritePart) X(ReleaseAsyncCommandHeader) \
    X(CreateSkinPoseBuffer) X(DeleteSkinPoseBuffer) X(UpdateSkinPoses) X(SkinOnGPU) X(CreateColorSurface) \
    X(CreateDepthSurface) X(DestroyRenderSurface) X(DiscardContents) X(SetRenderTargets) X(UploadTexture2D) \
    X(UploadSubData2D) X(UploadCube) X(Upload3D) X(CreateSparseTexture) X(UploadSparseTile) X(BeginFrame) X(Present) \
    X(HandleInvalidState) X(FinishRendering) X(InsertCPUFence) X(ImmediateBegin) X(CaptureScreenshot) X(ReadbackImage) \
    X(SetActiveContext) X(SynchronizeStats) X(Quit) X(CreateIndexBuffer) X(UpdateIndexBuffer) \
    X(EndIndexBufferWrite) X(DeleteIndexBuffer) X(CreateVertexBuffer) X(UpdateVertexBuffer) X(EndVertexBufferWrite) \
    X(DeleteVertexBuffer) X(GetVertexDeclaration) X(DrawBuffers) X(ChunkData) X(ChunkDraw) X(CallDisplayList) \
    X(EndDisplayList) X(AllocRenderSurface) X(CopyRenderSurface) X(DeallocRenderSurface) X(WorkerTakesContext) \
    X(WorkerGivesContext) X(SetComputeBufferData) X(GetComputeBufferData) X(CreateComputeProgram) \
    X(DestroyComputeProgram) X(ResolveComputeProgramResources) X(CreateComputeConstantBuffers) \
    X(DestroyComputeConstantBuffers) X(UploadComputeConstants) X(Reserved185) X(BindComputeResources) \
    X(DispatchComputeProgram) X(SetTextureName) X(SetRenderSurfaceName) X(SetIndexBufferName) X(SetVertexBufferName) \
    X(SetGpuProgramName) \
    ORVIX_GFX_DEVICE_OPERATIONS(ORVIX_GFX_LISTED_COMMAND_NAME, X)

// True for the ids the format defines.
bool IsKnownGfxCommand(uint32_t id);

// The writer side of one stream. Recording (a display list) copies every block, whatever its size.
class GfxCommandWriter
{
public:
    // The stream is kept by reference and has to outlive the writer. The recording flag has to
    // equal the replayingList flag of the reader that later replays these bytes.
    GfxCommandWriter(StreamCommandBuffer& stream, bool recording) : m_Stream(stream), m_Recording(recording) {}

    template<class Command>
    void Write(Command& command)
    {
        // The id goes in as an item of its own, ahead of the payload, because the reader has to
        // know the command type before it can run the matching Transfer.
        const uint32_t id = Command::kId;
        Item(id);
        command.Transfer(*this);
        // The mask is 1 | 2 = 3, so either flag publishes. The wait itself is not done here and
        // falls to the caller. A command with neither flag stays unpublished until a later submit,
        // apart from what its own blocks have submitted.
        if ((Command::kFlags & (GfxCommands::kPublish | GfxCommands::kWait)) != 0)
            m_Stream.WriteSubmitData();
    }

    // Bytes of items and arrays this writer reserved (blocks publish on their own).
    size_t GetReservedBytes() const { return m_Reserved; }

    template<class T>
    void Item(const T& value)
    {
        // Whole words keep the stream position a multiple of 4. The type must be trivially
        // copyable because its bytes are moved with memcpy and no constructor runs on the other
        // side.
        static_assert(std::is_trivially_copyable<T>::value && sizeof(T) % 4 == 0, "items are whole words");
        m_Reserved += sizeof(T);
        // The window is aligned to 4 even when T holds 8-byte pointers, so the value is written
        // with memcpy and not through a T pointer.
        void* target = m_Stream.GetWriteDataPointer(sizeof(T), 4);
        if (target != nullptr)
            std::memcpy(target, &value, sizeof(T));
    }
    template<class T>
    void Array(const T* const& elements, int32_t count)
    {
        // The alignment follows from the element type, and the reader derives it in the same way,
        // so both sides skip the same padding.
        ArrayBytes(elements, count, sizeof(T), GfxCommands::ArrayAlignment<T>());
    }
    template<class T>
    void ArrayBytes(const T* const& elements, int32_t count, int32_t elementSize, size_t alignment = 4)
    {
        // An empty array takes neither room nor padding. The reader makes the same test, so the
        // two stay in step.
        if (count <= 0 || elementSize <= 0)
            return;
        const size_t size = size_t(count) * size_t(elementSize);
        // Counts the largest padding that the alignment can cost. Three 2-byte indices add 8
        // bytes; three 8-byte pointers add 24 + 4 = 28, whether or not the 4 are needed at this
        // position.
        m_Reserved += GfxCommands::RoundUp4(size) + (alignment - 4);
        void* target = m_Stream.GetWriteDataPointer(GfxCommands::RoundUp4(size), alignment);
        if (target != nullptr)
            std::memcpy(target, elements, size);
    }
    // The client refuses larger counts before it writes; a writer never exceeds them.
    bool Bound(int32_t& count, int32_t limit) { return count >= 0 && count <= limit; }
    void Block(const void* const& data, uint32_t size, bool pointerOnly);
    void Streamed(const void* const& data, uint32_t size);
    template<class First>
    void String(const First& first, const char* const& text)
    {
        struct Header { First first; uint32_t length; } header;
        // Zeroed first because the header can have padding: an 8-byte pointer and a 4-byte length
        // make a 16-byte item, and its last 4 bytes would otherwise carry stray memory into the
        // stream.
        std::memset(&header, 0, sizeof(header));
        header.first = first;
        const char* safe = text != nullptr ? text : "";
        // The terminating zero is counted: a name of six characters has length 7 and takes 8 bytes
        // in the ring. The reader checks for that zero.
        header.length = uint32_t(std::strlen(safe) + 1);
        Item(header);
        ArrayBytes(safe, 1, int32_t(header.length));
    }

    StreamCommandBuffer& GetStream() { return m_Stream; }

private:
    StreamCommandBuffer& m_Stream;
    bool m_Recording;
    size_t m_Reserved = 0;
};

// Where streamed blocks land on the reader side: one buffer per block of a command, so a command
// with two streamed blocks keeps both.
typedef std::vector<std::vector<uint8_t>> GfxScratchBuffers;

// The reader side. Fixed items are copied out; arrays and copied blocks point into the stream and
// stay valid until the reader publishes after the command. A window the stream refuses (a count
// or size out of step with what was written) marks the reader failed; the replay stops there.
class GfxCommandReader
{
public:
    // Stream and scratch belong to the caller and have to outlive the reader. Streamed data points
    // into scratch, so the command has to be finished before the buffers go.
    GfxCommandReader(StreamCommandBuffer& stream, bool replayingList, GfxScratchBuffers& scratch)
        : m_Stream(stream), m_ReplayingList(replayingList), m_Scratch(scratch) {}

    // The id must have been read already, since it decides which Command to pass. On false the
    // fields may be zero, null or untouched, and the command must not be carried out.
    template<class Command>
    bool Read(Command& command)
    {
        command.Transfer(*this);
        return !m_Failed;
    }

    template<class T>
    void Item(T& value)
    {
        static_assert(std::is_trivially_copyable<T>::value && sizeof(T) % 4 == 0, "items are whole words");
        // After a failure the stream is not asked again. Values are zeroed instead, so later
        // counts read as 0, later arrays are null, and Transfer can run to its end without a check
        // after each item.
        const void* source = m_Failed ? nullptr : m_Stream.GetReadDataPointer(sizeof(T), 4);
        if (source == nullptr)
        {
            m_Failed = true;
            std::memset(static_cast<void*>(&value), 0, sizeof(T));
            return;
        }
        std::memcpy(static_cast<void*>(&value), source, sizeof(T));
    }
    template<class T>
    void Array(const T*& elements, int32_t count)
    {
        ArrayBytes(elements, count, sizeof(T), GfxCommands::ArrayAlignment<T>());
    }
    template<class T>
    void ArrayBytes(const T*& elements, int32_t count, int32_t elementSize, size_t alignment = 4)
    {
        // Nulled before the tests, so an empty array and a failed read both leave null; Failed
        // tells the two apart.
        elements = nullptr;
        if (count <= 0 || elementSize <= 0 || m_Failed)
            return;
        const void* source = m_Stream.GetReadDataPointer(GfxCommands::RoundUp4(size_t(count) * size_t(elementSize)), alignment);
        if (source == nullptr)
            m_Failed = true;
        elements = static_cast<const T*>(source);
    }
    bool Bound(int32_t& count, int32_t limit)
    {
        // A count from an Item that failed is 0 and passes, so BoundExceeded marks a count that
        // was really read and lies out of range. Zeroing a refused count keeps a loop over it from
        // running.
        if (count >= 0 && count <= limit)
            return true;
        m_Failed = true;
        m_BoundExceeded = true;
        count = 0;
        return false;
    }
    void Block(const void*& data, uint32_t size, bool pointerOnly);
    void Streamed(const void*& data, uint32_t size);
    template<class First>
    void String(First& first, const char*& text)
    {
        struct Header { First first; uint32_t length; } header;
        Item(header);
        first = header.first;
        text = nullptr;
        if (m_Failed)
            return;
        const char* bytes = nullptr;
        // A length of 0, or one above 2147483647 that turns negative in the conversion, leaves
        // bytes null and fails in the test below.
        ArrayBytes(bytes, 1, int32_t(header.length));
        // A length that does not end on the zero it counts is out of step with the writer.
        if (bytes == nullptr || header.length == 0 || bytes[header.length - 1] != '\0')
        {
            m_Failed = true;
            return;
        }
        // Set only once the terminator has been found at the counted end, so text can be used as a
        // C string without running past its window.
        text = bytes;
    }

    bool Failed() const { return m_Failed; }
    // Failed is true as well in this case, because Bound sets both; this one tells a refused count
    // from a window that the stream refused.
    bool BoundExceeded() const { return m_BoundExceeded; }
    // The streamed bytes are released after each command that used them.
    void ReleaseScratch() { GfxScratchBuffers().swap(m_Scratch); }

private:
    StreamCommandBuffer& m_Stream;
    bool m_ReplayingList;
    bool m_Failed = false;
    bool m_BoundExceeded = false;
    GfxScratchBuffers& m_Scratch;
};
