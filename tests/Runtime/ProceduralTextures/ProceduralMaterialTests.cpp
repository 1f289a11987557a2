// A procedural material's stored form read back whole, the texture reload that regenerates what
// was generated and leaves alone what never was, and image inputs from a texture to the kit.
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/ProceduralTextures/ProceduralArchive.h"
#include "Runtime/ProceduralTextures/ProceduralMaterial.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"
#include "Runtime/ProceduralTextures/ProceduralTexture.h"
#include "Runtime/ProceduralTextures/ProceduralTexturesSetup.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "tests/Platform/ProceduralKit/ProceduralKitTestData.h"
#include "tests/Support/LogCapture.h"
#include "tools/DataWriter/StreamBytes.h"
#include "tests/Runtime/ProceduralTextures/ProceduralTestScene.h"

namespace
{
    // TEST_F names a suite after its fixture class, so the alias gives these tests their own name
    // over the shared scene. They build a material, let Finish() collect the kit's work and then
    // look at the textures, the uploads and the log.
    typedef ProceduralSceneTest ProceduralMaterialTest;

    using namespace ProceduralKitTestData;

    // The cast holds because the class asked for is ProceduralMaterial's own. The object is still
    // bare: the caller fills it by hand and wakes it, or reads a stream into it.
    ProceduralMaterial* ProduceMaterial()
    {
        return static_cast<ProceduralMaterial*>(Object::Produce(ProceduralMaterial::kClassID, 0, kMemShader, kCreateNormal));
    }

    // One number serves both value arguments, which is enough for the square size, the seed and
    // the time. Each of these inputs is listed as altering the graph's single output.
    ProceduralInput PictureInput(const char* name, int32_t internalType, uint32_t identifier, uint32_t index, float x = 0.0f)
    {
        return MakeRecordInput(name, internalType, identifier, index, x, x, { kPictureOutput });
    }

    // A readable material of the "picture" graph (a 4 x 4 output showing its image input) over the image given.
    ProceduralMaterial* MakePictureMaterial(ProceduralArchive* archive, Texture2D* image)
    {
        ProceduralTexture* output = ProceduralTexture::Create(kDefaultAwakeFromLoad);
        // The texture's instance ID ties the kit's output to this texture, so the texture has to
        // exist before its description is made.
        ProceduralOutputDesc desc = MakeRecordOutput(kPictureOutput, 1, output->GetInstanceID());
        desc.alphaSourceIsGrayscale = false;
        output->SetDescription(desc);
        ProceduralMaterial* material = ProduceMaterial();
        material->SetName("Picture");
        material->SetPackage(archive);
        material->SetTextures({ output });
        ProceduralMaterialData& data = material->GetData();
        data.m_PrototypeName = "picture";
        ProceduralInput picture = PictureInput("image", kKitImageInput, kPictureImage, 3);
        // The helper takes numbers only, so the image input gets its type and its texture here.
        // The texture may be null, which the test uses.
        picture.type = kProceduralTextureType;
        picture.value.texture = PPtr<Texture2D>(image);
        // The size is given as powers of two: 2 in both components makes the 4 x 4 output.
        data.m_Inputs = { PictureInput("$outputsize", 8, kPictureSize, 0, 2.0f), PictureInput("$randomseed", 4, kPictureSeed, 1),
            PictureInput("$time", 0, kPictureTime, 2), picture };
        data.m_LoadingBehavior = kProceduralGenerate;
        // The tests compare the finished pixels through GetBakedData(), hence the readable flag.
        data.m_Flags = kProceduralReadable;
        // Comes last, because waking starts the generation from the package, textures, inputs and
        // behaviour set above. Finish() then collects the result.
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
        return material;
    }

    // 4 x 4 RGBA32 texels, each its own colour, as a readable texture.
    Texture2D* MakeImage(std::vector<uint8_t>& texels)
    {
        Texture2D* image = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
        // An ASSERT would not compile here, as it returns without a value and this function
        // returns a pointer.
        EXPECT_TRUE(image->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
        std::vector<ColorRGBA32> colours;
        // The caller may pass the same vector again, and old texels must not stay in front of the
        // new ones.
        texels.clear();
        for (uint8_t i = 0; i < 16; ++i)
        {
            // No channel wraps around: texel 0 is (0, 255, 1) and texel 15 is (240, 135, 46). A
            // texel or row that ends up in the wrong place therefore shows.
            colours.push_back(ColorRGBA32(uint8_t(i * 16), uint8_t(255 - i * 8), uint8_t(i * 3 + 1), 255));
            texels.insert(texels.end(), { uint8_t(i * 16), uint8_t(255 - i * 8), uint8_t(i * 3 + 1), 255 });
        }
        image->SetPixels32(0, colours.data(), 16);
        return image;
    }
}

TEST_F(ProceduralMaterialTest, TheStoredFormReadsBackWhole)
{
    ProceduralMaterial* written = MakeIceMaterial(kProceduralCache, kProceduralReadable | kProceduralFixedSizeAndSeed, 4, 0xA7);
    // Collects the pending generation first, so the edits below are made to a material that is no
    // longer being computed.
    Finish();
    written->SetSize(7, 6);
    written->SetAnimationUpdateRate(17);
    ProceduralMaterialData& data = written->GetData();
    ProceduralInput& scale = data.m_Inputs[3];
    scale.label = "Scale";
    scale.group = "Noise";
    scale.componentLabels = { "x" };
    scale.minimum = 1.0f;
    scale.maximum = 8.0f;
    scale.step = 0.5f;
    scale.enumValues = { ProceduralEnumItem{ 2, "two" }, ProceduralEnumItem{ 5, "five" } };
    // 5 is an item of the enumeration and lies within 1 to 8, so none of the value rules has a
    // reason to change it.
    scale.value.scalar[0] = 5.0f;
    // The last of the 16 bytes, so a hash that was cut short or stored in another order would not
    // compare equal.
    data.m_Hash.SetByte(15, 0x3C);
    // A read input is always applied at its first computation; so written, it reads back the same.
    for (ProceduralInput& input : data.m_Inputs)
        input.flags |= kInputMustApply;

    // Once in the machine's own byte order and once swapped; the writer's flag and the reader's
    // kind must agree in each turn.
    for (StreamKind kind : { kStreamNative, kStreamSwapped })
    {
        std::vector<uint8_t> stored = WriteObjectStream(*written, kind == kStreamSwapped);
        ProceduralMaterial* read = ProduceMaterial();
        ReadObjectStream(*read, stored, kind);
        const ProceduralMaterialData& back = read->GetData();
        EXPECT_EQ(kProceduralCache, back.m_LoadingBehavior) << kind;
        // Only the two flags given at creation are compared, since other bits describe the state
        // of the running material.
        EXPECT_EQ(data.m_Flags & (kProceduralReadable | kProceduralFixedSizeAndSeed),
            back.m_Flags & (kProceduralReadable | kProceduralFixedSizeAndSeed)) << kind;
        // Taking inputs from the stream must not look like a change made by the user of the
        // material.
        EXPECT_EQ(0u, back.m_Flags & kProceduralInputChangedSinceLoad) << kind;
        EXPECT_EQ("ice", back.m_PrototypeName) << kind;
        EXPECT_TRUE(back.m_Hash == data.m_Hash) << kind;
        EXPECT_EQ(17, read->GetAnimationUpdateRate()) << kind;
        ASSERT_EQ(written->GetTextures().size(), read->GetTextures().size()) << kind;
        // Textures are stored as references, so the copy must name the very same objects.
        for (size_t i = 0; i < read->GetTextures().size(); ++i)
            EXPECT_EQ(written->GetTextures()[i].GetInstanceID(), read->GetTextures()[i].GetInstanceID()) << kind;
        ASSERT_EQ(data.m_Inputs.size(), back.m_Inputs.size()) << kind;
        for (size_t i = 0; i < back.m_Inputs.size(); ++i)
        {
            const ProceduralInput& a = data.m_Inputs[i];
            const ProceduralInput& b = back.m_Inputs[i];
            EXPECT_EQ(a.name, b.name) << kind;
            EXPECT_EQ(a.internalType, b.internalType) << a.name;
            EXPECT_EQ(a.internalIdentifier, b.internalIdentifier) << a.name;
            EXPECT_EQ(a.internalIndex, b.internalIndex) << a.name;
            EXPECT_EQ(a.alteredTexturesUID, b.alteredTexturesUID) << a.name;
            // All four numbers are compared, also for inputs that use fewer. They are stored and
            // not computed anew, so exact equality is right.
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(a.value.scalar[c], b.value.scalar[c]) << a.name;
            EXPECT_EQ(a.flags, b.flags) << a.name;
        }
        const ProceduralInput& scaleBack = back.m_Inputs[3];
        EXPECT_EQ("Scale", scaleBack.label);
        EXPECT_EQ("Noise", scaleBack.group);
        EXPECT_EQ(scale.componentLabels, scaleBack.componentLabels);
        EXPECT_EQ(1.0f, scaleBack.minimum);
        EXPECT_EQ(8.0f, scaleBack.maximum);
        EXPECT_EQ(0.5f, scaleBack.step);
        ASSERT_EQ(2u, scaleBack.enumValues.size());
        EXPECT_EQ(5, scaleBack.enumValues[1].value);
        EXPECT_EQ("five", scaleBack.enumValues[1].text);

        // The size, package and textures come back too: written again, the bytes are the same.
        EXPECT_EQ(stored, WriteObjectStream(*read, kind == kStreamSwapped)) << kind;
        DestroySingleObject(read);
    }
}

TEST_F(ProceduralMaterialTest, ReloadRegeneratesGeneratedTexturesAndLeavesPlaceholdersAlone)
{
    ProceduralMaterial* generated = MakeIceMaterial(kProceduralGenerate, 0, 4, 1);
    ProceduralMaterial* idle = MakeIceMaterial(kProceduralDoNothing, 0, 4, 2);
    // One result for two materials: the one set to do nothing never reached the kit and shows
    // placeholders.
    ASSERT_EQ(1u, Finish().size());
    // The reference is used across both reloads below: a reload refills or empties the same
    // texture object and does not replace it.
    ProceduralTexture& diffuse = *generated->GetTextures()[0];
    ASSERT_EQ(ProceduralOutputDesc::kGeneratedPixels, diffuse.GetDescription().uploadState);
    ASSERT_EQ(ProceduralOutputDesc::kPlaceholder, idle->GetTextures()[0]->GetDescription().uploadState);

    // Drops the uploads of the first generation, so that the count below covers the reload alone.
    Device().uploads.clear();
    ReloadProceduralTextures(true, true, false);
    EXPECT_EQ(1u, TakeKitLog().size()) << "only the generated material is computed again";
    // There is no Finish() between the reload and these checks, so the reload has to complete the
    // computation before it returns.
    EXPECT_EQ(ProceduralOutputDesc::kGeneratedPixels, diffuse.GetDescription().uploadState);
    EXPECT_EQ(16, diffuse.GetDataWidth());
    EXPECT_EQ(ProceduralOutputDesc::kPlaceholder, idle->GetTextures()[0]->GetDescription().uploadState);
    size_t generatedUploads = 0;
    // Size 4 means 2 to the power of 4, so the generated outputs are 16 wide. The width keeps
    // uploads of other sizes out of the count.
    for (const RecordedUpload& upload : Device().uploads)
        generatedUploads += upload.width == 16 ? 1 : 0;
    EXPECT_EQ(2u, generatedUploads) << "both outputs uploaded again";
    EXPECT_NE(0u, generated->GetData().m_Flags & kProceduralReloaded);
    EXPECT_EQ(0, GetProceduralSystem()->GetPendingResults());

    // Unloading alone computes nothing and leaves the textures without pixels.
    ReloadProceduralTextures(true, false, false);
    EXPECT_TRUE(TakeKitLog().empty());
    EXPECT_EQ(0, diffuse.GetDataWidth());
    EXPECT_EQ(ProceduralOutputDesc::kNothing, diffuse.GetDescription().uploadState);

    // With the system stopped the reload touches no material.
    StopProceduralTextures();
    // The first reload left this mark set; unless it is cleared, the check below could not tell
    // whether this reload touched the material.
    generated->GetData().m_Flags &= ~static_cast<uint32_t>(kProceduralReloaded);
    Device().uploads.clear();
    ReloadProceduralTextures(true, true, false);
    EXPECT_EQ(0u, generated->GetData().m_Flags & kProceduralReloaded);
    // Still empty from the unload before, as nothing has computed the pixels again.
    EXPECT_EQ(0, diffuse.GetDataWidth());
    EXPECT_TRUE(Device().uploads.empty());
}

TEST_F(ProceduralMaterialTest, AnImageInputReachesTheKitFromItsTextureOrShowsRed)
{
    ProceduralArchive* archive = static_cast<ProceduralArchive*>(Object::Produce(ProceduralArchive::kClassID, 0, kMemTexture, kCreateNormal));
    ProceduralKit::Package package;
    package.graphs = { PictureGraph() };
    // The graph goes through the packed form, so the archive reads it as it would read any stored
    // package.
    archive->SetPackedData(ProceduralKit::WritePackage(package));
    std::vector<uint8_t> texels;
    Texture2D* image = MakeImage(texels);

    ProceduralMaterial* shown = MakePictureMaterial(archive, image);
    ASSERT_FALSE(shown->IsInvalid());
    EXPECT_EQ(1u, Finish().size());
    ProceduralTexture& output = *shown->GetTextures()[0];
    ASSERT_EQ(ProceduralOutputDesc::kGeneratedPixels, output.GetDescription().uploadState);
    ASSERT_EQ(4, output.GetDataWidth());
    // The texture's rows start at the bottom, the kit's at the top: the image was flipped on its
    // way in, and the output keeps the kit's order.
    std::vector<uint8_t> topDown;
    // A row is 4 texels of 4 bytes. Row 3, bytes 48 to 63, is copied first and row 0, bytes 0 to
    // 15, last.
    for (int row = 3; row >= 0; --row)
        topDown.insert(topDown.end(), texels.begin() + row * 16, texels.begin() + row * 16 + 16);
    // 64 bytes are the full 4 x 4 level; whatever the baked data holds after it is not compared.
    EXPECT_EQ(topDown, std::vector<uint8_t>(output.GetBakedData().begin(), output.GetBakedData().begin() + 64));

    // A texture that dropped its pixels, and no texture at all, give a red image; only the first
    // has something to say.
    const std::vector<uint8_t> red = [] {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 16; ++i)
            bytes.insert(bytes.end(), { 255, 0, 0, 255 });
        return bytes;
    }();
    Texture2D* dropped = MakeImage(texels);
    // The second argument gives up the copy in memory. The assertion after it makes sure of that,
    // as otherwise the loop would test an ordinary image.
    dropped->Apply(false, true);
    ASSERT_EQ(nullptr, dropped->GetTexData());
    // The cast gives both list entries one type; a bare nullptr beside a Texture2D pointer would
    // not compile.
    for (Texture2D* source : { dropped, static_cast<Texture2D*>(nullptr) })
    {
        // Starts before the material is made, so it catches a message from waking as well as one
        // from Finish().
        LogCapture log;
        ProceduralMaterial* material = MakePictureMaterial(archive, source);
        EXPECT_EQ(1u, Finish().size());
        // The message must appear for the dropped texture and must be missing when there is no
        // texture.
        EXPECT_EQ(source != nullptr, log.Contains("ProceduralMaterial(Picture): its texture keeps no pixels in memory"));
        const std::vector<uint8_t>& pixels = material->GetTextures()[0]->GetBakedData();
        // Stops the test before the copy below could run past the end of a shorter buffer.
        ASSERT_GE(pixels.size(), red.size());
        EXPECT_EQ(red, std::vector<uint8_t>(pixels.begin(), pixels.begin() + 64)) << (source != nullptr ? "dropped" : "none");
    }
    // The materials refer to these images, so they are destroyed only after the last computation
    // has been collected.
    DestroySingleObject(image);
    DestroySingleObject(dropped);
}
