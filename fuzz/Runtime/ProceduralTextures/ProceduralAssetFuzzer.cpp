// Fuzz target: the stored forms of ProceduralTexture, ProceduralMaterial and ProceduralArchive.
// Byte 0 (mod 3) picks the class; the rest is ObjectReadFuzzing's input. A texture read is woken on
// the null device (its baked data uploads or is refused), a material's inputs take their stored
// values through the input rules, and a package's description goes through the kit's linker.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/ProceduralTextures/ProceduralArchive.h"
#include "Runtime/ProceduralTextures/ProceduralMaterial.h"
#include "Runtime/ProceduralTextures/ProceduralPackageData.h"
#include "Runtime/ProceduralTextures/ProceduralTexture.h"
#include "Runtime/Textures/Texture.h"
#include "fuzz/Runtime/Serialize/ObjectReadFuzzing.h"
#include "fuzz/Support/FuzzSeeds.h"
#include "tests/Platform/ProceduralKit/ProceduralKitTestData.h"

namespace
{
    // Null until LLVMFuzzerInitialize creates them, then kept for the life of the process and
    // shared by every input.
    ObjectReadFuzzing<ProceduralTexture>* s_Textures = nullptr;
    ObjectReadFuzzing<ProceduralMaterial>* s_Materials = nullptr;
    ObjectReadFuzzing<ProceduralArchive>* s_Archives = nullptr;

    // Unload follows the wake-up at once, so what one input uploads isn't left on the device for
    // the next.
    void AfterTexture(ProceduralTexture& texture, uint32_t)
    {
        texture.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        texture.Unload();
    }

    // Feeds each stored value back through ApplyInputValue, as if it were being set anew on its
    // own input.
    void AfterMaterial(ProceduralMaterial& material, uint32_t)
    {
        for (ProceduralInput& input : material.GetData().m_Inputs)
        {
            // The copy takes the change, so the value passed in is not altered while it is being
            // applied.
            ProceduralInput copy = input;
            bool changed = false;
            ApplyInputValue(copy, input.value, 0, changed);
        }
    }

    // Links the archive's packed description by itself. The outcome is ignored: a refused
    // description is as good as a linked one, as long as neither crashes.
    void AfterArchive(ProceduralArchive& archive, uint32_t)
    {
        using namespace ProceduralKit;
        // A reference into the archive's own data, so the archive must not be changed before the
        // linker is released.
        const std::vector<uint8_t>& packed = archive.GetPackageData()->GetPackedDescription();
        LinkerContext* context = nullptr;
        if (CreateLinkerContext(&context, 0x10001, kLinkerTarget) != kOK)
            return;
        LinkerHandle* linker = nullptr;
        CreateLinkerHandle(&linker, context);
        const void* bytes = nullptr;
        size_t size = 0;
        // Link runs only on a description the linker took; otherwise bytes and size keep their
        // null and zero.
        if (PushAssemblyMemory(linker, packed.data(), packed.size()) == kOK)
            Link(linker, &bytes, &size);
        // The handle was created from the context, so it goes first. Nothing may use the linked
        // bytes after this.
        ReleaseLinkerHandle(linker);
        ReleaseLinkerContext(context);
    }

    void WriteProceduralAssetSeeds(FuzzSeedWriter& writer)
    {
        ProceduralTexture texture(kMemTexture);
        // A full RGBA32 chain at four bytes a pixel: 4x4 is 64, 2x2 is 16 and 1x1 is 4, 84 bytes
        // in all. That matches the size 4, 4 and the 3 levels given below.
        std::vector<uint8_t> baked(4 * 4 * 4 + 2 * 2 * 4 + 4, 0x7F);
        texture.SetBakedData(baked, TextureParameters{ 4, 4, 3, kTexFormatRGBA32 });
        // The number passed with each object (0, 1, 2) is its class byte and has to match the
        // switch in LLVMFuzzerTestOneInput.
        AddClassSeeds(writer, texture, 0, "texture-");
        ProceduralMaterial material(kMemShader);
        ProceduralInput input;
        input.name = "scale";
        input.internalType = 4;
        input.flags |= kInputClamp;
        // The lists are filled so that the stored form has array elements for the fuzzer to
        // mutate, not just zero counts.
        input.enumValues = { { 1, "one" } };
        input.alteredTexturesUID = { 10, 12 };
        material.GetData().m_Inputs = { input };
        material.GetData().m_PrototypeName = "ice";
        AddClassSeeds(writer, material, 1, "material-");
        ProceduralArchive archive(kMemTexture);
        archive.SetPackedData(ProceduralKitTestData::SamplePackage(2));
        AddClassSeeds(writer, archive, 2, "archive-");
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    InitializeSerializeFuzzing();
    CreateTextureIDMap();
    // The ID map and the device have to exist before a texture is woken, and the seed writer below
    // already constructs one.
    SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
    s_Textures = new ObjectReadFuzzing<ProceduralTexture>();
    s_Materials = new ObjectReadFuzzing<ProceduralMaterial>();
    s_Archives = new ObjectReadFuzzing<ProceduralArchive>();
    WriteFuzzSeedsIfAsked(argc, argv, WriteProceduralAssetSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One byte picks the class, and at least one more is left for the reader.
    if (size < 2)
        return 0;
    switch (data[0] % 3)
    {
        case 0: s_Textures->Read(data + 1, size - 1, &AfterTexture); break;
        case 1: s_Materials->Read(data + 1, size - 1, &AfterMaterial); break;
        // Only remainder 2 gets here, the archive. A fourth class needs a new divisor as well as a
        // new case.
        default: s_Archives->Read(data + 1, size - 1, &AfterArchive); break;
    }
    return 0;
}
