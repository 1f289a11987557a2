// A procedural material's stored form read back whole, and the texture reload that regenerates
// what was generated and leaves alone what never was.
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/ProceduralTextures/ProceduralArchive.h"
#include "Runtime/ProceduralTextures/ProceduralMaterial.h"
#include "Runtime/ProceduralTextures/ProceduralSystem.h"
#include "Runtime/ProceduralTextures/ProceduralTexture.h"
#include "Runtime/Textures/Texture.h"
#include "tools/DataWriter/StreamBytes.h"
#include "tests/Runtime/ProceduralTextures/ProceduralTestScene.h"

namespace
{
    typedef ProceduralSceneTest ProceduralMaterialTest;

    ProceduralMaterial* ProduceMaterial()
    {
        return static_cast<ProceduralMaterial*>(Object::Produce(ProceduralMaterial::kClassID, 0, kMemShader, kCreateNormal));
    }
}

TEST_F(ProceduralMaterialTest, TheStoredFormReadsBackWhole)
{
    ProceduralMaterial* written = MakeIceMaterial(kProceduralCache, kProceduralReadable | kProceduralFixedSizeAndSeed, 4, 0xA7);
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
    scale.value.scalar[0] = 5.0f;
    data.m_Hash.SetByte(15, 0x3C);
    // A read input is always applied at its first computation; so written, it reads back the same.
    for (ProceduralInput& input : data.m_Inputs)
        input.flags |= kInputMustApply;

    for (StreamKind kind : { kStreamNative, kStreamSwapped })
    {
        std::vector<uint8_t> stored = WriteObjectStream(*written, kind == kStreamSwapped);
        ProceduralMaterial* read = ProduceMaterial();
        ReadObjectStream(*read, stored, kind);
        const ProceduralMaterialData& back = read->GetData();
        EXPECT_EQ(kProceduralCache, back.m_LoadingBehavior) << kind;
        EXPECT_EQ(data.m_Flags & (kProceduralReadable | kProceduralFixedSizeAndSeed),
            back.m_Flags & (kProceduralReadable | kProceduralFixedSizeAndSeed)) << kind;
        EXPECT_EQ(0u, back.m_Flags & kProceduralInputChangedSinceLoad) << kind;
        EXPECT_EQ("ice", back.m_PrototypeName) << kind;
        EXPECT_TRUE(back.m_Hash == data.m_Hash) << kind;
        EXPECT_EQ(17, read->GetAnimationUpdateRate()) << kind;
        ASSERT_EQ(written->GetTextures().size(), read->GetTextures().size()) << kind;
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
    ASSERT_EQ(1u, Finish().size());
    ProceduralTexture& diffuse = *generated->GetTextures()[0];
    ASSERT_EQ(ProceduralOutputDesc::kGeneratedPixels, diffuse.GetDescription().uploadState);
    ASSERT_EQ(ProceduralOutputDesc::kPlaceholder, idle->GetTextures()[0]->GetDescription().uploadState);

    Device().uploads.clear();
    ReloadAllTextures(true, true, false);
    EXPECT_EQ(1u, TakeKitLog().size()) << "only the generated material is computed again";
    EXPECT_EQ(ProceduralOutputDesc::kGeneratedPixels, diffuse.GetDescription().uploadState);
    EXPECT_EQ(16, diffuse.GetDataWidth());
    EXPECT_EQ(ProceduralOutputDesc::kPlaceholder, idle->GetTextures()[0]->GetDescription().uploadState);
    size_t generatedUploads = 0;
    for (const RecordedUpload& upload : Device().uploads)
        generatedUploads += upload.width == 16 ? 1 : 0;
    EXPECT_EQ(2u, generatedUploads) << "both outputs uploaded again";
    EXPECT_NE(0u, generated->GetData().m_Flags & kProceduralReloaded);
    EXPECT_EQ(0, GetProceduralSystem()->GetPendingResults());

    // Unloading alone computes nothing and leaves the textures without pixels.
    ReloadAllTextures(true, false, false);
    EXPECT_TRUE(TakeKitLog().empty());
    EXPECT_EQ(0, diffuse.GetDataWidth());
    EXPECT_EQ(ProceduralOutputDesc::kNothing, diffuse.GetDescription().uploadState);
}
