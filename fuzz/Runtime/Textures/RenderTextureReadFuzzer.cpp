// Fuzz target: the stored form of RenderTexture under every read, then its surfaces created on the
// null device, bound, grabbed into and released. Byte 0: bits 0 to 5 the block size, bits 6 and 7
// the read (native, byte-swapped, converting, converting from big-endian data). Byte 1: bit 0 a
// device with multisampling, bit 1 a device that allows only power-of-two sizes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Textures/RenderTexture.h"
#include "fuzz/Runtime/Serialize/FuzzEnvironment.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tools/DataWriter/StreamBytes.h"

namespace
{
    // The type tree is generated once from a default texture and then only read, by the two
    // converting reads. Each input first rewrites the global device capabilities, then passes its
    // bytes through FuzzCachedBlocks into a CachedReader, which fills a fresh RenderTexture by way
    // of VirtualRedirectTransfer. The loaded texture goes through its consistency check and awake
    // step before it is made active, and it is made inactive again before it is deleted.
    TypeTree s_Tree;

    void WriteRenderTextureReadSeeds(FuzzSeedWriter& writer)
    {
        struct Sample
        {
            int32_t width, height, antiAliasing, colorFormat, depthFormat;
            bool mipMap;
        };
        // The sizes include a non-power-of-two one, 300 by 200, and one whose width of 4096 is
        // above the 2048 limit that the target sets.
        const Sample samples[] = { { 256, 256, 1, 0, 2, false }, { 300, 200, 4, 2, 1, false }, { 64, 64, 1, 1, 0, true }, { 4096, 1024, 8, 11, 2, true } };
        for (const Sample& sample : samples)
        {
            RenderTexture* texture = ORVIX_NEW(RenderTexture, kMemTexture)(kMemTexture);
            texture->SetName("Target");
            texture->SetWidth(sample.width);
            texture->SetHeight(sample.height);
            texture->SetAntiAliasing(sample.antiAliasing);
            texture->SetColorFormat(sample.colorFormat);
            texture->SetDepthFormat(sample.depthFormat);
            texture->SetMipMap(sample.mipMap);
            for (uint8_t read = 0; read < 4; ++read)
            {
                // Reads 1 and 3 expect swapped data, so their streams are written that way; the
                // other two get native order.
                const std::vector<uint8_t> stream = WriteObjectStream(*texture, read == 1 || read == 3);
                // The low six bits hold 19, which the target turns into blocks of 20 bytes. For
                // read 3 the byte is 211: 211 >> 6 is 3 and 211 & 63 is 19.
                std::vector<uint8_t> bytes = { uint8_t((read << 6) | 19), uint8_t(sample.antiAliasing > 1 ? 1 : 0) };
                bytes.insert(bytes.end(), stream.begin(), stream.end());
                // The name is unique only because each sample has a different width.
                writer.Add("render-texture-" + std::to_string(sample.width) + "-" + std::to_string(read), bytes);
            }
            ORVIX_DELETE(texture, kMemTexture);
        }
    }

    template<class Kind>
    void ReadRenderTextureStreamed(RenderTexture& texture, FuzzCachedBlocks& blocks)
    {
        Kind transfer;
        // The reader belongs to transfer, so it must be ended before transfer goes out of scope.
        CachedReader& reader = transfer.SetupRead(0, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        texture.VirtualRedirectTransfer(transfer);
        reader.End();
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    CreateTextureIDMap();
    SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
    // This texture only describes the stored fields for the tree and is not needed afterwards.
    RenderTexture* model = ORVIX_NEW(RenderTexture, kMemTexture)(kMemTexture);
    GenerateTypeTree(*model, s_Tree, 0);
    ORVIX_DELETE(model, kMemTexture);
    WriteFuzzSeedsIfAsked(argc, argv, WriteRenderTextureReadSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const int read = data[0] >> 6;
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are global and outlive an input, so all that depend on the control bytes
    // are set again each time; otherwise a result would depend on the input before it.
    caps.hasRenderToTexture = true;
    caps.maxRenderTextureSize = 2048;
    caps.npotRenderTextures = (data[1] & 2) != 0 ? 0 : 2;
    caps.hasMSAARenderTargets = (data[1] & 1) != 0;
    caps.hasMipmappedRenderTextures = true;
    caps.hasCubeRenderTextures = true;
    caps.has3DTextures = caps.has3DRenderTextures = true;
    for (bool& supported : caps.supportsRenderTextureFormat)
        supported = true;
    // The block size is 1 to 64 bytes, never zero. An input of exactly two bytes gives an empty
    // stream.
    FuzzCachedBlocks blocks(data + 2, size - 2, 1 + (data[0] & 0x3F));
    RenderTexture* texture = ORVIX_NEW(RenderTexture, kMemTexture)(kMemTexture);
    if (read == 0)
        ReadRenderTextureStreamed<BinaryReadTransfer>(*texture, blocks);
    else if (read == 1)
        ReadRenderTextureStreamed<SwappedBinaryReadTransfer>(*texture, blocks);
    else
    {
        ConvertingReadTransfer transfer;
        CachedReader& reader = transfer.SetupRead(s_Tree.Root(), 0, blocks.GetLength(), read == 3 ? kSwapEndianess : 0u, kMemBaseObject);
        reader.InitRead(blocks.Cacher(), 0, blocks.GetLength());
        texture->VirtualRedirectTransfer(transfer);
        reader.End();
    }
    // The fields come straight from the input, so they are checked before AwakeFromLoad acts on
    // them.
    texture->CheckConsistency();
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    RenderTexture::SetActive(texture, 3, -1, 0);
    // The arguments are fixed, with a negative first one and a third above the 2048 limit, so they
    // reach outside the texture whatever size was loaded.
    texture->GrabPixels(-7, 5, 4000, 3);
    // Unbinds the texture before it is deleted, so the active target does not name a dead object
    // when the next input starts.
    RenderTexture::SetActive(nullptr, 0, -1, 0);
    texture->GetRuntimeMemorySize();
    texture->CleanupBeforeDestroy();
    ORVIX_DELETE(texture, kMemTexture);
    return 0;
}
