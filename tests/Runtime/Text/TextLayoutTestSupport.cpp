/*
 * Builds the world the text tests run in: engine classes once per process, installed fonts once
 * per suite, and a graphics device, clock and font engine for each test. A googletest environment
 * registers the classes before the first test, and SetUp asks for them again at no cost. The font
 * makers hand out objects that the tests do not free; TearDown finds them by class and destroys
 * them while the device still exists. Time stands still unless a test calls NextFrame.
 */
#include "tests/Runtime/Text/TextLayoutTestSupport.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RegisterRendererClasses.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Serialize/PersistentManagerTestSupport.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/NativeTextGenerator.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Textures/Texture2D.h"

using namespace TextRenderingPrivate;

void EnsureTextComponentEnvironment()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    EnsureGlyphCacheClassesRegistered();
    // Another suite in the same binary may have registered a class already, so each is looked up
    // first. The tables are built once the additions are in.
    ClassRegistry& registry = ClassRegistry::Get();
    if (registry.GetClassInfo(Mesh::kClassID) == nullptr)
        RegisterMeshClasses(registry);
    if (registry.GetClassInfo(MeshRenderer::kClassID) == nullptr)
        RegisterRendererClasses(registry);
    if (registry.GetClassInfo(TextMesh::kClassID) == nullptr)
        RegisterTextMeshClass(registry);
    if (registry.GetClassInfo(GUIText::kClassID) == nullptr)
        RegisterGUITextClass(registry);
    registry.BuildClassTables();
    // The persistent manager suites' script stand-ins come before the game-object environment's.
    EnsurePersistentManagerTestClasses();
    // Class set-up and the message tables come last, when the registry is complete.
    Renderer::InitializeClass();
    MeshRenderer::InitializeClass();
    TextMesh::InitializeClass();
    SetupMessageHandlerTables();
}

namespace
{
// Other suites of this binary bring up the game-object environment, whose stand-ins would take the
// renderer and text mesh IDs: the real classes are registered before any test runs.
class TextComponentEnvironment : public testing::Environment
{
public:
    void SetUp() override { EnsureTextComponentEnvironment(); }
};
// Initialising this pointer is what registers the environment, before main starts the tests.
// Googletest owns the object and deletes it, so it must not be deleted here.
testing::Environment* const s_TextComponentEnvironment = testing::AddGlobalTestEnvironment(new TextComponentEnvironment());
}

std::vector<uint16_t> U16(const std::string& text)
{
    std::vector<uint16_t> out;
    ConvertUTF8ToUTF16(text, out);
    return out;
}

// Null outside a running suite. Deleting the object also puts the system font configuration back.
InstalledTestFonts* TextFixture::s_Fonts = nullptr;

void TextFixture::SetUpTestSuite()
{
    s_Fonts = new InstalledTestFonts();
}

void TextFixture::TearDownTestSuite()
{
    delete s_Fonts;
    s_Fonts = nullptr;
}

void TextFixture::SetUp()
{
    EnsureTextComponentEnvironment();
    CreateTextureIDMap();
    m_Device = ORVIX_NEW(FontTextureDevice, kMemGfxDevice)();
    SetGfxDevice(m_Device);
    ResetGraphicsCaps();
    // Set after the reset, so the texture limit is the same for every test.
    GetGraphicsCaps().maxTextureSize = 4096;
    GetGraphicsCaps().npot = 2;
    // m_Time is a member and dies with the test, so the manager it displaces is kept and put back
    // in TearDown.
    m_SavedTime = GetManagerFromContext(kTimeManagerSlot);
    SetManagerInContext(kTimeManagerSlot, &m_Time);
    m_Clock.Attach(m_Time);
    InitializeFontEngine();
    // A failed assertion skips the test body but googletest still calls TearDown, so the checks
    // come after the set-up that TearDown undoes.
    ASSERT_TRUE(s_Fonts != nullptr && s_Fonts->Ok());
    m_DejaVu = ReadWholeFile(kDejaVuSansPath);
    ASSERT_FALSE(m_DejaVu.empty()) << "the text tests need fonts-dejavu-core (tools/install-deps)";
}

void TextFixture::TearDown()
{
    // The cached generators go first, since they refer to meshes that the loop below destroys.
    TextMeshGenerator::Flush();
    SetFontsChangedFunction(nullptr);
    for (int32_t classID : {Mesh::kClassID, Font::kClassID, Texture::kClassID, Orvix::Material::kClassID})
    {
        // The list is gathered anew for each class, so objects that went along with an earlier
        // class are not destroyed a second time.
        std::vector<::Object*> objects;
        ::Object::FindObjectsOfType(classID, objects, false);
        for (::Object* object : objects)
            DestroySingleObject(object);
    }
    CleanupFontEngine();
    ResetOSFontIndex();
    SetManagerInContext(kTimeManagerSlot, m_SavedTime);
    DestroyGfxDevice();
    DestroyTextureIDMap();
    ResetGraphicsCaps();
}

// Makes a new font at each call, which lives until TearDown.
Font& TextFixture::BitmapFont()
{
    Font* font = static_cast<Font*>(::Object::Produce(Font::kClassID, 0, kMemFont, kCreateNormal));
    font->Reset();
    font->SetName("Bitmap Test Font");
    font->m_ConvertCase = kNoCaseConversion;
    font->m_FontSize = 20;
    font->m_LineSpacing = 20.0f;
    font->m_Ascent = 16.0f;
    std::vector<uint32_t> codes;
    for (uint32_t c = 32; c < 127; ++c)
        codes.push_back(c);
    codes.push_back(0x141);
    for (uint32_t c : codes)
    {
        CharacterInfo info;
        info.index = c;
        const float advance = c == 'W' ? 15.0f : 10.0f;
        // Cells of a 16 by 16 grid: 'b' is 98, column 2 and row 6, so its corner is (0.125,
        // 0.375). The second % 16 keeps 0x141 inside the texture; it lands on the cell of 'A'.
        info.uv = Rectf(float(c % 16) / 16.0f, float(c / 16 % 16) / 16.0f, 1.0f / 16.0f, 1.0f / 16.0f);
        info.vert = Rectf(0.0f, 0.0f, advance, -16.0f);
        info.width = advance;
        font->m_CharacterRects.push_back(info);
    }
    // The rectangles were pushed straight into the member, so the lookup caches must be rebuilt
    // before a layout asks for a glyph.
    font->RebuildCharacterCaches();
    return *font;
}

Font& TextFixture::DynamicFont(int32_t size)
{
    Font* font = static_cast<Font*>(::Object::Produce(Font::kClassID, 0, kMemFont, kCreateNormal));
    Texture2D* texture = static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemTexture, kCreateNormal));
    font->Reset();
    font->SetName("Dynamic Test Font");
    font->m_ConvertCase = kDynamicFont;
    font->m_FontSize = size;
    font->m_FontNames = {"DejaVu Sans"};
    font->SetFontData(m_DejaVu);
    font->m_Texture = PPtr<Texture>(texture);
    // Comes after the fields, font data and texture are set, so that waking sees the complete
    // font.
    font->AwakeFromLoad(kDefaultAwakeFromLoad);
    return *font;
}

// The clock moves before the update, so the manager sees 0.02 seconds pass and counts one more
// frame.
void TextFixture::NextFrame()
{
    m_Clock.now += 0.02;
    m_Time.Update();
}
