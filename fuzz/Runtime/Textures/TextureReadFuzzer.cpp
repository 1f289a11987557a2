// Fuzz target: the stored forms of Texture2D, Cubemap and Texture3D under every read, then uploaded
// to the null device (with and without non-power-of-two support, so the scaled and padded copies
// run) and read through the pixel operations. Byte 0: bits 0 to 5 the block size, bits 6 and 7 the
// read (native, byte-swapped, converting, converting from big-endian data). Byte 1: bits 0 and 1
// the class, bit 2 a device without non-power-of-two support.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Textures/CubemapTexture.h"
#include "Runtime/Image/SharedTextureData.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/ImagePixels.h"
#include "Runtime/Textures/Texture2D.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    // A kind number ties everything together: 0 is Texture2D, 1 Cubemap and 2 Texture3D, and the
    // same number picks the object from MakeTexture, its tree here, the sample contents and the
    // low bits of a seed's second byte. The trees are generated at start-up and only read
    // afterwards. Each input builds one texture, fills it from a block-cached stream with or
    // without a tree, runs the load steps, reads pixels from the two flat kinds and deletes it.
    TypeTree s_Trees[3];

    // Any kind other than 1 or 2 gives a Texture2D. The caller owns the result and deletes it
    // under kMemTexture.
    Texture* MakeTexture(int kind)
    {
        if (kind == 1)
            return ORVIX_NEW(Cubemap, kMemTexture)(kMemTexture);
        if (kind == 2)
            return ORVIX_NEW(Texture3D, kMemTexture)(kMemTexture);
        return ORVIX_NEW(Texture2D, kMemTexture)(kMemTexture);
    }

    // The kind must match the object, because the casts below are unchecked. Contents are written
    // only if InitTexture succeeds, since the data exists only then.
    void FillSample(Texture& texture, int kind, int format, bool mipmapped)
    {
        if (kind == 2)
        {
            Texture3D& volume = static_cast<Texture3D&>(texture);
            if (volume.InitTexture(4, 4, 2, format, mipmapped))
                for (uint32_t i = 0; i < volume.GetDataSize(); ++i)
                    volume.GetVoxelData()[i] = uint8_t(i * 5);
            return;
        }
        Texture2D& flat = static_cast<Texture2D&>(texture);
        // The 2D sample is 12 by 8, so its width is not a power of two, while a cubemap needs
        // square faces and gets 8 by 8.
        if (flat.InitTexture(kind == 1 ? 8 : 12, 8, format, mipmapped ? kTextureInitMipmapped : 0, 1, -1, 0))
            for (size_t i = 0; i < flat.GetTexData()->GetDataSize(); ++i)
                flat.GetTexData()->GetData()[i] = uint8_t(i * 3);
    }

    void WriteTextureReadSeeds(FuzzSeedWriter& writer)
    {
        for (int kind = 0; kind < 3; ++kind)
            for (int format : { kTexFormatRGBA32, kTexFormatRGB565, kTexFormatAlpha8, kTexFormatDXT1 })
            {
                // No volume sample is made in the block-compressed format, which leaves 11
                // textures and, with four reads each, 44 seeds.
                if (kind == 2 && format == kTexFormatDXT1)
                    continue;
                Texture* texture = MakeTexture(kind);
                FillSample(*texture, kind, format, true);
                for (uint8_t read = 0; read < 4; ++read)
                {
                    const std::vector<uint8_t> stream = WriteObjectStream(*texture, read == 1 || read == 3);
                    // Bit 2 is set for RGBA32 only, so those seeds start on the device without
                    // non-power-of-two support. A cubemap in that format gives 5: kind 1 plus the
                    // flag.
                    std::vector<uint8_t> bytes = { uint8_t((read << 6) | 19), uint8_t(kind | (format == kTexFormatRGBA32 ? 4 : 0)) };
                    bytes.insert(bytes.end(), stream.begin(), stream.end());
                    writer.Add("texture-" + std::to_string(kind) + "-" + std::to_string(format) + "-" + std::to_string(read), bytes);
                }
                ORVIX_DELETE(texture, kMemTexture);
            }
    }

    // Serves the native and byte-swapped reads, which take the fields in their present order and
    // so need no tree.
    template<class Kind>
    void ReadTextureStreamed(Texture& texture, FuzzCachedBlocks& blocks)
    {
        Kind transfer;
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        texture.VirtualRedirectTransfer(transfer);
        reader.End();
    }

    // Every pixel of level 0 through the single-pixel read, and one bilinear sample.
    void ReadPixels(const Texture2D& texture)
    {
        const SharedTextureData* data = texture.GetTexData();
        // The size comes from the input, so the limit keeps the loop to at most 64 * 64 = 4096
        // reads. A texture without data is skipped.
        if (data == nullptr || data->GetWidth() > 64 || data->GetHeight() > 64)
            return;
        const uint8_t* level = data->GetLevelData(0, 0);
        if (level == nullptr)
            return;
        ColorRGBAf color;
        for (int y = 0; y < data->GetHeight(); ++y)
            for (int x = 0; x < data->GetWidth(); ++x)
                GetImagePixel(color, level, data->GetWidth(), data->GetHeight(), data->GetFormat(), 0, x, y);
        GetImagePixelBilinear(color, level, data->GetWidth(), data->GetHeight(), data->GetFormat(), 1, 0.3f, 0.7f);
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    CreateTextureIDMap();
    SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
    // Each tree must come from an object of its own kind, as the three classes store different
    // fields.
    for (int kind = 0; kind < 3; ++kind)
    {
        Texture* model = MakeTexture(kind);
        GenerateTypeTree(*model, s_Trees[kind], 0);
        ORVIX_DELETE(model, kMemTexture);
    }
    WriteFuzzSeedsIfAsked(argc, argv, WriteTextureReadSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int read = data[0] >> 6;
    // Two bits hold four values, and the remainder folds 3 back to 0, so Texture2D is chosen by
    // two of them.
    const int kind = (data[1] & 3) % 3;
    GraphicsCaps& caps = GetGraphicsCaps();
    // Set for each input, because the capabilities are global and would otherwise carry over from
    // the one before.
    caps.npot = (data[1] & 4) != 0 ? 0 : 2;
    caps.maxTextureSize = 2048;
    caps.has3DTextures = true;
    FuzzCachedBlocks blocks(data + 2, size - 2, 1 + (data[0] & 0x3F));
    Texture* texture = MakeTexture(kind);
    if (read == 0)
        ReadTextureStreamed<BinaryReadTransfer>(*texture, blocks);
    else if (read == 1)
        ReadTextureStreamed<SwappedBinaryReadTransfer>(*texture, blocks);
    else
    {
        ConvertingReadTransfer transfer;
        // The tree describes the layout of the incoming data, and its root must belong to the same
        // kind as the object being filled. Only read 3 asks for swapping.
        CachedReader& reader = transfer.SetupRead(s_Trees[kind].Root(), 0, blocks.GetLength(), read == 3 ? kSwapEndianess : 0u, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        texture->VirtualRedirectTransfer(transfer);
        reader.End();
    }
    texture->CheckConsistency();
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    // A Texture3D is not a Texture2D, so the cast would be invalid for kind 2. A Cubemap passes
    // through it as a Texture2D.
    if (kind != 2)
        ReadPixels(static_cast<Texture2D&>(*texture));
    texture->CleanupBeforeDestroy();
    ORVIX_DELETE(texture, kMemTexture);
    return 0;
}
