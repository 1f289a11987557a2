// Fuzz target: the Mesh stored form under every read, plain and compressed, then woken as a load
// does. Byte 0: bits 0 to 5 pick the block size, bits 6 and 7 the read (native, byte-swapped,
// converting, converting from big-endian data). Byte 1 bit 0 reads with the plain-geometry option.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshSamples.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    // Turns each input into a fresh Mesh that is read from a block cache, woken and then dropped.
    // The state kept between runs is this type tree, which LLVMFuzzerInitialize fills before the
    // first input and which the converting reads follow. ReadStreamed serves the native and
    // byte-swapped kinds; the entry point spells out the converting ones, because their set-up
    // also takes the tree and the stream length. The seed writer lays out its bytes as the entry
    // point takes them apart, with one seed for each shape, compression level and read kind.
    TypeTree s_Tree;

    void WriteMeshReadSeeds(FuzzSeedWriter& writer)
    {
        for (int shape = 0; shape < 2; ++shape)
        {
            for (uint8_t level = 0; level <= 3; ++level)
            {
                Mesh mesh(kMemDefault);
                BuildSampleMesh(mesh, static_cast<MeshSampleShape>(shape));
                BoneInfluence skin[24];
                for (BoneInfluence& b : skin)
                {
                    b.weight[0] = 0.75f;
                    b.weight[1] = 0.25f;
                    b.boneIndex[1] = 1;
                }
                // The count comes from the mesh while the array holds 24 influences, so sample
                // shape 1 must not have more than 24 vertices.
                if (shape == 1)
                    mesh.SetSkin(skin, mesh.GetVertexCount());
                mesh.SetMeshCompression(level);
                for (uint8_t kind = 0; kind < 4; ++kind)
                {
                    const bool swapped = kind == 1 || kind == 3;
                    // Compressed data carries no raw geometry bytes that a byte swap would have to turn.
                    if (swapped && level == 0)
                        mesh.SwapGeometryByteOrder();
                    const std::vector<uint8_t> stream = WriteObjectStream(mesh, swapped);
                    // Undoes the swap above, since the same mesh is written again for the next
                    // kind: otherwise kind 2 would store geometry left swapped by kind 1.
                    if (swapped && level == 0)
                        mesh.SwapGeometryByteOrder();
                    // Kind 3 gives (3 << 6) | 23 = 215, which the entry point splits back into
                    // kind 3 and a block size of 1 + 23 = 24.
                    std::vector<uint8_t> bytes = { static_cast<uint8_t>((kind << 6) | 23), 0 };
                    bytes.insert(bytes.end(), stream.begin(), stream.end());
                    writer.Add("mesh-" + std::to_string(shape) + "-" + std::to_string(level) + "-" + std::to_string(kind), bytes);
                }
            }
        }
    }

    template<class Kind>
    void ReadStreamed(FuzzCachedBlocks& blocks, uint32_t options)
    {
        Mesh mesh(kMemDefault);
        Kind transfer;
        CachedReader& reader = transfer.SetupRead(options, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        mesh.VirtualRedirectTransfer(transfer);
        reader.End();
        mesh.AwakeFromLoad(kDefaultAwakeFromLoad);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    Mesh model(kMemDefault);
    GenerateTypeTree(model, s_Tree, 0);
    WriteFuzzSeedsIfAsked(argc, argv, WriteMeshReadSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int kind = data[0] >> 6;
    const uint32_t options = (data[1] & 1) != 0 ? 0x4000u : 0u;
    // The added 1 keeps the block size within 1 to 64, never 0.
    FuzzCachedBlocks blocks(data + 2, size - 2, 1 + (data[0] & 0x3F));
    if (kind == 0)
    {
        ReadStreamed<BinaryReadTransfer>(blocks, options);
    }
    else if (kind == 1)
    {
        ReadStreamed<SwappedBinaryReadTransfer>(blocks, options);
    }
    else
    {
        Mesh mesh(kMemDefault);
        ConvertingReadTransfer transfer;
        CachedReader& reader = transfer.SetupRead(s_Tree.Root(), 0, blocks.GetLength(), options | (kind == 3 ? kSwapEndianess : 0u), kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        mesh.VirtualRedirectTransfer(transfer);
        reader.End();
        mesh.AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    return 0;
}
