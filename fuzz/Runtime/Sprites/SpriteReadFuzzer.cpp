// Fuzz target: arbitrary bytes read as a sprite (rectangles, border, render data with its vertices
// and indices) by the native, byte-swapped and converting reads, then what a load does next: the
// mesh check, the after-load UV step and the geometry queries. Input layout as ObjectReadFuzzing.h
// says.
#include <cstddef>
#include <cstdint>

#include "Runtime/Sprites/Sprite.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"

namespace
{
    ObjectReadFuzzing<Sprite>* s_Sprites = nullptr;

    void WriteSpriteReadSeeds(FuzzSeedWriter& writer)
    {
        Sprite quad(kMemBaseObject);
        quad.SetName("Seed");
        Sprite::GenerateFullRectMesh(quad.GetRenderData(), Rectf(2, 4, 64, 32), Vector2f(-8, 3), 100.0f);
        quad.GetRenderData().textureRect = Rectf(2, 4, 64, 32);
        quad.GetRenderData().settingsRaw = kSpriteTightMesh | (3u << kSpritePackingTransformShift);
        ObjectReadFuzzing<Sprite>::AddSeeds(writer, quad);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    static ObjectReadFuzzing<Sprite> sprites;
    s_Sprites = &sprites;
    WriteFuzzSeedsIfAsked(argc, argv, WriteSpriteReadSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    s_Sprites->Read(data, size);
    FuzzCachedBlocks blocks(data + 1, size - 1, 1 + (data[0] & 0x3F));
    Sprite sprite(kMemBaseObject);
    BinaryReadTransfer transfer;
    CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
    reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
    sprite.VirtualRedirectTransfer(transfer);
    reader.End();
    sprite.AwakeFromLoad(kDefaultAwakeFromLoad);
    (void)sprite.GetBounds();
    (void)sprite.GetOuterUV();
    (void)sprite.GetInnerUV();
    (void)sprite.GetPadding();
    // The mesh a renderer would draw: only a checked one.
    const SpriteRenderData& rd = sprite.GetRenderData();
    if (rd.IsDrawable())
    {
        volatile float sum = 0.0f;
        for (uint16_t index : rd.indices)
            sum = sum + rd.vertices[index].pos.x;
    }
    return 0;
}
