// The text script API from script code: the call names and signatures, the records' layouts, the
// colour converter, null and disposed receivers, fonts made by scripts with their glyph queries,
// the generator's settings cache, its list and array copies, and the texture-rebuilt notification.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicMetadata.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Memory/MemLabel.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/ScriptAPI/TextBindings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontEngine.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "Scripts/Engine/Font.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "Scripts/Engine/TextGenerator.h"
#include "tests/Runtime/ScriptAPI/GraphicsScriptWorld.h"
#include "tests/Support/LogCapture.h"

namespace
{
    namespace Script = OrvixEngine;
    namespace Calls = OrvixEngine::InternalCalls;
    using System::Collections::Generic::List;

    TarmicString* Text(const char* text) { return Tarmic::StringNewUTF8(text); }

    // Null gives an empty name, so when an expected exception was not raised the comparison fails
    // with a readable message instead of dereferencing null.
    std::string ClassNameOf(TarmicObject* object) { return object != nullptr ? object->m_Class->m_Name : std::string(); }

    // Names the script class for the natives these tests wrap; ScriptOf needs it to make their
    // script objects. An ID without a case gives null.
    ScriptingClassPtr TextScriptClassFor(int32_t classID)
    {
        switch (classID)
        {
            case TextRenderingPrivate::Font::kClassID: return Script::Font::Class();
            case TextRenderingPrivate::GUIText::kClassID: return Script::GUIText::Class();
            case TextRenderingPrivate::TextMesh::kClassID: return Script::TextMesh::Class();
            case Orvix::Material::kClassID: return Script::Material::Class();
            default: return nullptr;
        }
    }

    // Stand-ins for the generator's engine calls, installed in the calls' slots to count and see
    // what reaches the engine.
    struct EngineCalls
    {
        int populates = 0;
        // Starts at -1 so that a forwarded size of 0, which a test expects, can be told from a
        // call that never came.
        int32_t fontSize = -1;
        Script::FontStyle style = Script::FontStyle::Normal;
        // The answer FixedVertexCount gives; a test sets it before each query instead of laying
        // out real text.
        int32_t vertexCount = 0;
    };
    EngineCalls* g_Calls = nullptr;

    // Records the size and style as they arrive at the engine, after the script side has adjusted
    // the settings, then hands everything to the real function so the layout still happens. Its
    // signature has to match the slot's exactly.
    bool CountingPopulate(Script::TextGenerator* self, TarmicString* text, Script::Font* font, Script::Color& color, int32_t fontSize,
        float scaleFactor, float lineSpacing, Script::FontStyle style, bool richText, bool bestFit, int32_t minSize, int32_t maxSize,
        int32_t vertical, int32_t horizontal, bool updateBounds, Script::TextAnchor anchor, float ex, float ey, float px, float py, bool oob)
    {
        ++g_Calls->populates;
        g_Calls->fontSize = fontSize;
        g_Calls->style = style;
        return TextBindings::GeneratorPopulate(self, text, font, color, fontSize, scaleFactor, lineSpacing, style, richText, bestFit, minSize,
            maxSize, vertical, horizontal, updateBounds, anchor, ex, ey, px, py, oob);
    }

    // Ignores the generator, so a test can ask for counts that no real layout produced.
    int32_t FixedVertexCount(Script::TextGenerator*) { return g_Calls->vertexCount; }

    class TextScriptTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            SetScriptClassForClassIDLookup(&TextScriptClassFor);
            g_Calls = &calls;
        }

        void TearDown() override
        {
            RestoreSlots();
            // Generators go before the fonts they laid text out with. A test may already have
            // disposed its own, since a second Dispose does nothing.
            for (Script::TextGenerator* generator : generators)
                generator->Dispose();
            // Destroys each listed native exactly once; tests that destroy one themselves pop it
            // from the list beforehand.
            for (::Object* object : natives)
                DestroySingleObject(object);
            SetScriptClassForClassIDLookup(nullptr);
            g_Calls = nullptr;
        }

        // Disposed at the end of the test: the collector's finalizers would release them only later.
        Script::TextGenerator* NewGenerator()
        {
            generators.push_back(Script::TextGenerator::New());
            return generators.back();
        }

        void InstallCountingPopulate()
        {
            Script::Binding::g_Slot<Calls::TextGenerator_Populate_Internal_cpp>.store(&CountingPopulate);
        }

        void InstallFixedVertexCount() { Script::Binding::g_Slot<Calls::TextGenerator_get_vertexCount>.store(&FixedVertexCount); }

        static void RestoreSlots()
        {
            Script::Binding::g_Slot<Calls::TextGenerator_Populate_Internal_cpp>.store(&TextBindings::GeneratorPopulate);
            Script::Binding::g_Slot<Calls::TextGenerator_get_vertexCount>.store(&TextBindings::GeneratorGetVertexCount);
        }

        // A bitmap font made from script: every printable ASCII character 10 pixels wide ('W' 15), size
        // 20, ascent 16, except 'Q', which it lacks.
        Script::Font* MakeBitmapFont()
        {
            Script::Font* font = Script::Font::New(Text("Script Bitmap Font"));
            // Creating the script font also creates its native font, whose address is in
            // m_CachedPtr; the lines below write straight into it.
            EXPECT_NE(font->m_CachedPtr, nullptr);
            auto* native = static_cast<TextRenderingPrivate::Font*>(font->m_CachedPtr);
            // Listed before returning, so a caller finds this font's native at natives.back() and
            // TearDown releases it.
            natives.push_back(native);
            native->m_FontSize = 20;
            native->m_LineSpacing = 20.0f;
            native->m_Ascent = 16.0f;
            std::vector<Script::CharacterInfo> infos;
            // Codes 32 to 126 are 95 characters; leaving out 'Q' makes 94 records, the length a
            // later test expects when it reads the table back.
            for (int32_t c = 32; c < 127; ++c)
            {
                if (c == 'Q')
                    continue;
                Script::CharacterInfo info{};
                info.index = c;
                info.width = c == 'W' ? 15.0f : 10.0f;
                // The texture is treated as a 16 by 16 grid indexed by character code. 'W' is 87,
                // so column 87 % 16 = 7 and row 87 / 16 = 5, giving a cell at (0.4375, 0.3125)
                // that is 0.0625 wide and high.
                info.uv = Script::Rect::Make(float(c % 16) / 16.0f, float(c / 16) / 16.0f, 1.0f / 16.0f, 1.0f / 16.0f);
                // The height is negative, so the quad's extent runs the opposite way from its
                // origin to a positive one; the glyph query test expects the sign to survive the
                // trip through the engine.
                info.vert = Script::Rect::Make(0.0f, 0.0f, info.width, -16.0f);
                infos.push_back(info);
            }
            // The setter takes a script array, whose length is fixed when it is made, so the
            // records are gathered in a vector first and then copied over.
            Tarmic::Array<Script::CharacterInfo>* array = Tarmic::Array<Script::CharacterInfo>::New(uint32_t(infos.size()));
            for (size_t i = 0; i < infos.size(); ++i)
                array->Data()[i] = infos[i];
            font->set_characterInfo(array);
            return font;
        }

        // Layout settings that a bitmap font accepts without a warning. Fields not named here stay
        // zero, among them fontSize, and best fit stays off, so the minimum of 10 and maximum of
        // 40 have no effect until a test turns it on.
        static Script::TextLayoutSettings Settings(Script::Font* font)
        {
            Script::TextLayoutSettings settings{};
            settings.font = font;
            settings.color = Script::Color::get_white();
            settings.lineSpacing = 1.0f;
            settings.richText = true;
            settings.scaleFactor = 1.0f;
            settings.textAnchor = Script::TextAnchor::UpperLeft;
            settings.resizeTextMinSize = 10;
            settings.resizeTextMaxSize = 40;
            settings.generationExtents = Script::Vector2::Make(200.0f, 50.0f);
            settings.pivot = Script::Vector2::Make(0.5f, 0.5f);
            return settings;
        }

        EngineCalls calls;
        std::vector<::Object*> natives;
        std::vector<Script::TextGenerator*> generators;
    };

    template<class Row>
    std::string SignatureOf()
    {
        return Script::Binding::Signature<Row>();
    }

    // Each row sets the signature built from a call's type against the text written out by hand,
    // so a changed parameter type or a renamed call shows up as a difference in that row.
    TEST(TextScriptCalls, EveryCallResolvesUnderItsExactSignature)
    {
        const std::vector<std::pair<std::string, std::string>> cases = {
            { SignatureOf<Calls::GUIText_set_text>(), "OrvixEngine.GUIText::set_text(System.String)" },
            { SignatureOf<Calls::GUIText_get_material>(), "OrvixEngine.GUIText::get_material()" },
            { SignatureOf<Calls::GUIText_INTERNAL_set_color>(), "OrvixEngine.GUIText::INTERNAL_set_color(OrvixEngine.Color&)" },
            { SignatureOf<Calls::TextMesh_set_text>(), "OrvixEngine.TextMesh::set_text(System.String)" },
            { SignatureOf<Calls::Font_GetOSInstalledFontNames>(), "OrvixEngine.Font::GetOSInstalledFontNames()" },
            { SignatureOf<Calls::Font_Internal_CreateFont>(), "OrvixEngine.Font::Internal_CreateFont(OrvixEngine.Font,System.String)" },
            { SignatureOf<Calls::Font_Internal_CreateDynamicFont>(),
                "OrvixEngine.Font::Internal_CreateDynamicFont(OrvixEngine.Font,System.String[],System.Int32)" },
            { SignatureOf<Calls::Font_get_material>(), "OrvixEngine.Font::get_material()" },
            { SignatureOf<Calls::Font_set_material>(), "OrvixEngine.Font::set_material(OrvixEngine.Material)" },
            { SignatureOf<Calls::Font_HasCharacter>(), "OrvixEngine.Font::HasCharacter(System.Char)" },
            { SignatureOf<Calls::Font_get_fontNames>(), "OrvixEngine.Font::get_fontNames()" },
            { SignatureOf<Calls::Font_set_fontNames>(), "OrvixEngine.Font::set_fontNames(System.String[])" },
            { SignatureOf<Calls::Font_get_characterInfo>(), "OrvixEngine.Font::get_characterInfo()" },
            { SignatureOf<Calls::Font_set_characterInfo>(), "OrvixEngine.Font::set_characterInfo(OrvixEngine.CharacterInfo[])" },
            { SignatureOf<Calls::Font_RequestCharactersInTexture>(),
                "OrvixEngine.Font::RequestCharactersInTexture(System.String,System.Int32,OrvixEngine.FontStyle)" },
            { SignatureOf<Calls::Font_GetCharacterInfo>(),
                "OrvixEngine.Font::GetCharacterInfo(System.Char,OrvixEngine.CharacterInfo&,System.Int32,OrvixEngine.FontStyle)" },
            { SignatureOf<Calls::Font_get_dynamic>(), "OrvixEngine.Font::get_dynamic()" },
            { SignatureOf<Calls::Font_get_ascent>(), "OrvixEngine.Font::get_ascent()" },
            { SignatureOf<Calls::Font_get_lineHeight>(), "OrvixEngine.Font::get_lineHeight()" },
            { SignatureOf<Calls::Font_get_fontSize>(), "OrvixEngine.Font::get_fontSize()" },
            { SignatureOf<Calls::TextGenerator_Init>(), "OrvixEngine.TextGenerator::Init()" },
            { SignatureOf<Calls::TextGenerator_Dispose_cpp>(), "OrvixEngine.TextGenerator::Dispose_cpp()" },
            { SignatureOf<Calls::TextGenerator_INTERNAL_get_rectExtents>(), "OrvixEngine.TextGenerator::INTERNAL_get_rectExtents(OrvixEngine.Rect&)" },
            { SignatureOf<Calls::TextGenerator_get_vertexCount>(), "OrvixEngine.TextGenerator::get_vertexCount()" },
            { SignatureOf<Calls::TextGenerator_GetVerticesInternal>(), "OrvixEngine.TextGenerator::GetVerticesInternal(System.Object)" },
            { SignatureOf<Calls::TextGenerator_GetVerticesArray>(), "OrvixEngine.TextGenerator::GetVerticesArray()" },
            { SignatureOf<Calls::TextGenerator_get_characterCount>(), "OrvixEngine.TextGenerator::get_characterCount()" },
            { SignatureOf<Calls::TextGenerator_GetCharactersInternal>(), "OrvixEngine.TextGenerator::GetCharactersInternal(System.Object)" },
            { SignatureOf<Calls::TextGenerator_GetCharactersArray>(), "OrvixEngine.TextGenerator::GetCharactersArray()" },
            { SignatureOf<Calls::TextGenerator_get_lineCount>(), "OrvixEngine.TextGenerator::get_lineCount()" },
            { SignatureOf<Calls::TextGenerator_GetLinesInternal>(), "OrvixEngine.TextGenerator::GetLinesInternal(System.Object)" },
            { SignatureOf<Calls::TextGenerator_GetLinesArray>(), "OrvixEngine.TextGenerator::GetLinesArray()" },
            { SignatureOf<Calls::TextGenerator_get_fontSizeUsedForBestFit>(), "OrvixEngine.TextGenerator::get_fontSizeUsedForBestFit()" },
            { SignatureOf<Calls::TextGenerator_Populate_Internal_cpp>(),
                "OrvixEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp(OrvixEngine.TextGenerator,System.String,OrvixEngine.Font,"
                "OrvixEngine.Color&,System.Int32,System.Single,System.Single,OrvixEngine.FontStyle,System.Boolean,System.Boolean,System.Int32,"
                "System.Int32,System.Int32,System.Int32,System.Boolean,OrvixEngine.TextAnchor,System.Single,System.Single,System.Single,"
                "System.Single,System.Boolean)" },
        };
        // Guards the table itself: a row lost in an edit fails here, where the loop would simply
        // check fewer calls.
        EXPECT_EQ(cases.size(), 34u);
        for (const auto& [signature, expected] : cases)
        {
            EXPECT_EQ(signature, expected);
            // Registered under the bare name the signature starts with.
            EXPECT_NE(Tarmic::ResolveInternalCall(signature.c_str()), nullptr) << signature;
        }
    }

    // The runtime counts a field's offset from the start of a boxed object, header included, while
    // the records are copied without a header, so the header's size is taken off. A missing field
    // fails the check and returns 0 instead of dereferencing null.
    uint32_t FieldOffset(TarmicClass* klass, const char* name)
    {
        const TarmicField* field = Tarmic::ClassGetFieldFromName(klass, name);
        EXPECT_NE(field, nullptr) << name;
        return field != nullptr ? field->m_Offset - Tarmic::kObjectHeaderSize : 0u;
    }

    // The runtime's own view of the records (what field serialization and reflection use) agrees
    // with the layout the engine copies.
    TEST(TextScriptRecords, LayoutsSeenByTheRuntime)
    {
        struct Case
        {
            TarmicClass* klass;
            const char* field;
            uint32_t offset;
        };
        // The settings begin with a font reference, so the offsets after it depend on the pointer
        // size. With 8-byte pointers the colour is at 8, fontSize at 8 + 16 = 24 and
        // generateOutOfBounds at 8 + 80 = 88.
        const uint32_t pointer = sizeof(void*);
        const Case cases[] = {
            { Script::CharacterInfo::Class(), "index", 0 }, { Script::CharacterInfo::Class(), "uv", 4 },
            { Script::CharacterInfo::Class(), "vert", 20 }, { Script::CharacterInfo::Class(), "width", 36 },
            { Script::CharacterInfo::Class(), "size", 40 }, { Script::CharacterInfo::Class(), "style", 44 },
            { Script::CharacterInfo::Class(), "flipped", 48 }, { Script::CharacterInfo::Class(), "ascent", 52 },
            { Script::UIVertex::Class(), "normal", 12 }, { Script::UIVertex::Class(), "color", 24 }, { Script::UIVertex::Class(), "uv0", 28 },
            { Script::UIVertex::Class(), "uv1", 36 }, { Script::UIVertex::Class(), "tangent", 44 },
            { Script::UICharInfo::Class(), "charWidth", 8 }, { Script::UILineInfo::Class(), "height", 4 },
            { Script::TextLayoutSettings::Class(), "font", 0 }, { Script::TextLayoutSettings::Class(), "color", pointer },
            { Script::TextLayoutSettings::Class(), "fontSize", pointer + 16 },
            { Script::TextLayoutSettings::Class(), "generateOutOfBounds", pointer + 80 },
        };
        for (const Case& c : cases)
            EXPECT_EQ(FieldOffset(c.klass, c.field), c.offset) << c.klass->m_Name << "." << c.field;
        // The total sizes catch what single offsets cannot, such as a field added at the end.
        // CharacterInfo, for instance, has its last checked field, ascent, at 52, and its 4 bytes
        // bring the record to 56.
        EXPECT_EQ(Script::CharacterInfo::Class()->m_ValueSize, 56u);
        EXPECT_EQ(Script::UIVertex::Class()->m_ValueSize, 60u);
        EXPECT_EQ(Script::UICharInfo::Class()->m_ValueSize, 12u);
        EXPECT_EQ(Script::UILineInfo::Class()->m_ValueSize, 8u);
        // The font word comes first, so the record rounds up to the pointer's alignment.
        EXPECT_EQ(Script::TextLayoutSettings::Class()->m_ValueSize, (pointer + 84 + pointer - 1) / pointer * pointer);
        // The C++ struct must agree with the runtime's view. With 8-byte pointers the formula
        // gives (8 + 84 + 7) / 8 * 8 = 96, with 4-byte pointers (4 + 84 + 3) / 4 * 4 = 88.
        EXPECT_EQ(sizeof(Script::TextLayoutSettings), (pointer + 84 + pointer - 1) / pointer * pointer);
    }

    TEST(TextScriptRecords, ColourChannelsClampThenTruncate)
    {
        // NaN compares false with everything, so a clamp written with plain comparisons could let
        // it through to the integer conversion; the converter has to give 0 for it.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Values are clamped to 0..1, scaled by 255 and cut off, not rounded: 0.5 gives 127.5 and
        // so 127, 0.999 gives 254.7 and so 254, and 1.5 clamps to 255.
        const struct
        {
            float value;
            uint8_t expected;
        } cases[] = { { -0.5f, 0 }, { 0.0f, 0 }, { 0.5f, 127 }, { 0.999f, 254 }, { 1.0f, 255 }, { 1.5f, 255 }, { nan, 0 } };
        for (const auto& c : cases)
        {
            // The tested value goes into red and alpha, and blue stays at 1, so a channel mix-up
            // would show as a wrong blue.
            const ColorRGBA32 converted = TextBindings::ColorToColorRGBA32(Script::Color::Make(c.value, 0.0f, 1.0f, c.value));
            EXPECT_EQ(converted.r, c.expected) << c.value;
            EXPECT_EQ(converted.a, c.expected) << c.value;
            EXPECT_EQ(converted.b, 255);
        }
    }

    TEST_F(TextScriptTest, NullAndDestroyedReceiversRaiseTheirNullReference)
    {
        Script::Font* font = MakeBitmapFont();
        ::Object* native = natives.back();
        // Taken off the list before it is destroyed, so TearDown does not destroy it a second
        // time. The script font stays behind with its native side gone.
        natives.pop_back();
        DestroySingleObject(native);
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { font->get_ascent(); });
        EXPECT_EQ(ClassNameOf(raised), "NullReferenceException");
        // The message is part of the contract: components and fonts raise with an empty one,
        // generators further down with \"GetRef\".
        EXPECT_EQ(ScriptExceptionMessage(raised), "");

        // ObjectNew makes the bare script object without a native component behind it, the other
        // way for a receiver to have nothing to act on.
        Script::GUIText* guiText = static_cast<Script::GUIText*>(Tarmic::ObjectNew(Script::GUIText::Class()));
        raised = Tarmic::CatchAtBoundary([&] { guiText->set_text(Text("x")); });
        EXPECT_EQ(ClassNameOf(raised), "NullReferenceException");
        EXPECT_EQ(ScriptExceptionMessage(raised), "");

        Script::TextGenerator* generator = NewGenerator();
        generator->Dispose();
        // A second Dispose must do nothing, which is also what allows TearDown to dispose this
        // generator once more.
        generator->Dispose();
        EXPECT_EQ(generator->m_Ptr, nullptr);
        // Lambdas without captures convert to plain function pointers, so a count, a rectangle, a
        // list copy and an array copy can go through one loop; each must find the released
        // generator by itself.
        for (auto call : std::vector<void (*)(Script::TextGenerator*)>{
                 [](Script::TextGenerator* g) { g->get_vertexCount(); }, [](Script::TextGenerator* g) { g->get_rectExtents(); },
                 [](Script::TextGenerator* g) { g->get_verts(); }, [](Script::TextGenerator* g) { g->GetLinesArray(); } })
        {
            raised = Tarmic::CatchAtBoundary([&] { call(generator); });
            EXPECT_EQ(ClassNameOf(raised), "NullReferenceException");
            EXPECT_EQ(ScriptExceptionMessage(raised), "GetRef");
        }
    }

    TEST_F(TextScriptTest, GUITextSettersReachTheComponent)
    {
        // Made directly through the object factory, with no GameObject around it, so the test
        // covers the setters without a scene. It has to be listed in natives, as nothing else owns
        // it.
        auto* native = static_cast<TextRenderingPrivate::GUIText*>(
            ::Object::Produce(TextRenderingPrivate::GUIText::kClassID, 0, kMemBaseObject, kCreateNormal));
        ASSERT_NE(native, nullptr);
        natives.push_back(native);
        native->Reset();
        Script::GUIText* guiText = ScriptOf<Script::GUIText>(native);
        ASSERT_NE(guiText, nullptr);
        guiText->set_text(Text("Score: 3"));
        // Each channel takes a different path through the converter: 1 gives 255, 0.5 is cut off
        // to 127, -1 clamps to 0 and 2 clamps to 255.
        guiText->set_color(Script::Color::Make(1.0f, 0.5f, -1.0f, 2.0f));
        EXPECT_EQ(native->GetText(), "Score: 3");
        EXPECT_EQ(native->GetColor().r, 255);
        EXPECT_EQ(native->GetColor().g, 127);
        EXPECT_EQ(native->GetColor().b, 0);
        EXPECT_EQ(native->GetColor().a, 255);
    }

    TEST_F(TextScriptTest, TextMeshTextRebuildsItsMesh)
    {
        Script::Font* font = MakeBitmapFont();
        auto* native = static_cast<TextRenderingPrivate::TextMesh*>(
            ::Object::Produce(TextRenderingPrivate::TextMesh::kClassID, 0, kMemBaseObject, kCreateNormal));
        ASSERT_NE(native, nullptr);
        natives.push_back(native);
        native->Reset();
        // The font is set before the text, so there are glyphs to build the mesh from when the
        // text changes.
        native->SetFont(static_cast<TextRenderingPrivate::Font*>(font->m_CachedPtr));
        Script::TextMesh* textMesh = ScriptOf<Script::TextMesh>(native);
        ASSERT_NE(textMesh, nullptr);
        textMesh->set_text(Text("Hi"));
        EXPECT_EQ(native->GetText(), "Hi");
        ASSERT_NE(native->GetMesh(), nullptr);
        // A quad per character and the closing one: as many as a string of two may take.
        EXPECT_EQ(int32_t(native->GetMesh()->GetVertexCount()), Script::Font::GetMaxVertsForString(Text("Hi")));
        // A null text is stored as an empty string instead of raising; null is refused for the
        // receiver alone, as the last part of the test shows.
        textMesh->set_text(nullptr);
        EXPECT_EQ(native->GetText(), "");

        TarmicObject* raised = Tarmic::CatchAtBoundary([] {
            static_cast<Script::TextMesh*>(Tarmic::ObjectNew(Script::TextMesh::Class()))->set_text(Text("x"));
        });
        EXPECT_EQ(ClassNameOf(raised), "NullReferenceException");
    }

    TEST_F(TextScriptTest, GUITextMaterialIsInstantiatedOnceForTheElement)
    {
        Script::Font* font = MakeBitmapFont();
        auto* material = static_cast<Orvix::Material*>(::Object::Produce(Orvix::Material::kClassID, 0, kMemShader, kCreateNormal));
        ASSERT_NE(material, nullptr);
        natives.push_back(material);
        material->Reset();
        // Gives the font a shared material, so the test can tell it apart from the instance the
        // element makes for itself.
        font->set_material(ScriptOf<Script::Material>(material));
        EXPECT_EQ(font->get_material()->m_CachedPtr, material);

        auto* native = static_cast<TextRenderingPrivate::GUIText*>(
            ::Object::Produce(TextRenderingPrivate::GUIText::kClassID, 0, kMemBaseObject, kCreateNormal));
        ASSERT_NE(native, nullptr);
        natives.push_back(native);
        native->Reset();
        native->SetFont(static_cast<TextRenderingPrivate::Font*>(font->m_CachedPtr));
        Script::GUIText* guiText = ScriptOf<Script::GUIText>(native);
        // Without a material of its own the element gets an instance of the font's, and keeps it.
        Script::Material* first = guiText->get_material();
        ASSERT_NE(first, nullptr);
        // A different native object than the font's material, so a script changing it does not
        // alter other text drawn with the same font.
        EXPECT_NE(first->m_CachedPtr, material);
        EXPECT_EQ(native->GetMaterial(), first->m_CachedPtr);
        // The instance came into being inside the getter, so the test takes on its release by
        // listing it with the other natives.
        natives.push_back(static_cast<::Object*>(first->m_CachedPtr));
        // The second read must return the same object; a new instance at each access would pile up
        // materials.
        EXPECT_EQ(guiText->get_material(), first);
        // Null is accepted and reads back as null, which also drops the font's link to the
        // material before TearDown destroys it.
        font->set_material(nullptr);
        EXPECT_EQ(font->get_material(), nullptr);
    }

    // A dynamic font made from installed names: its glyphs are rendered on request, in bold too.
    TEST_F(TextScriptTest, DynamicFontsFromInstalledNames)
    {
        GraphicsScriptWorld world;
        // Set again once the graphics world exists, so the mapping in force is this test's own,
        // whatever the world's set-up did to the process-wide lookup.
        SetScriptClassForClassIDLookup(&TextScriptClassFor);
        // The font engine has to be running before installed names are listed and glyphs rendered;
        // it is closed at the end of the test, after the font is gone.
        TextRenderingPrivate::InitializeFontEngine();
        Tarmic::Array<TarmicString*>* installed = Script::Font::GetOSInstalledFontNames();
        bool hasDejaVu = false;
        for (uint32_t i = 0; i < installed->m_Length; ++i)
            hasDejaVu = hasDejaVu || Tarmic::StringToUTF8(installed->Data()[i]) == "DejaVu Sans";
        // Rendering needs a real font face, so on a machine without this one the test is skipped
        // rather than failed.
        if (!hasDejaVu)
            GTEST_SKIP() << "the fonts-dejavu-core package is not installed";

        Script::Font* font = Script::Font::CreateDynamicFontFromOSFont(Text("DejaVu Sans"), 16);
        ASSERT_NE(font->m_CachedPtr, nullptr);
        natives.push_back(static_cast<::Object*>(font->m_CachedPtr));
        EXPECT_TRUE(font->get_dynamic());
        EXPECT_EQ(font->get_fontSize(), 16);
        Tarmic::Array<TarmicString*>* names = font->get_fontNames();
        ASSERT_EQ(names->m_Length, 1u);
        EXPECT_EQ(Tarmic::StringToUTF8(names->Data()[0]), "DejaVu Sans");

        // Asks for size 24 in bold although the font was made at 16: glyphs are rendered per size
        // and style, and the query below has to name the same pair to find them.
        font->RequestCharactersInTexture(Text("Ag"), 24, Script::FontStyle::Bold);
        Script::CharacterInfo info{};
        ASSERT_TRUE(font->GetCharacterInfo(u'A', info, 24, Script::FontStyle::Bold));
        EXPECT_EQ(info.index, 'A');
        EXPECT_EQ(info.size, 24);
        EXPECT_EQ(info.style, Script::FontStyle::Bold);
        // Checked for being positive, not for exact numbers, because the metrics come from
        // whichever font file is installed.
        EXPECT_GT(info.get_advance(), 0);
        EXPECT_GT(info.get_glyphWidth(), 0);
        EXPECT_GT(info.uv.m_Width, 0.0f);
        EXPECT_EQ(info.ascent, font->get_ascent());
        // Not requested at this size: false, record unchanged.
        Script::CharacterInfo untouched{};
        // A recognisable value, so a failed query that still wrote to the record would be noticed.
        untouched.width = 2.5f;
        EXPECT_FALSE(font->GetCharacterInfo(u'z', untouched, 31, Script::FontStyle::Italic));
        EXPECT_EQ(untouched.width, 2.5f);
        // The font owns the texture and material it was made with.
        auto* native = static_cast<TextRenderingPrivate::Font*>(natives.back());
        // Removed from the list because the test destroys this font itself, in the order below.
        natives.pop_back();
        // The texture and the material are looked up through IDs stored in the font, so both must
        // go before the font that holds those IDs.
        DestroySingleObject(::Object::IDToPointer(native->m_Texture.GetInstanceID()));
        DestroySingleObject(::Object::IDToPointer(native->m_DefaultMaterial.GetInstanceID()));
        DestroySingleObject(native);
        TextRenderingPrivate::CleanupFontEngine();
    }

    TEST_F(TextScriptTest, ScriptFontsAnswerGlyphQueries)
    {
        Script::Font* font = MakeBitmapFont();
        EXPECT_FALSE(font->get_dynamic());
        // The ascent of 16 and the line height of 20 come from the values MakeBitmapFont wrote
        // into the native font as floats; the script getters return them as integers.
        EXPECT_EQ(font->get_ascent(), 16);
        EXPECT_EQ(font->get_lineHeight(), 20);
        EXPECT_EQ(font->get_fontSize(), 20);
        EXPECT_TRUE(font->HasCharacter(u'W'));
        EXPECT_FALSE(font->HasCharacter(u'Q'));

        Script::CharacterInfo info{};
        // Called without a size and style, as a bitmap font has one set of glyphs.
        ASSERT_TRUE(font->GetCharacterInfo(u'W', info));
        EXPECT_EQ(info.index, 'W');
        EXPECT_EQ(info.get_advance(), 15);
        // The table was filled without ascents, so the 16 here is added from the font when the
        // record is read.
        EXPECT_EQ(info.ascent, 16);
        EXPECT_FLOAT_EQ(info.uv.m_XMin, float('W' % 16) / 16.0f);
        EXPECT_FLOAT_EQ(info.vert.m_Height, -16.0f);

        Script::CharacterInfo untouched{};
        // Values no glyph has, so the checks after the failed query for 'Q' prove that the record
        // was not touched.
        untouched.index = 1234;
        untouched.width = 3.5f;
        EXPECT_FALSE(font->GetCharacterInfo(u'Q', untouched));
        EXPECT_EQ(untouched.index, 1234);
        EXPECT_EQ(untouched.width, 3.5f);

        // The table reads back with the font's ascent in every record.
        Tarmic::Array<Script::CharacterInfo>* table = font->get_characterInfo();
        ASSERT_EQ(table->m_Length, 94u);
        // The records come back in the order they were set: the first is the space, code 32, and
        // the last, at index 93, is '~', code 126.
        EXPECT_EQ(table->Data()[0].index, 32);
        EXPECT_EQ(table->Data()[93].ascent, 16);
        EXPECT_EQ(font->get_material(), nullptr);
    }

    TEST_F(TextScriptTest, EqualSettingsAreLaidOutOnce)
    {
        // Counts the calls that reach the engine; a Populate answered from the generator's cache
        // leaves the count as it was.
        InstallCountingPopulate();
        Script::Font* font = MakeBitmapFont();
        Script::TextGenerator* generator = NewGenerator();
        Script::TextLayoutSettings settings = Settings(font);
        EXPECT_TRUE(generator->Populate(Text("Hello"), settings));
        EXPECT_TRUE(generator->Populate(Text("Hello"), settings));
        EXPECT_EQ(calls.populates, 1);

        // Out-of-bounds generation and colour differences within the tolerance keep the result.
        settings.generateOutOfBounds = true;
        // The difference is just large enough to give a float below 1, so an exact comparison
        // would lay the text out again while the tolerant one does not.
        settings.color.r = 1.0f - 1e-7f;
        EXPECT_TRUE(generator->Populate(Text("Hello"), settings));
        EXPECT_EQ(calls.populates, 1);

        // A new text, a changed setting, another font object and an invalidation each lay out again.
        EXPECT_TRUE(generator->Populate(Text("Hello!"), settings));
        EXPECT_EQ(calls.populates, 2);
        settings.textAnchor = Script::TextAnchor::MiddleCenter;
        generator->Populate(Text("Hello!"), settings);
        EXPECT_EQ(calls.populates, 3);
        Script::TextLayoutSettings other = settings;
        // This font has the same glyphs and metrics as the first, so the new layout shows that
        // fonts are compared as objects and not by content.
        other.font = MakeBitmapFont();
        generator->Populate(Text("Hello!"), other);
        EXPECT_EQ(calls.populates, 4);
        // The text and settings do not change here, so the fifth layout can come from nothing but
        // the invalidation.
        generator->Invalidate();
        generator->Populate(Text("Hello!"), other);
        EXPECT_EQ(calls.populates, 5);

        // A preferred size works on its copy: the caller's settings, and so the cache, are unchanged.
        const float width = generator->GetPreferredWidth(Text("Hello!"), other);
        EXPECT_GT(width, 0.0f);
        EXPECT_EQ(other.horizontalOverflow, Script::HorizontalWrapMode::Wrap);
        EXPECT_EQ(calls.populates, 6);

        // After dispose only a Populate the cache answers still works; the cache now holds the
        // preferred width's overflowing copy.
        generator->Dispose();
        // Rebuilds the copy that GetPreferredWidth laid out: both overflows on and bounds updated.
        // It must match field for field, or the Populate below would miss the cache and reach the
        // disposed generator.
        Script::TextLayoutSettings overflowing = other;
        overflowing.horizontalOverflow = Script::HorizontalWrapMode::Overflow;
        overflowing.verticalOverflow = Script::VerticalWrapMode::Overflow;
        overflowing.updateBounds = true;
        EXPECT_TRUE(generator->Populate(Text("Hello!"), overflowing));
        // A different text misses the cache, so the call goes on to the native generator, finds it
        // released and raises.
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { generator->Populate(Text("Bye"), other); });
        EXPECT_EQ(ScriptExceptionMessage(raised), "GetRef");
    }

    TEST_F(TextScriptTest, NonDynamicFontsDropSizeStyleAndBestFit)
    {
        InstallCountingPopulate();
        Script::Font* font = MakeBitmapFont();
        Script::TextGenerator* generator = NewGenerator();
        Script::TextLayoutSettings settings = Settings(font);
        // A bitmap font has a single size, so this request cannot be met: it is replaced by 0 on
        // its way to the engine, with one warning.
        settings.fontSize = 12;
        LogCapture log;
        EXPECT_TRUE(generator->Populate(Text("abc"), settings));
        // The 0 is a recorded argument, since the counter's starting value is -1.
        EXPECT_EQ(calls.fontSize, 0);
        EXPECT_EQ(calls.style, Script::FontStyle::Normal);
        // The log may hold messages of other kinds, so the warnings are counted by type; each
        // comparison adds 0 or 1.
        size_t warnings = 0;
        for (LogType type : log.Types())
            warnings += type == kLogTypeWarning;
        EXPECT_EQ(warnings, 1u);
        // The caller's settings are kept as given, so the same request is answered from the cache.
        EXPECT_EQ(generator->m_LastSettings.fontSize, 12);
        // If the cache kept the adjusted settings, 12 would differ from 0 at every call and the
        // same text would be laid out, with its warning, each time.
        EXPECT_TRUE(generator->Populate(Text("abc"), settings));
        EXPECT_EQ(calls.populates, 1);

        settings.resizeTextForBestFit = true;
        settings.fontStyle = Script::FontStyle::Bold;
        // Clears the first warning, so the next count covers the second layout alone.
        log.Clear();
        generator->Populate(Text("abc"), settings);
        warnings = 0;
        for (LogType type : log.Types())
            warnings += type == kLogTypeWarning;
        // Size, style and best fit are all set now, but they give two warnings between them, not
        // three.
        EXPECT_EQ(warnings, 2u);
        EXPECT_EQ(calls.style, Script::FontStyle::Normal);
    }

    TEST_F(TextScriptTest, VisibleCharactersFollowTheVertexCount)
    {
        Script::TextGenerator* generator = NewGenerator();
        // A new generator has neither text nor vertices, and the count must not go below 0.
        EXPECT_EQ(generator->get_characterCountVisible(), 0);
        generator->m_LastString = Text("abc");
        InstallFixedVertexCount();
        // Four vertices make a character and one quad closes the text, so the count is (vertices -
        // 4) / 4, kept between 0 and the text's length: 16 gives 3, 8 gives 1, 0 would give -1 and
        // becomes 0, and 40 would give 9 and becomes 3.
        const struct
        {
            int32_t vertices;
            int32_t visible;
        } cases[] = { { 16, 3 }, { 8, 1 }, { 0, 0 }, { 40, 3 } };
        for (const auto& c : cases)
        {
            calls.vertexCount = c.vertices;
            EXPECT_EQ(generator->get_characterCountVisible(), c.visible) << c.vertices;
        }
    }

    TEST_F(TextScriptTest, ResultsCopyIntoListsAndArrays)
    {
        Script::Font* font = MakeBitmapFont();
        Script::TextGenerator* generator = NewGenerator();
        // Before any population the counts are 0 and the lists come back empty.
        EXPECT_EQ(generator->get_vertexCount(), 0);
        EXPECT_EQ(generator->get_verts()->_size, 0);
        EXPECT_EQ(generator->GetVerticesArray()->m_Length, 0u);

        ASSERT_TRUE(generator->Populate(Text("Hi W"), Settings(font)));
        const int32_t vertices = generator->get_vertexCount();
        // Rules out an empty layout, for which the size comparisons below would hold without
        // anything having been copied.
        ASSERT_GT(vertices, 0);
        List<Script::UIVertex>* own = generator->get_verts();
        EXPECT_EQ(own->_size, vertices);
        // The generator keeps one list of its own and returns it again, so a script that holds on
        // to it sees the same object after the next call.
        EXPECT_EQ(generator->get_verts(), own);
        EXPECT_EQ(generator->GetVerticesArray()->m_Length, uint32_t(vertices));
        EXPECT_EQ(int32_t(generator->GetCharactersArray()->m_Length), generator->get_characterCount());
        EXPECT_EQ(int32_t(generator->GetLinesArray()->m_Length), generator->get_lineCount());
        EXPECT_EQ(generator->get_lines()->_size, generator->get_lineCount());

        // A caller's short list gets a backing array of exactly the count, and its version advances.
        List<Script::UICharInfo>* characters = List<Script::UICharInfo>::New();
        const int32_t version = characters->_version;
        generator->GetCharacters(characters);
        EXPECT_EQ(characters->_size, generator->get_characterCount());
        EXPECT_EQ(int32_t(characters->_items->m_Length), generator->get_characterCount());
        // The copy writes into the list's fields from the engine side, so it must advance the
        // version itself, once for the whole copy; enumerators rely on the version to notice a
        // change.
        EXPECT_EQ(characters->_version, version + 1);
        // With a scale factor of 1 the widths are the font's own: index 0 of \"Hi W\" is 'H' at
        // 10, index 3 is 'W' at 15.
        EXPECT_FLOAT_EQ(characters->_items->Data()[0].charWidth, 10.0f);
        EXPECT_FLOAT_EQ(characters->_items->Data()[3].charWidth, 15.0f);
    }

    TEST_F(TextScriptTest, ListCopiesRefuseNullListsAndOtherElementTypes)
    {
        Script::Font* font = MakeBitmapFont();
        Script::TextGenerator* generator = NewGenerator();
        // There must be vertices to copy, so that the refusals below cannot be explained by an
        // empty result.
        ASSERT_TRUE(generator->Populate(Text("Hello"), Settings(font)));

        // A null list raises an argument exception with its own message, not the null reference
        // kept for a missing receiver.
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { generator->GetVertices(nullptr); });
        EXPECT_EQ(ClassNameOf(raised), "ArgumentException");
        EXPECT_EQ(ScriptExceptionMessage(raised), "The results list cannot be null");

        // A list of 8-byte line records handed to the 60-byte vertex copy: refused, nothing written.
        List<Script::UILineInfo>* lines = List<Script::UILineInfo>::New();
        // Room for 4 records of 8 bytes is 32 bytes, less than one 60-byte vertex, so a copy that
        // trusted the list would write past its array.
        lines->set_Capacity(4);
        // Remembered to show that the refused call did not swap the backing array either.
        Tarmic::Array<Script::UILineInfo>* items = lines->_items;
        raised = Tarmic::CatchAtBoundary([&] {
            // Goes to the internal call directly: its parameter is a plain object, so the compiler
            // does not stop the wrong list type and the call itself has to check the element type.
            CallInternal<Calls::TextGenerator_GetVerticesInternal>(generator, static_cast<TarmicObject*>(lines));
        });
        EXPECT_EQ(ClassNameOf(raised), "ArgumentException");
        EXPECT_EQ(lines->_items, items);
        EXPECT_EQ(lines->_size, 0);
        // Setting the capacity leaves the version at 0, so a value above 0 here would come from
        // the refused copy.
        EXPECT_EQ(lines->_version, 0);
        for (uint32_t i = 0; i < items->m_Length; ++i)
            EXPECT_EQ(items->Data()[i].height, 0);
    }

    TEST_F(TextScriptTest, TextureRebuiltRaisesTheEventBeforeTheFontsCallback)
    {
        Script::Font* font = MakeBitmapFont();
        // Static, so the lambdas below can use it without a capture. It points at a local vector
        // and is therefore cleared before the test ends.
        static std::vector<std::string>* s_Order = nullptr;
        std::vector<std::string> order;
        s_Order = &order;
        // The event is shared by all fonts and receives the font as its argument, while the
        // callback below belongs to this one font and takes none.
        Script::FontTextureRebuiltEvent* event =
            Script::FontTextureRebuiltEvent::FromLambda([](Script::Font*) { s_Order->push_back("event"); });
        Script::FontTextureRebuiltHandler* callback =
            Script::FontTextureRebuiltHandler::FromLambda([] { s_Order->push_back("callback"); });
        Script::Font::add_textureRebuilt(event);
        font->add_textureRebuildCallback(callback);
        // Calls the notification directly, so the order can be checked without a texture really
        // being rebuilt.
        Script::Font::InvokeTextureRebuilt_Internal(font);
        EXPECT_EQ(order, (std::vector<std::string>{ "event", "callback" }));

        // A subscriber's exception leaves at once: the font's own callback is not called.
        Script::FontTextureRebuiltEvent* throwing =
            Script::FontTextureRebuiltEvent::FromLambda([](Script::Font*) { Tarmic::RaiseArgument("subscriber failed"); });
        // Added after the recording subscriber, which therefore still runs before the exception
        // ends the notification.
        Script::Font::add_textureRebuilt(throwing);
        order.clear();
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { Script::Font::InvokeTextureRebuilt_Internal(font); });
        EXPECT_EQ(ScriptExceptionMessage(raised), "subscriber failed");
        EXPECT_EQ(order, (std::vector<std::string>{ "event" }));

        // The event is static and outlives the test. A subscriber left on it would be called for
        // fonts of later tests, when s_Order is already null.
        Script::Font::remove_textureRebuilt(throwing);
        Script::Font::remove_textureRebuilt(event);
        // Removing the last subscriber leaves null rather than an empty delegate; the same holds
        // for the font's own callback below.
        EXPECT_EQ(Script::Font::textureRebuilt, nullptr);
        font->remove_textureRebuildCallback(callback);
        EXPECT_EQ(font->get_textureRebuildCallback(), nullptr);
        s_Order = nullptr;
    }
}

namespace
{
    TEST_F(TextScriptTest, FontsAndGeneratorsMadeAndDestroyedFromScriptsLeaveTheCollectorsHeapFlat)
    {
        // One round: a font with a glyph table, glyph queries, a layout, its results, the generator
        // disposed and the font destroyed, as a script that builds text on the fly does.
        const auto round = [this]() {
            Script::Font* font = MakeBitmapFont();
            ::Object* native = natives.back();
            // Each round destroys its own font, so the native leaves the list at once; otherwise
            // the list would grow by one per round and TearDown would destroy them all again.
            natives.pop_back();
            Script::CharacterInfo info{};
            font->GetCharacterInfo(u'W', info, 12, Script::FontStyle::Bold);
            // Made without NewGenerator, whose list would keep every generator of the 22,000
            // rounds until the end of the test.
            Script::TextGenerator* generator = Script::TextGenerator::New(8);
            Script::TextLayoutSettings settings{};
            settings.font = font;
            settings.color = Script::Color::get_white();
            settings.lineSpacing = 1.0f;
            settings.scaleFactor = 1.0f;
            settings.generationExtents = Script::Vector2::Make(200.0f, 50.0f);
            generator->Populate(Text("Wab ab"), settings);
            // The three arrays are dropped at once, so each round also leaves results of different
            // element types for the collector.
            generator->GetVerticesArray();
            generator->GetCharactersArray();
            generator->GetLinesArray();
            // Releases the native side inside the round; the heap must stay flat without waiting
            // for finalizers to do it.
            generator->Dispose();
            DestroySingleObject(native);
        };
        // A warm-up, so that caches, class data and the heap's own growth are in the baseline and
        // are not taken for a leak.
        for (int i = 0; i < 2000; ++i)
            round();
        // Collecting first finds the unreachable objects, then their pending finalizers run, so
        // the baseline does not include objects still waiting for them.
        Tarmic::Collect();
        Tarmic::RunPendingFinalizers();
        const size_t warm = Tarmic::HeapSize();
        // A disposed generator used to wait for the main thread's finalizer pass, which no frame
        // ran here: the heap grew by about 5 KB a round.
        for (int i = 0; i < 20000; ++i)
            round();
        Tarmic::Collect();
        Tarmic::RunPendingFinalizers();
        // A second collection, because an object with a finalizer survives the one that discovers
        // it and its memory can be reclaimed once the finalizer has run.
        Tarmic::Collect();
        const size_t after = Tarmic::HeapSize();
        // Allows a tenth of growth for fragmentation and timing. That is far below a real leak: at
        // 5 KB a round, 20,000 rounds would add about 100 MB.
        EXPECT_LE(after, warm + warm / 10) << "the heap grew from " << warm << " to " << after << " bytes";
    }
}
