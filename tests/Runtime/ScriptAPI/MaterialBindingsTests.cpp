// The material, sprite and sorting-layer script API from script code: values by name and by ID,
// SetInt as a float, the material copy, the main colour and texture names; sprites created at and
// past the texture's edge, their UV data and minimum size, the not-rectangle-packed exception; and
// sorting layer values without layers beyond the default.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Tags/TagManager.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Sprites/SpriteRenderer.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Textures/Texture2D.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/OrvixException.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Texture.h"
#include "tests/Runtime/ScriptAPI/GraphicsScriptWorld.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Support/StoredTagManager.h"

// This file's own namespace keeps the names it brings in below to this file where it shares a batch.
namespace MaterialBindingsTest
{
    using OrvixEngine::Color;
    using OrvixEngine::Material;
    using OrvixEngine::Rect;
    typedef OrvixEngine::Sprite ScriptSprite;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector4;

    TarmicString* Text(const char* text)
    {
        return Tarmic::StringNewUTF8(text);
    }

    // Reaches the engine material behind a script object so that a test can check what was really
    // stored. The pointer is not checked, so the material must be bound and alive.
    Orvix::Material& NativeOf(Material* material)
    {
        return *static_cast<Orvix::Material*>(material->m_CachedPtr);
    }

    // Looks a property up by name on the engine's side. Reading through it keeps the checks
    // independent of the script getters under test.
    FastPropertyName Property(const char* name)
    {
        FastPropertyName property;
        property.Init(name);
        return property;
    }

    // A shader that declares the properties the material tests set.
    const char kPropertiesShader[] =
        "Shader \"Test/Script\" {\n"
        "Properties { _Color (\"Tint\", Color) = (1,1,1,1) _Glow (\"Glow\", Float) = 0.5 _Stripes (\"Stripes\", Float) = 0\n"
        "  _MainTex (\"Tex\", 2D) = \"white\" {} _Detail (\"Detail\", 2D) = \"white\" {} }\n"
        "SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";

    // Starts the shader runtime for each test and shuts it down afterwards, since these tests
    // parse a real shader. The sprite tests do without this fixture.
    class MaterialScriptTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Property names are set up first, ahead of the runtime steps and of any shader that
            // declares properties.
            InitializePropertyNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
        }
        void TearDown() override
        {
            CleanupShaderRuntime();
            PassForge::CleanupRuntime();
            PassForge::CleanupShaderRuntimeStep();
        }
        // Parses the shader text into a new Shader. EXPECT is used because the fatal ASSERT macros
        // return without a value and so cannot be used in a function that returns a pointer.
        Shader* PropertiesShader()
        {
            Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
            EXPECT_TRUE(shader->SetScript(kPropertiesShader));
            return shader;
        }
    };

    Rect RectOf(float x, float y, float width, float height)
    {
        return Rect{ x, y, width, height };
    }

    TEST_F(MaterialScriptTest, ValuesByNameAndByIDAndTheCopy)
    {
        GraphicsScriptWorld world;
        Material* material = ScriptOf<Material>(Orvix::Material::CreateMaterial(PropertiesShader(), 0));
        ASSERT_NE(material, nullptr);

        // The integer 3 is read back through the float getter as 3.0; the property itself is
        // declared as Float.
        material->SetInt(Text("_Stripes"), 3);
        EXPECT_EQ(NativeOf(material).GetFloat(Property("_Stripes")), 3.0f);
        // Asking twice for one name must give one ID, since scripts keep the number and use it
        // instead of the string. A null name gives -1.
        const int32_t glow = OrvixEngine::Shader::PropertyToID(Text("_Glow"));
        EXPECT_EQ(OrvixEngine::Shader::PropertyToID(Text("_Glow")), glow);
        EXPECT_EQ(OrvixEngine::Shader::PropertyToID(nullptr), -1);
        // Written by ID and read back by name, so the ID from the script call and the engine's own
        // name lookup must mean the same property.
        material->SetFloat(glow, 0.25f);
        EXPECT_EQ(NativeOf(material).GetFloat(Property("_Glow")), 0.25f);

        // The main colour is the _Color property. The lines below read it by three routes: the
        // native material, the main-colour getter and the getter by name.
        material->set_color(Color::Make(0.5f, 0.25f, 1.0f, 1.0f));
        EXPECT_EQ(NativeOf(material).GetColor(Property("_Color")).g, 0.25f);
        EXPECT_EQ(material->get_color().b, 1.0f);
        EXPECT_EQ(material->GetColor(Text("_Color")).r, 0.5f);

        OrvixEngine::Texture2D* texture = OrvixEngine::Texture2D::New(2, 2);
        material->set_mainTexture(texture);
        EXPECT_EQ(NativeOf(material).GetTexture(Property("_MainTex")), texture->m_CachedPtr);
        // The getter returns the very script object that was set, not a second wrapper around the
        // same native texture.
        EXPECT_EQ(material->get_mainTexture(), texture);
        // Null is accepted as a value and reads back as null, even though the shader declares
        // "white" as the default for _Detail.
        material->SetTexture(Text("_Detail"), nullptr);
        EXPECT_EQ(material->GetTexture(Text("_Detail")), nullptr);
        EXPECT_TRUE(material->HasProperty(Text("_Glow")));
        EXPECT_FALSE(material->HasProperty(Text("_Undeclared")));

        // The copy gets a native material of its own, filled with the values set so far. The
        // texture is shared: both materials hand out the same script object.
        Material* copy = Material::New(material);
        ASSERT_NE(copy->m_CachedPtr, nullptr);
        EXPECT_NE(copy->m_CachedPtr, material->m_CachedPtr);
        EXPECT_EQ(NativeOf(copy).GetFloat(Property("_Glow")), 0.25f);
        EXPECT_EQ(copy->get_color().r, 0.5f);
        EXPECT_EQ(copy->get_mainTexture(), texture);
        // Changing the copy must leave the source at 0.25, which would fail if the two shared
        // their property storage.
        copy->SetFloat(glow, 2.0f);
        EXPECT_EQ(NativeOf(material).GetFloat(Property("_Glow")), 0.25f) << "the copy's values are its own";

        TarmicObject* raised = Tarmic::CatchAtBoundary([] { Material::New(nullptr); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::NullReferenceException::Class());
        EXPECT_EQ(ScriptExceptionMessage(raised), "(null)");
    }

    TEST(SpriteScriptAPI, CreationAtAndPastTheTexturesEdge)
    {
        GraphicsScriptWorld world;
        OrvixEngine::Texture2D* texture = OrvixEngine::Texture2D::New(64, 32);
        // The rectangle covers x from 32 to 64 in a texture 64 wide, so it ends exactly on the
        // edge and is still accepted.
        ScriptSprite* edge = ScriptSprite::Create(texture, RectOf(32, 0, 32, 32), Vector2::Make(0.5f, 0.5f));
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->get_rect().m_XMin, 32.0f);
        EXPECT_EQ(edge->get_pixelsPerUnit(), 100.0f);
        EXPECT_EQ(edge->get_texture(), texture);
        EXPECT_EQ(edge->get_border().x, 0.0f);
        // The extent is half the size in units: 32 pixels at 100 pixels per unit make 0.32, and
        // half of that is 0.16.
        EXPECT_NEAR(edge->get_bounds().m_Extents.x, 0.16f, 1e-6f);

        // One pixel further, 33 + 32 = 65 passes the width of 64, and creation raises instead of
        // trimming the rectangle.
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { ScriptSprite::Create(texture, RectOf(33, 0, 32, 32), Vector2::Make(0.5f, 0.5f)); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::ArgumentException::Class());
        EXPECT_EQ(ScriptExceptionMessage(raised), "Could not create sprite (33.000000, 0.000000, 32.000000, 32.000000) from a 64x32 texture.");
        // Without a texture the result is null and nothing is raised, unlike a rectangle that does
        // not fit.
        EXPECT_EQ(ScriptSprite::Create(nullptr, RectOf(0, 0, 1, 1), Vector2::Make(0, 0)), nullptr);
    }

    TEST(SpriteScriptAPI, UVDataMinimumSizeAndTheTextureRectOfPackedSprites)
    {
        GraphicsScriptWorld world;
        OrvixEngine::Texture2D* texture = OrvixEngine::Texture2D::New(16, 16);
        ScriptSprite* whole = ScriptSprite::Create(texture, RectOf(0, 0, 16, 16), Vector2::Make(0.5f, 0.5f));
        ASSERT_NE(whole, nullptr);
        // The order is x and y for the lower corner, z and w for the upper one, so a sprite over
        // the whole texture gives (0, 0, 1, 1).
        const Vector4 outer = OrvixEngine::Sprites::DataUtility::GetOuterUV(whole);
        EXPECT_EQ(outer.x, 0.0f);
        EXPECT_EQ(outer.y, 0.0f);
        EXPECT_EQ(outer.z, 1.0f);
        EXPECT_EQ(outer.w, 1.0f);
        const Vector4 padding = OrvixEngine::Sprites::DataUtility::GetPadding(whole);
        EXPECT_EQ(padding.z, 0.0f);

        Rect rect = RectOf(0, 0, 16, 16);
        Vector2 pivot = Vector2::Make(0, 0);
        // Four different widths in the order left, bottom, right, top, so a mix-up of sides would
        // change the results below.
        Vector4 border = Vector4::Make(2, 3, 4, 5);
        // The internal call is made directly because the three-argument Create used above has no
        // place for a border.
        ScriptSprite* bordered = OrvixEngine::CallInternal<OrvixEngine::InternalCalls::Sprite_Create>(texture, rect, pivot, 100.0f, 0u,
            OrvixEngine::SpriteMeshType::FullRect, border);
        ASSERT_NE(bordered, nullptr);
        const Vector2 minimum = OrvixEngine::Sprites::DataUtility::GetMinSize(bordered);
        // The minimum size is the sum of opposite borders: 2 + 4 = 6 across and 3 + 5 = 8 up.
        EXPECT_EQ(minimum.x, 6.0f);
        EXPECT_EQ(minimum.y, 8.0f);
        const Vector4 inner = OrvixEngine::Sprites::DataUtility::GetInnerUV(bordered);
        // The inner rectangle starts after the left border, at 2 of 16, and ends below the top
        // border, at 16 - 5 = 11 of 16.
        EXPECT_FLOAT_EQ(inner.x, 2.0f / 16.0f);
        EXPECT_FLOAT_EQ(inner.w, 11.0f / 16.0f);
        // This read has to come before the settings are changed below: the same call on the same
        // sprite then raises.
        EXPECT_EQ(bordered->get_textureRect().m_Width, 16.0f);

        // Overwrites the whole settings value on the engine's side, leaving just the packed flag,
        // so no atlas has to be built to reach the exception.
        static_cast<::Sprite*>(bordered->m_CachedPtr)->GetRenderData().settingsRaw = kSpritePacked;
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { bordered->get_textureRect(); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, OrvixEngine::OrvixException::Class());
        EXPECT_EQ(ScriptExceptionMessage(raised), "Sprite is not rectangle-packed. TextureRect is invalid.");
    }

    TEST(SpriteScriptAPI, ASpriteRendererHandsOutItsSprite)
    {
        GraphicsScriptWorld world;
        GameObject& holder = world.MakeObject("sprite", Vector3f(0.0f, 0.0f, 0.0f));
        ::SpriteRenderer* renderer = static_cast<::SpriteRenderer*>(AddComponent(holder, ::SpriteRenderer::kClassID, nullptr, nullptr));
        ASSERT_NE(renderer, nullptr);
        OrvixEngine::SpriteRenderer* script = ScriptOf<OrvixEngine::SpriteRenderer>(renderer);
        // A renderer that has not been given a sprite hands out null rather than raising.
        EXPECT_EQ(script->get_sprite(), nullptr);
        ScriptSprite* sprite = ScriptSprite::Create(OrvixEngine::Texture2D::New(8, 8), RectOf(0, 0, 8, 8), Vector2::Make(0.5f, 0.5f));
        // The sprite is set on the engine's side and read from script, and the getter must find
        // its way back to the original script object.
        renderer->SetSprite(static_cast<::Sprite*>(sprite->m_CachedPtr));
        EXPECT_EQ(script->get_sprite(), sprite);
    }

    TEST(SortingLayerScriptAPI, ValuesCountFromTheDefaultLayerAndUnknownIDsAreZero)
    {
        // The previous manager is put back at the end of the test, because tags is a local
        // variable and the slot must not keep its address.
        Object* saved = GetManagerFromContext(kTagManagerSlot);
        // With the slot empty, even an ID that no layer uses gives 0 and does not raise.
        SetManagerInContext(kTagManagerSlot, nullptr);
        EXPECT_EQ(OrvixEngine::SortingLayer::GetLayerValueFromID(3), 0) << "no tag manager";

        // Sorting layers Back (7), Default (0), Front (9) and Top (11), in that order.
        StoredTagManager stored;
        // A layer's value is its position minus that of Default, which is at position 1 here: Back
        // is 0 - 1 = -1, Front 2 - 1 = 1 and Top 3 - 1 = 2.
        stored.m_SortingLayers = { { "Back", 7 }, { "Default", 0 }, { "Front", 9 }, { "Top", 11 } };
        TagManager tags(kMemBaseObject);
        // The layers reach the tag manager through serialized data: stored is written to bytes,
        // and tags reads them as it would read saved settings.
        const std::vector<uint8_t> bytes = WriteObjectBytes(stored);
        ReadObjectBytes<BinaryReadTransfer>(tags, bytes, 16);
        SetManagerInContext(kTagManagerSlot, &tags);
        struct Case
        {
            int32_t id;
            int32_t value;
        };
        // The IDs are plain keys, and neither their size nor sign affects the value. An unknown ID
        // gives 0, just as the default layer does, so 0 alone does not prove that a layer exists.
        for (const Case c : { Case{ 0, 0 }, Case{ 7, -1 }, Case{ 9, 1 }, Case{ 11, 2 }, Case{ 12345, 0 }, Case{ -7, 0 } })
            EXPECT_EQ(OrvixEngine::SortingLayer::GetLayerValueFromID(c.id), c.value) << c.id;
        SetManagerInContext(kTagManagerSlot, saved);
    }
}
