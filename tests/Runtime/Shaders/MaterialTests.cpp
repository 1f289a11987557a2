// Tests of the material: its stored form in both byte orders, values through the runtime sheet
// with the colour-space conversion of gamma properties, keywords and the state-changed mark, the
// render queue, renderer instances, a pass set with blend factors read from its floats, the
// standard and default materials, and a material whose shader has no runtime form at all.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Core/Color/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/StandardShaderText.h"
#include "tests/Runtime/GfxDevice/Support/RecordingGfxDevice.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"
#include "tests/Support/LogCapture.h"

using Orvix::Material;

namespace
{
    // The only pass reads its blend factors from _Src and _Dst, so changing those two floats
    // changes a render state, while no state reads _Glow. Tests rely on the defaults and the tag:
    // an untouched _Dst is expected as 10, and the Transparent queue as 3000.
    const char kBlendShader[] =
        "Shader \"Test/Blended\" {\n"
        "Properties { _Color (\"Tint\", Color) = (1,1,1,1) _Src (\"Src\", Float) = 5 _Dst (\"Dst\", Float) = 10\n"
        "  _Glow (\"Glow\", Float) = 0.5 _MainTex (\"Tex\", 2D) = \"white\" {} }\n"
        "SubShader { Tags { \"Queue\"=\"Transparent\" }\n"
        "  Pass { Blend [_Src] [_Dst] Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";

    // The colour-space query is a plain function without arguments, so the value it answers lives
    // at namespace scope, where a test can switch it between two sets. With 1 gamma properties are
    // converted, with 0 they are stored as set.
    int32_t s_ColorSpace = 0;
    int32_t ColorSpaceForTest() { return s_ColorSpace; }

    class MaterialTest : public PersistentManagerTest
    {
    protected:
        void SetUp() override
        {
            PersistentManagerTest::SetUp();
            EnsureShaderClassRegistered();
            InitializePropertyNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            SetActiveColorSpaceQuery(&ColorSpaceForTest);
            // The variable outlives the fixture object, so a test that ended with 1 would
            // otherwise hand linear space to the next one.
            s_ColorSpace = 0;
        }
        // Materials are destroyed before the shaders they point to, and both before the runtime
        // they were built on is shut down. The base fixture, set up first, is torn down last.
        void TearDown() override
        {
            SetActiveColorSpaceQuery(nullptr);
            SetGfxDevice(nullptr);
            std::vector<Object*> materials;
            // The objects are gathered into a vector first, so destroying them does not disturb
            // the search that found them.
            Object::FindObjectsOfType(Material::kClassID, materials, false);
            for (Object* material : materials)
                DestroySingleObject(material);
            DestroyLoadedShaders();
            CleanupShaderRuntime();
            PassForge::CleanupRuntime();
            PassForge::CleanupShaderRuntimeStep();
            PersistentManagerTest::TearDown();
        }
        // The object name "Blended" differs on purpose from the name in the script,
        // "Test/Blended", so a check of the parsed name cannot pass on the object name. Each call
        // makes a separate shader.
        Shader* BlendShader()
        {
            Shader* shader = MakeShader();
            shader->SetName("Blended");
            EXPECT_TRUE(shader->SetScript(kBlendShader));
            return shader;
        }
    };

    struct ByteOrderCase
    {
        // Goes into the file name as well as the failure messages, so each case writes a file of
        // its own.
        const char* label;
        bool bigEndian;
        bool typeTrees;
    };

    TEST_F(MaterialTest, StoredFormKeepsEveryValueInBothByteOrders)
    {
        // The last case stores no type trees, so that file carries no description of its own
        // layout for the reader to go by.
        const ByteOrderCase cases[] = { { "little-endian", false, true }, { "big-endian", true, true }, { "no type trees", false, false } };
        for (const ByteOrderCase& c : cases)
        {
            Shader* shader = BlendShader();
            Material* material = Material::CreateMaterial(shader, 0);
            ASSERT_NE(material, nullptr);
            material->SetName("Tinted");
            material->SetFloat(MakePropertyName("_Src"), 1.0f);
            // _Extra is not declared by the shader. It is put straight into the saved map to show
            // that a value without a property still survives storing and loading.
            material->GetSavedProperties().m_Floats[MakePropertyName("_Extra")] = -2.5f;
            material->GetSavedProperties().m_Colors[MakePropertyName("_Color")] = ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f);
            material->SetTextureScale(MakePropertyName("_MainTex"), 2.0f, 3.0f);
            material->SetTextureOffset(MakePropertyName("_MainTex"), 0.5f, -0.5f);
            // Enabled against the alphabet, because the loaded keyword string is expected in
            // sorted order, ALPHA_ON before FANCY_ON.
            material->EnableKeyword("FANCY_ON");
            material->EnableKeyword("ALPHA_ON");
            material->SetCustomRenderQueue(3100);
            material->SetLightmapFlags(2);
            material->SetTag(PassForge::GetShaderTagID("RenderType"), PassForge::GetShaderTagID("Opaque"));
            // DestroySources below removes whatever is listed here. Once the originals are gone,
            // the dereference has to load from the file and cannot simply find the objects that
            // were written.
            m_Sources.push_back(material);
            m_Sources.push_back(shader);

            SerializedFileWriteSettings settings;
            settings.bigEndian = c.bigEndian;
            settings.typeTrees = c.typeTrees;
            // Both objects go into one file, under identifiers 1 and 2, so that the material's
            // reference to its shader can be resolved after loading.
            const std::string path = WriteFile(std::string("material-") + c.label + ".assets", { { material, 1 }, { shader, 2 } }, settings);
            DestroySources();

            LogCapture log;
            Material* loaded = PPtr<Material>(Manager().SerializedObjectIdentifierToInstanceID(path, 1)).Dereference();
            ASSERT_NE(loaded, nullptr) << c.label;
            EXPECT_STREQ(loaded->GetName(), "Tinted") << c.label;
            ASSERT_NE(loaded->GetShader(), nullptr) << c.label;
            EXPECT_EQ(loaded->GetShader()->GetParsedName(), "Test/Blended") << c.label;
            EXPECT_EQ(loaded->GetShaderKeywords(), "ALPHA_ON FANCY_ON") << c.label;
            EXPECT_TRUE(loaded->GetKeywordSet().IsEnabled(GetShaderKeywordIndex("FANCY_ON"))) << c.label;
            EXPECT_EQ(loaded->GetCustomRenderQueue(), 3100) << c.label;
            EXPECT_EQ(loaded->GetLightmapFlags(), 2u) << c.label;
            // The tag was set as "RenderType" and is looked up as "rendertype": the letter case of
            // a tag name makes no difference to its identifier.
            EXPECT_EQ(loaded->FindTag(PassForge::GetShaderTagID("rendertype")), PassForge::GetShaderTagID("Opaque")) << c.label;
            OrvixPropertySheet& saved = loaded->GetSavedProperties();
            EXPECT_EQ(saved.m_Floats.at(MakePropertyName("_Src")), 1.0f) << c.label;
            EXPECT_EQ(saved.m_Floats.at(MakePropertyName("_Extra")), -2.5f) << c.label;
            // _Dst was never set on this material, so the 10 can only come from the default in the
            // shader's Properties block.
            EXPECT_EQ(saved.m_Floats.at(MakePropertyName("_Dst")), 10.0f) << c.label << ": defaults were filled in";
            EXPECT_EQ(saved.m_Colors.at(MakePropertyName("_Color")), ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f)) << c.label;
            const OrvixTexEnv& env = saved.m_TexEnvs.at(MakePropertyName("_MainTex"));
            EXPECT_EQ(env.m_Scale, Vector2f(2.0f, 3.0f)) << c.label;
            EXPECT_EQ(env.m_Offset, Vector2f(0.5f, -0.5f)) << c.label;
            EXPECT_FLOAT_EQ(loaded->GetFloat(MakePropertyName("_Src")), 1.0f) << c.label;
            // The message is read only when there is one, since indexing an empty list would be
            // invalid while the failure text is being put together.
            EXPECT_TRUE(log.Messages().empty()) << c.label << ": " << (log.Messages().empty() ? "" : log.Messages()[0]);
            // The loaded objects are removed before the next turn of the loop, which creates a
            // material and a shader with the same names again.
            std::vector<Object*> materials;
            Object::FindObjectsOfType(Material::kClassID, materials, false);
            for (Object* object : materials)
                DestroySingleObject(object);
            DestroyLoadedShaders();
        }
    }

    TEST_F(MaterialTest, GammaPropertiesConvertInLinearSpaceOnly)
    {
        Material* material = Material::CreateMaterial(BlendShader(), 0);
        const FastPropertyName color = MakePropertyName("_Color");
        struct Case { int32_t space; ColorRGBAf set; float stored; };
        // For 0.5 the sRGB curve gives ((0.5 + 0.055) / 1.055)^2.4, about 0.2140. Above 1 a plain
        // power is expected: 2^2.2 is about 4.5948, where the sRGB curve would give about 4.95.
        // The tolerance of 0.001 is tight enough to tell the two apart.
        const Case cases[] = {
            { 1, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), 0.2140f },
            { 1, ColorRGBAf(2.0f, 2.0f, 2.0f, 1.0f), 4.5948f },
            { 0, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f), 0.5f },
        };
        for (const Case& c : cases)
        {
            // The space has to be switched before SetColor, because the conversion is made when
            // the value goes into the runtime sheet.
            s_ColorSpace = c.space;
            material->SetColor(color, c.set);
            PassForge::PropertySheet& sheet = *material->GetProperties();
            // Reading by offset yields the number held in the sheet. GetColor would convert it
            // back and so hide whether a conversion took place.
            const Vector4f stored = sheet.GetVectorAt(sheet.FindPropertyOffset(color, PassForge::kPropertyVector));
            EXPECT_NEAR(stored.x, c.stored, 1e-3f) << c.space << " " << c.set.r;
            EXPECT_EQ(stored.w, c.set.a) << "alpha is never converted";
            // The way back is checked too: a stored 0.2140 reads as 0.5 again while the space is
            // still linear.
            EXPECT_NEAR(material->GetColor(color).r, c.set.r, 1e-3f);
            EXPECT_EQ(material->GetSavedProperties().m_Colors.at(color), c.set) << "saved values stay as set";
        }
        // A float is gamma only when its property says so.
        s_ColorSpace = 1;
        // _Glow is declared as a plain Float without a gamma mark, so 0.5 has to come back as 0.5
        // even in linear space.
        material->SetFloat(MakePropertyName("_Glow"), 0.5f);
        EXPECT_FLOAT_EQ(material->GetFloat(MakePropertyName("_Glow")), 0.5f);
        EXPECT_FALSE(material->HasProperty(MakePropertyName("_Undeclared")));
        EXPECT_EQ(material->GetFloat(MakePropertyName("_Undeclared")), 0.0f);
    }

    TEST_F(MaterialTest, KeywordsQueueAndInstances)
    {
        Material* material = Material::CreateMaterial(BlendShader(), 0);
        // Called for its effect: the runtime properties are built before the mark is first looked
        // at, so that what follows shows only the keyword's influence.
        material->GetProperties();
        EXPECT_FALSE(material->IsStateChanged());
        material->EnableKeyword("GLOW_ON");
        EXPECT_TRUE(material->IsStateChanged());
        // Setting a pass brings the state up to date and clears the mark, which gives the next
        // checks a clean start.
        material->SetPass(0, GetDefaultPassContext(), 0);
        EXPECT_FALSE(material->IsStateChanged()) << "the pass set-up recomputed the state";
        material->EnableKeyword("GLOW_ON");
        EXPECT_FALSE(material->IsStateChanged()) << "an enabled keyword changes nothing";
        // A value a render state reads marks the state; others do not.
        material->SetFloat(MakePropertyName("_Glow"), 0.1f);
        EXPECT_FALSE(material->IsStateChanged());
        material->SetFloat(MakePropertyName("_Src"), 1.0f);
        EXPECT_TRUE(material->IsStateChanged());

        // No custom queue is set yet, so the answer comes from the shader's "Queue"="Transparent"
        // tag. A custom value then takes its place.
        EXPECT_EQ(material->GetActualRenderQueue(), 3000);
        material->SetCustomRenderQueue(2450);
        EXPECT_EQ(material->GetActualRenderQueue(), 2450);

        material->SetName("Shared");
        LogCapture log;
        // Owner 77 gets a copy, since the shared material does not belong to it. Asking again with
        // that copy and the same owner returns the copy itself, so repeated access does not pile
        // up materials.
        Material* instance = Material::GetInstantiated(material, 77, true);
        ASSERT_NE(instance, material);
        EXPECT_STREQ(instance->GetName(), "Shared (Instance)");
        EXPECT_EQ(instance->GetInstanceOwner(), 77);
        EXPECT_EQ(instance->GetShaderKeywords(), "GLOW_ON");
        // The sheets must be distinct, or a value set on the instance would show up on the shared
        // material too.
        EXPECT_NE(instance->GetProperties(), material->GetProperties());
        EXPECT_EQ(Material::GetInstantiated(instance, 77, true), instance);
        EXPECT_TRUE(log.Messages().empty());
    }

    TEST_F(MaterialTest, SetPassAppliesBlendFactorsFromFloats)
    {
        RecordingGfxDevice* device = ORVIX_NEW(RecordingGfxDevice, kMemGfxDevice)();
        // The recording device is installed before the material exists, so that device calls made
        // for it reach the recorder.
        SetGfxDevice(device);
        Material* material = Material::CreateMaterial(BlendShader(), 0);
        material->SetFloat(MakePropertyName("_Src"), 1.0f);
        // 12 lies above the highest factor the device is expected to be given, 10. Together with
        // _Src at 1 this should produce the factor pair 1, 10.
        material->SetFloat(MakePropertyName("_Dst"), 12.0f);
        // Records from setting up the material are dropped, so the counts below belong to this one
        // SetPass.
        device->ClearRecords();
        material->SetPass(0, GetDefaultPassContext(), 0);
        EXPECT_EQ(device->CountCalls("AddSetPassCall"), 1u);
        ASSERT_EQ(device->CountCalls("SetBlendState"), 1u);
        bool created = false;
        for (const std::string& call : device->calls)
            created |= call.rfind("CreateBlendState 15, 1, 10, 1, 10,", 0) == 0;
        EXPECT_TRUE(created) << "a factor of 12 is clamped to 10";
        // The same values later reuse the same states.
        device->ClearRecords();
        material->SetPass(0, GetDefaultPassContext(), 0);
        // Equal values must find the blend state made by the first pass set. A new state for each
        // call would make the device's states grow with every draw.
        EXPECT_EQ(device->CountCalls("CreateBlendState"), 0u);
        // A missing pass or sub-shader draws nothing.
        EXPECT_EQ(material->SetPass(3, GetDefaultPassContext(), 0), nullptr);
        // The test shader has a single sub-shader with a single pass, so index 3 above and index 5
        // here both point past the end.
        EXPECT_EQ(material->SetPass(0, GetDefaultPassContext(), 5), nullptr);
    }

    TEST_F(MaterialTest, TheStandardMaterialIsOnTheShaderMappedAsStandardAndMadeOnce)
    {
        Shader* standard = MakeShader();
        ASSERT_TRUE(standard->SetScript(GetStandardShaderText()));
        ScriptMapper* mapper = static_cast<ScriptMapper*>(Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreateNormal));
        ASSERT_NE(mapper, nullptr);
        mapper->AddShader(PPtr<Shader>(standard), kStandardShaderName);
        // The mapper must be in its context slot before the standard material is asked for, since
        // that is how the name leads to the shader made above.
        SetManagerInContext(kScriptMapperSlot, mapper);

        Material* material = Material::GetStandardMaterial();
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetShader(), standard);
        EXPECT_EQ(material->GetHideFlags(), 61u);
        EXPECT_EQ(Material::GetStandardMaterial(), material);
        EXPECT_TRUE(material->HasProperty(MakePropertyName("_MainTex")));
        Material* fallback = Material::GetDefault();
        ASSERT_NE(fallback, nullptr);
        EXPECT_NE(fallback, material);
        EXPECT_EQ(Material::GetDefault(), fallback);
        // A destroyed one is made again, never answered dangling.
        const int32_t old = material->GetInstanceID();
        DestroySingleObject(material);
        Material* again = Material::GetStandardMaterial();
        ASSERT_NE(again, nullptr);
        EXPECT_NE(again->GetInstanceID(), old);

        // The slot is emptied before the mapper is destroyed, so the context does not keep a
        // pointer to a dead object.
        SetManagerInContext(kScriptMapperSlot, nullptr);
        DestroySingleObject(mapper);
    }

    TEST_F(MaterialTest, WithoutAnErrorShaderAShaderThatFailsHasNoFormAndItsMaterialDrawsNothing)
    {
        RecordingGfxDevice* device = ORVIX_NEW(RecordingGfxDevice, kMemGfxDevice)();
        SetGfxDevice(device);
        Shader* broken = MakeShader();
        {
            // "Sideways" is no cull mode, so the script fails. Its messages are caught in a scope
            // of their own and do not count towards the limit checked further down.
            LogCapture log;
            EXPECT_FALSE(broken->SetScript("Shader \"Test/Broken\" { SubShader { Pass { Cull Sideways } } }"));
        }
        EXPECT_EQ(broken->GetRuntimeShader(), nullptr);
        EXPECT_FALSE(broken->IsSupported());
        Material* material = nullptr;
        {
            LogCapture log;
            material = Material::CreateMaterial(broken, 0);
            ASSERT_NE(material, nullptr);
            EXPECT_EQ(material->GetPassCount(), 0);
            device->ClearRecords();
            EXPECT_EQ(material->SetPass(0, GetDefaultPassContext(), 0), nullptr);
            // The second, identical call is there for the log: a message given on each attempt
            // would exceed the one allowed below.
            EXPECT_EQ(material->SetPass(0, GetDefaultPassContext(), 0), nullptr);
            EXPECT_EQ(device->CountCalls("AddSetPassCall"), 0u);
            // With no runtime shader to supply a Queue tag, the material falls back to 2000, the
            // usual geometry queue.
            EXPECT_EQ(material->GetActualRenderQueue(), 2000);
            EXPECT_LE(log.Messages().size(), 1u) << "the missing error shader is told of once";
        }
    }
}
