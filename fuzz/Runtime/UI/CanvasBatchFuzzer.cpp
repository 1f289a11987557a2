// Fuzz target: a canvas's batch build (preparation, sort, commands and the geometry job on the null
// device) over entries taken from arbitrary bytes: raw floats for bounds, matrices, rectangles and
// clip rectangles (so non-finite and huge values occur), sub-mesh ranges that may pass the end of
// the mesh data, vertex counts past one batch's 65535, and vertex and index totals that may not
// match the entries. Byte 0 gives the entry count and byte 1 the build's alpha and how the totals
// are taken; then each entry reads its fields in turn, zero past the end of the input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/UI/CanvasBatchBuild.h"
#include "Runtime/UI/CanvasRenderData.h"
#include "Runtime/UI/UIModule.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "fuzz/Support/FuzzStartup.h"

namespace
{
    // Enough vertices for one entry past a batch's limit.
    constexpr uint32_t kMeshVertices = 70000;
    // The division is exact: 17500 quads use all 70000 vertices.
    constexpr uint32_t kMeshQuads = kMeshVertices / 4;
    constexpr int32_t kMaxEntries = 48;

    // One mesh serves all inputs. The reference taken in MakeMesh keeps it alive between them, and
    // each entry that uses it adds its own for the length of one build.
    SharedMeshData* s_MeshData = nullptr;

    void RegisterClasses(ClassRegistry& registry)
    {
        RegisterMeshClasses(registry);
        UI::RegisterUIClasses(registry);
    }

    struct Reader
    {
        const uint8_t* data;
        size_t size;
        size_t at = 0;

        // The position stops at size, so reading on after the end is harmless and keeps returning
        // zero.
        uint8_t U8() { return at < size ? data[at++] : 0; }
        uint16_t U16()
        {
            // The low byte is read in its own statement, because the order in which the operands
            // of | are evaluated is not fixed. Bytes 0x34 0x12 give 0x1234.
            const uint16_t low = U8();
            return uint16_t(low | (U8() << 8));
        }
        uint32_t U32()
        {
            const uint32_t low = U16();
            return low | (uint32_t(U16()) << 16);
        }
        float F32()
        {
            const uint32_t bits = U32();
            float value;
            // Copies the bit pattern unchanged, so 0x7F800000 becomes infinity.
            std::memcpy(&value, &bits, sizeof(value));
            return value;
        }
    };

    void MakeMesh()
    {
        Mesh* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateNormal));
        std::vector<Vector3f> positions;
        std::vector<uint16_t> indices;
        positions.reserve(kMeshVertices);
        for (uint32_t q = 0; q < kMeshQuads; ++q)
        {
            // Quads lie in rows of 256, four units apart and three wide, so they never touch. Quad
            // 300 starts at x 176, y 4.
            const float x = float(q % 256) * 4.0f;
            const float y = float(q / 256) * 4.0f;
            positions.insert(positions.end(), { Vector3f(x, y, 0), Vector3f(x, y + 3, 0), Vector3f(x + 3, y + 3, 0), Vector3f(x + 3, y, 0) });
            // Indices are 16-bit, so they wrap after vertex 65535: quad 16384 would start at 65536
            // and starts at 0 instead. As b is a multiple of four, b + 3 cannot overflow.
            const uint16_t b = uint16_t((q * 4) & 0xFFFF);
            indices.insert(indices.end(), { b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 3), b });
        }
        mesh->SetVertices(positions.data(), uint32_t(positions.size()));
        mesh->SetTriangles(indices.data(), uint32_t(indices.size()), 0, kMeshTriangles, Mesh::kIndicesAre16Bit);
        s_MeshData = mesh->AcquireSharedData();
    }

    // The order and width of these reads form the input format, and Seed writes the same sequence,
    // so the two must change together. Counts of the draws in use are added to the caller's
    // running totals.
    void ReadEntry(Reader& in, int32_t index, UI::InstructionEntry& e, int64_t& vertices, int64_t& indices)
    {
        const uint8_t flags = in.U8();
        e.ownIndex = index;
        e.drawCount = in.U8() % (UI::kMaxInstructionDraws + 1);
        // Taken as a raw byte, so it need not agree with the draw count.
        e.liveMaterials = in.U8();
        e.textureID = TextureID(in.U8() % 4);
        e.nestedCanvas = (flags & 1) != 0;
        // This flag and the one for rangesValid are inverted, so that a zero flags byte describes
        // an ordinary entry.
        e.flat = (flags & 2) == 0;
        e.cull = (flags & 4) != 0;
        e.clippingEnabled = (flags & 8) != 0;
        e.textureFlag = (flags & 16) != 0;
        e.rangesValid = (flags & 32) == 0;
        const bool noMesh = (flags & 64) != 0;
        const uint8_t shapes = in.U8();
        // Three bytes are read and dropped. They complete the eight-byte head of an entry, for
        // which Seed writes three zeros.
        in.U16();
        in.U8();
        // Every slot is read even beyond drawCount, so the draw count does not move the fields
        // that follow. Only slots below drawCount enter the totals.
        for (int32_t k = 0; k < UI::kMaxInstructionDraws; ++k)
        {
            e.materials[k] = int32_t(in.U8() % 5);
            SubMesh& s = e.subMeshes[k];
            // Small ranges mostly, some anywhere, some large.
            const uint32_t firstQuad = in.U16();
            const uint32_t quads = in.U16();
            const uint8_t kind = in.U8();
            // Each low bit of kind replaces one computed value with a raw 32-bit one. Otherwise a
            // first quad of 5 gives vertex 20 and byte 60, as a quad has four vertices and six
            // two-byte indices.
            s.firstVertex = (kind & 1) != 0 ? in.U32() : firstQuad * 4;
            // The remainder is taken before the multiplication, so 20003 quads become 3, giving 12
            // vertices and 18 indices. The largest result, 79996, is more than the mesh holds.
            s.vertexCount = (kind & 2) != 0 ? in.U32() : quads % 20000 * 4;
            s.firstByte = (kind & 4) != 0 ? in.U32() : firstQuad * 12;
            s.indexCount = (kind & 8) != 0 ? in.U32() : quads % 20000 * 6;
            if (k < e.drawCount)
            {
                // The sums are 64-bit because a single raw count can already fill 32 bits.
                vertices += s.vertexCount;
                indices += s.indexCount;
            }
        }
        if (!noMesh)
        {
            // Matched by the Release at the end of RunBuild, which skips entries without a mesh.
            s_MeshData->AddRef();
            e.meshData = s_MeshData;
        }
        // Raw floats where the shape byte asks, else a tidy square.
        const float x = float(in.U8()) * 5.0f;
        const float y = float(in.U8()) * 5.0f;
        // Without the shape bit the entry keeps the matrix it was constructed with and no input is
        // used; with it, 64 bytes are read.
        for (int i = 0; i < 16; ++i)
            e.matrix.m_Data[i] = (shapes & 1) != 0 ? in.F32() : e.matrix.m_Data[i];
        // Braces make the reads run left to right, which parentheses would not guarantee, so the
        // components take their bytes in a fixed order. Nothing makes the maximum exceed the
        // minimum.
        e.worldBoundsMin = (shapes & 2) != 0 ? Vector3f{in.F32(), in.F32(), in.F32()} : Vector3f(x, y, 0);
        e.worldBoundsMax = (shapes & 2) != 0 ? Vector3f{in.F32(), in.F32(), in.F32()} : Vector3f(x + 10, y + 10, 0);
        e.rectA = (shapes & 4) != 0 ? Vector4f{in.F32(), in.F32(), in.F32(), in.F32()} : Vector4f(x, y, 0, 0);
        e.rectB = (shapes & 4) != 0 ? Vector4f{in.F32(), in.F32(), in.F32(), in.F32()} : Vector4f(x + 10, y + 10, 0, 0);
        // Tidy positions go up to 1275, so an entry whose x byte is above 20 lies outside this
        // default clip rectangle.
        e.clipRect = (shapes & 8) != 0 ? Rectf{in.F32(), in.F32(), in.F32(), in.F32()} : Rectf(0, 0, 100, 100);
        e.color = (shapes & 16) != 0 ? ColorRGBAf{in.F32(), in.F32(), in.F32(), in.F32()} : ColorRGBAf(1, 1, 1, 1);
        e.inheritedAlpha = (shapes & 32) != 0 ? in.F32() : 1.0f;
    }

    // A canvas's totals come from the sub-meshes of real meshes; a few times the mesh keeps each
    // input's buffers small while still letting totals and entries disagree.
    int32_t ClampTotal(int64_t total, int64_t limit)
    {
        return total < 0 ? 0 : total > limit ? int32_t(limit) : int32_t(total);
    }

    void RunBuild(const uint8_t* data, size_t size)
    {
        Reader in{ data, size };
        const int32_t count = in.U8() % (kMaxEntries + 1);
        const uint8_t mode = in.U8();
        // Sized once, since the build receives a pointer to the elements, and kept until the jobs
        // are done. A count of zero is a valid build too.
        std::vector<UI::InstructionEntry> entries(static_cast<size_t>(count));
        int64_t vertices = 0, indices = 0;
        for (int32_t i = 0; i < count; ++i)
            ReadEntry(in, i, entries[size_t(i)], vertices, indices);
        // The totals as the canvas keeps them, or halved, or taken from the input.
        int32_t vertexTotal = ClampTotal(vertices, 4 * int64_t(kMeshVertices));
        int32_t indexTotal = ClampTotal(indices, 6 * int64_t(kMeshVertices));
        // The low two bits of mode choose the totals, and both 0 and 3 leave the sums as they are.
        if ((mode & 3) == 1)
        {
            vertexTotal /= 2;
            indexTotal /= 2;
        }
        else if ((mode & 3) == 2)
        {
            vertexTotal = int32_t(in.U32() % (2 * kMeshVertices));
            indexTotal = int32_t(in.U32() % (3 * kMeshVertices));
        }
        // Bit 2 forces zero; otherwise the top five bits are scaled to 0 to 1, so a mode of 31 <<
        // 3 gives exactly 1.
        const float alpha = (mode & 4) != 0 ? 0.0f : float(mode >> 3) / 31.0f;
        UI::CanvasBatchData batchData;
        UI::ScheduleBatchBuild(batchData, count, entries.data(), alpha, vertexTotal, indexTotal);
        // The jobs may still be using the entries and their mesh data, so both are released only
        // after this wait.
        UI::WaitForBatchJobs(batchData);
        UI::ReleaseBatchData(batchData);
        for (UI::InstructionEntry& e : entries)
            if (e.meshData != nullptr)
                e.meshData->Release(kMemVertexData);
        ClearLogMessagesOnce();
    }

    // The count must not exceed kMaxEntries, or the remainder in RunBuild would change it.
    std::vector<uint8_t> Seed(int32_t count, uint8_t mode, uint8_t flags, uint8_t shapes, uint16_t quads, uint8_t kind)
    {
        std::vector<uint8_t> out = { uint8_t(count), mode };
        for (int32_t i = 0; i < count; ++i)
        {
            out.insert(out.end(), { flags, uint8_t(1 + i % 5), 0x1F, uint8_t(i % 3), shapes, 0, 0, 0 });
            for (int32_t k = 0; k < UI::kMaxInstructionDraws; ++k)
            {
                out.push_back(uint8_t(1 + (i + k) % 2));
                AppendU16(out, uint16_t(i * 2));
                AppendU16(out, quads);
                out.push_back(kind);
                // Bits run in the order ReadEntry tests them: first vertex, vertex count, first
                // byte, index count. Bit 1 writes 70000, past the limit of one batch, and the
                // others a value near the top of the 32-bit range.
                for (int bit = 0; bit < 4; ++bit)
                    if ((kind & (1 << bit)) != 0)
                        AppendU32(out, bit == 1 ? 70000u : 0xFFFFFFF0u);
            }
            out.push_back(uint8_t(i * 7));
            out.push_back(uint8_t(i * 3));
            const float values[] = { INFINITY, -INFINITY, NAN, 1e30f, -1e30f, 0.5f };
            // Only the bounds bit has its floats written here. A seed setting another shape bit
            // would need its values added in the order ReadEntry takes them.
            if ((shapes & 2) != 0)
                for (int j = 0; j < 6; ++j)
                {
                    uint32_t bits;
                    std::memcpy(&bits, &values[(i + j) % 6], sizeof(bits));
                    AppendU32(out, bits);
                }
        }
        return out;
    }

    void WriteCanvasBatchSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("quads", Seed(12, 31 << 3, 0, 0, 1, 0));
        writer.Add("overlapping-and-nested", Seed(20, 31 << 3, 2, 0, 3, 0));
        writer.Add("non-finite-bounds", Seed(8, 31 << 3, 0, 2, 2, 0));
        // Kind 2 sets only the vertex count, to 70000, and zero quads leave the index count at
        // zero.
        writer.Add("over-one-batch", Seed(3, 31 << 3, 0, 0, 0, 2));
        // Mode 249 halves the totals at full alpha, and kind 5 makes the first vertex and first
        // byte huge while the counts stay at 16 and 24.
        writer.Add("ranges-past-the-mesh", Seed(4, (31 << 3) | 1, 0, 0, 4, 5));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Class registration comes first because MakeMesh produces a Mesh by its class ID. The
    // scheduler and the device must exist before the first build.
    StartClassFuzzing(&RegisterClasses);
    CreateJobScheduler(2);
    SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
    MakeMesh();
    WriteFuzzSeedsIfAsked(argc, argv, WriteCanvasBatchSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // No minimum size is needed: an empty input reads as a count of zero.
    RunBuild(data, size);
    return 0;
}
