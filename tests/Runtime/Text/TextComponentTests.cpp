// The text mesh and GUI text components: stored forms and defaults, the text mesh's own mesh and
// its hand-over to the mesh renderer, and the GUI text's screen rectangle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "tests/Runtime/Core/GameObject/GameObjectTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Runtime/Text/TextLayoutTestSupport.h"
#include "tests/Support/LogCapture.h"

using namespace TextRenderingPrivate;

namespace
{
// The fields directly below the root: "name type", with the meta flags when asked.
std::vector<std::string> TopFields(::Object& object, bool withFlags = false)
{
    TypeTree tree;
    GenerateTypeTree(object, tree, 0);
    std::vector<std::string> fields;
    // Depth 1 leaves out the root and the members nested inside a field. The flag part prints the
    // masked number itself, so a field with the bit set ends in 2048 and one without it ends in 0.
    for (const TypeTreeNode& node : tree.Nodes())
        if (node.m_Depth == 1)
            fields.push_back(std::string(tree.GetString(node.m_NameStrOffset)) + " " + tree.GetString(node.m_TypeStrOffset) +
                (withFlags ? " " + std::to_string(node.m_MetaFlag & 0x800) : ""));
    return fields;
}

// Game objects created through Make are recorded and destroyed after the test, so a test body
// needs no clean-up of its own. Components go with their game object.
class TextComponents : public TextFixture
{
protected:
    void TearDown() override
    {
        // The test reads i before lowering it, so the body sees size - 1 down to 0 and an empty
        // list runs no pass, although size_t cannot go negative. The newest object goes first, and
        // all of them go before the base fixture is torn down.
        for (size_t i = m_Objects.size(); i-- > 0;)
            DestroyGameObjectForTests(m_Objects[i]);
        TextFixture::TearDown();
    }

    GameObject& Make(const char* name)
    {
        GameObject& go = MakeGameObject(name);
        m_Objects.push_back(&go);
        return go;
    }

    // The bitmap font with a default material of its own.
    Font& FontWithMaterial()
    {
        Font& font = BitmapFont();
        Orvix::Material* material = static_cast<Orvix::Material*>(::Object::Produce(Orvix::Material::kClassID, 0, kMemBaseObject, kCreateNormal));
        material->Reset();
        // The font refers to the material by instance ID, the same kind of number that GetMaterial
        // of the renderer returns, so the tests compare the two directly.
        font.m_DefaultMaterial.SetInstanceID(material->GetInstanceID());
        return font;
    }

    // Holds objects that TearDown will destroy. A test that destroys one itself has to take it out
    // of this list first, or it would be destroyed twice.
    std::vector<GameObject*> m_Objects;
};

TEST_F(TextComponents, StoredFieldsComeInOrderWithTheirDefaults)
{
    TextMesh mesh(kMemBaseObject);
    mesh.Reset();
    // The vectors are compared element by element, so a field that changes its place fails just as
    // one that changes its name or type.
    EXPECT_EQ(TopFields(mesh), (std::vector<std::string>{"m_GameObject PPtr<GameObject>", "m_Text string", "m_OffsetZ float",
                                   "m_CharacterSize float", "m_LineSpacing float", "m_Anchor SInt16", "m_Alignment SInt16",
                                   "m_TabSize float", "m_FontSize int", "m_FontStyle int", "m_RichText bool", "m_Font PPtr<Font>",
                                   "m_Color ColorRGBA"}));
    EXPECT_FLOAT_EQ(mesh.m_CharacterSize, 1.0f);
    EXPECT_FLOAT_EQ(mesh.m_TabSize, 4.0f);
    EXPECT_TRUE(mesh.m_RichText);
    EXPECT_EQ(mesh.m_Color, ColorRGBA32(255, 255, 255, 255));

    GUIText text(kMemBaseObject);
    text.Reset();
    const std::vector<std::string> fields = TopFields(text, true);
    // Takes the last 13 entries, so fields stored ahead of them are not compared here. The
    // subtraction needs a list of at least 13 entries.
    const std::vector<std::string> own(fields.end() - 13, fields.end());
    EXPECT_EQ(own, (std::vector<std::string>{"m_Text string 2048", "m_Anchor SInt16 2048", "m_Alignment SInt16 2048",
                       "m_PixelOffset Vector2f 0", "m_LineSpacing float 0", "m_TabSize float 0", "m_Font PPtr<Font> 0",
                       "m_Material PPtr<Material> 0", "m_FontSize int 0", "m_FontStyle int 0", "m_Color ColorRGBA 0",
                       "m_PixelCorrect bool 0", "m_RichText bool 0"}));
    EXPECT_TRUE(text.m_PixelCorrect);
    EXPECT_TRUE(text.m_RichText);
    EXPECT_FLOAT_EQ(text.m_LineSpacing, 1.0f);
}

TEST_F(TextComponents, StoredFormsReadBackWhatWasWritten)
{
    Font& font = BitmapFont();
    TextMesh written(kMemBaseObject);
    written.Reset();
    // Character size, rich text and colour are given values other than the defaults from Reset (1,
    // true and white), so a field lost on the way would show up as its default in the second
    // object.
    written.m_Text = "Orvix 120";
    written.m_OffsetZ = -2.5f;
    written.m_CharacterSize = 0.25f;
    written.m_Anchor = 4;
    written.m_Alignment = 1;
    written.m_FontSize = 32;
    written.m_FontStyle = 1;
    written.m_RichText = false;
    written.m_Font = PPtr<Font>(&font);
    written.m_Color = ColorRGBA32(1, 2, 3, 4);
    TextMesh read(kMemBaseObject);
    read.Reset();
    const std::vector<uint8_t> bytes = WriteObjectBytes(written);
    EXPECT_FALSE(ReadObjectBytes<BinaryReadTransfer>(read, bytes).outOfBounds);
    EXPECT_EQ(read.m_Text, "Orvix 120");
    EXPECT_FLOAT_EQ(read.m_OffsetZ, -2.5f);
    EXPECT_FLOAT_EQ(read.m_CharacterSize, 0.25f);
    EXPECT_EQ(read.m_Anchor, 4);
    EXPECT_EQ(read.m_Alignment, 1);
    EXPECT_EQ(read.m_FontSize, 32);
    EXPECT_EQ(read.m_FontStyle, 1);
    EXPECT_FALSE(read.m_RichText);
    // The reference is compared by instance ID, which is what has to survive the trip through the
    // bytes.
    EXPECT_EQ(read.m_Font.GetInstanceID(), font.GetInstanceID());
    EXPECT_EQ(read.m_Color, ColorRGBA32(1, 2, 3, 4));

    GUIText text(kMemBaseObject);
    text.Reset();
    text.m_Text = "score";
    text.m_PixelOffset = Vector2f(3.0f, -4.0f);
    // Reset leaves this true, so reading back false proves that the stored value was applied.
    text.m_PixelCorrect = false;
    text.m_Anchor = 8;
    GUIText back(kMemBaseObject);
    back.Reset();
    EXPECT_FALSE(ReadObjectBytes<BinaryReadTransfer>(back, WriteObjectBytes(text)).outOfBounds);
    EXPECT_EQ(back.m_Text, "score");
    EXPECT_FLOAT_EQ(back.m_PixelOffset.y, -4.0f);
    EXPECT_FALSE(back.m_PixelCorrect);
    EXPECT_EQ(back.m_Anchor, 8);
    // A truncated stored form is refused by the reader, not read past.
    std::vector<uint8_t> cut = WriteObjectBytes(text);
    cut.resize(cut.size() / 2);
    GUIText partial(kMemBaseObject);
    partial.Reset();
    EXPECT_TRUE(ReadObjectBytes<BinaryReadTransfer>(partial, cut).outOfBounds);
}

TEST_F(TextComponents, ATextMeshScalesItsMeshByCharacterSizeAndPixelScaleWithYUp)
{
    Font& font = BitmapFont();
    // A pixel becomes this scale times the character size set below: 0.1 x 2.0 = 0.2 units.
    font.m_PixelScale = 0.1f;
    GameObject& go = Make("label");
    TextMesh& text = *static_cast<TextMesh*>(AddComponent(go, TextMesh::kClassID, nullptr, nullptr));
    text.m_CharacterSize = 2.0f;
    text.m_Font = PPtr<Font>(&font);
    // Comes after the scale, character size and font are in place, so that the mesh checked below
    // is made with all of them.
    text.SetText("a");
    Mesh* mesh = text.GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetHideFlags(), 61u);
    // One letter gives 8 vertices here, and the tests below get 12 for two letters and 16 for
    // three: four for each letter and four more.
    ASSERT_EQ(mesh->GetVertexCount(), 8u);
    std::vector<Vector3f> positions(8);
    mesh->GetVertices(positions.data());
    // The glyph is 10 x 16 pixels: 2 x 3.2 units, hanging below the origin.
    EXPECT_NEAR(positions[0].x, 0.0f, 1e-5f);
    EXPECT_NEAR(positions[0].y, 0.0f, 1e-5f);
    // Vertex 2 is the corner diagonally opposite vertex 0, so these two vertices give the full
    // size of the glyph quad.
    EXPECT_NEAR(positions[2].x, 2.0f, 1e-5f);
    EXPECT_NEAR(positions[2].y, -3.2f, 1e-5f);
    const AABB& bounds = mesh->GetLocalAABB();
    // Extents are half sizes: the box is 2 wide and 4 high and runs from y = 0 down to y = -4.
    // That is 20 pixels at 0.2 units, more than the 3.2 units of the glyph, so the height does not
    // follow from the glyph corners.
    EXPECT_NEAR(bounds.m_Extent.x, 1.0f, 1e-5f);
    EXPECT_NEAR(bounds.m_Extent.y, 2.0f, 1e-5f);
    EXPECT_NEAR(bounds.m_Center.y, -2.0f, 1e-5f);
    // Its mesh outlives the generator it was copied from.
    TextMeshGenerator::Flush();
    EXPECT_EQ(mesh->GetVertexCount(), 8u);
}

TEST_F(TextComponents, TheMeshRendererAddedWithATextMeshTakesItsMeshAndTheFontMaterial)
{
    Font& font = FontWithMaterial();
    GameObject& go = Make("label");
    // A text mesh brings its mesh renderer; the renderer's arrival hooks the text's mesh into it.
    TextMesh& text = *static_cast<TextMesh*>(AddComponent(go, TextMesh::kClassID, nullptr, nullptr));
    // Only the text mesh was added by hand, so finding a renderer on the game object shows that it
    // came along with it.
    MeshRenderer* found = static_cast<MeshRenderer*>(go.FindComponentExact(MeshRenderer::kClassID));
    ASSERT_NE(found, nullptr);
    MeshRenderer& renderer = *found;
    EXPECT_EQ(renderer.GetSharedMeshID(), text.GetMesh()->GetInstanceID());
    // A missing first material becomes the font's.
    ASSERT_EQ(renderer.GetMaterialCount(), 1);
    text.m_Font = PPtr<Font>(&font);
    // Writing m_Font directly changes nothing on the renderer, so the hand-over has to be asked
    // for.
    text.SetupRenderer();
    EXPECT_EQ(renderer.GetMaterial(0), font.m_DefaultMaterial.GetInstanceID());
    // A material that resolves is kept.
    Orvix::Material* own = static_cast<Orvix::Material*>(::Object::Produce(Orvix::Material::kClassID, 0, kMemBaseObject, kCreateNormal));
    own->Reset();
    renderer.SetMaterialSlot(own->GetInstanceID(), 0);
    text.SetupRenderer();
    EXPECT_EQ(renderer.GetMaterial(0), own->GetInstanceID());
    // A renderer without slots gets none.
    renderer.SetMaterialCount(0);
    text.SetupRenderer();
    EXPECT_EQ(renderer.GetMaterialCount(), 0);
    // An inactive game object is left alone.
    renderer.SetMaterialCount(1);
    // The slot made just above is empty and the font still has a material. Were the game object
    // active, this call would fill the slot, so the 0 below comes from the inactive state alone.
    go.SetActive(false);
    text.SetupRenderer();
    EXPECT_EQ(renderer.GetMaterial(0), 0);
}

TEST_F(TextComponents, ALoadedTextMeshBuildsItsMeshAndHandsItToTheRendererWhenActive)
{
    Font& font = FontWithMaterial();
    GameObject& go = Make("loaded");
    TextMesh& text = *static_cast<TextMesh*>(AddComponent(go, TextMesh::kClassID, nullptr, nullptr));
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(go.FindComponentExact(MeshRenderer::kClassID));
    // As a load leaves it: fields read, nothing built yet.
    text.m_Text = "abc";
    text.m_Font = PPtr<Font>(&font);
    // Empties the slot, so the font material found below can only have been put there by
    // AwakeFromLoad.
    renderer.SetMaterialSlot(0, 0);
    text.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(text.GetMesh()->GetVertexCount(), 16u);
    EXPECT_EQ(renderer.GetSharedMeshID(), text.GetMesh()->GetInstanceID());
    EXPECT_EQ(renderer.GetMaterial(0), font.m_DefaultMaterial.GetInstanceID());
    // Destroying the component destroys its mesh.
    const int32_t meshID = text.GetMesh()->GetInstanceID();
    DestroyGameObjectForTests(&go);
    // The only object is already destroyed, so the list is emptied to keep TearDown from
    // destroying it a second time.
    m_Objects.clear();
    EXPECT_EQ(::Object::IDToPointer(meshID), nullptr);
}

TEST_F(TextComponents, AFontChangeRebuildsEveryTextMesh)
{
    Font& font = BitmapFont();
    GameObject& go = Make("label");
    TextMesh& text = *static_cast<TextMesh*>(AddComponent(go, TextMesh::kClassID, nullptr, nullptr));
    text.m_Font = PPtr<Font>(&font);
    text.SetText("ab");
    ASSERT_EQ(text.GetMesh()->GetVertexCount(), 12u);
    // Written past SetText on purpose: the text changes without a rebuild being asked for, so the
    // 16 vertices below have to come from the font notification.
    text.m_Text = "abc";
    SetFontsChangedFunction(&RebuildTextMeshesAfterFontChange);
    // Neither the registration nor the notification names a text, so the callback has to find the
    // text meshes by itself.
    NotifyFontsChanged();
    EXPECT_EQ(text.GetMesh()->GetVertexCount(), 16u);
}

TEST_F(TextComponents, AGUITextReportsItsScreenRectangleCentredOnItsPosition)
{
    Font& font = FontWithMaterial();
    GameObject& go = Make("score");
    GUIText& text = *static_cast<GUIText*>(AddComponent(go, GUIText::kClassID, nullptr, nullptr));
    text.SetFont(&font);
    // The position is a fraction of the camera rectangle: 0.5 of 640 x 480 puts the text at pixel
    // 320, 240.
    TransformOf(go).SetPosition(Vector3f(0.5f, 0.5f, 0.0f));
    text.m_Anchor = 4;
    text.m_Alignment = 1;
    const Rectf camera(0.0f, 0.0f, 640.0f, 480.0f);
    // An empty text reports nothing.
    const Rectf empty = text.GetScreenRect(camera);
    EXPECT_EQ(empty.width, 0.0f);
    EXPECT_EQ(empty.x, 0.0f);
    text.SetText("ab");
    const Rectf r = text.GetScreenRect(camera);
    // Two letters of 10 pixels make a box 20 wide and 20 high. Centred on 320, 240 it starts 10
    // pixels to the left and 10 below, at 310, 230.
    EXPECT_FLOAT_EQ(r.x, 310.0f);
    EXPECT_FLOAT_EQ(r.y, 230.0f);
    EXPECT_FLOAT_EQ(r.width, 20.0f);
    EXPECT_FLOAT_EQ(r.height, 20.0f);
    // The offset is added in pixels after the placement: 310 + 5 = 315 and 230 - 7 = 223.
    text.m_PixelOffset = Vector2f(5.0f, -7.0f);
    EXPECT_FLOAT_EQ(text.GetScreenRect(camera).x, 315.0f);
    EXPECT_FLOAT_EQ(text.GetScreenRect(camera).y, 223.0f);
}

TEST_F(TextComponents, WithoutAnyFontAGUITextHasNeitherFontNorMaterial)
{
    GameObject& go = Make("score");
    GUIText& text = *static_cast<GUIText*>(AddComponent(go, GUIText::kClassID, nullptr, nullptr));
    text.SetText("ab");
    // Starts as a real font, so the null checked below proves that the call overwrites its output
    // when it fails.
    Font* font = &BitmapFont();
    Orvix::Material* material = nullptr;
    LogCapture log;
    EXPECT_FALSE(text.GetFontAndMaterial(font, material));
    EXPECT_EQ(font, nullptr);
    EXPECT_EQ(material, nullptr);
    EXPECT_TRUE(log.Contains("Couldn't load default font!"));
    // Drawing in the same state has to give up quietly: the test device records its draws, and the
    // list stays empty.
    text.RenderGUIElement(*m_Device, Rectf(0.0f, 0.0f, 640.0f, 480.0f));
    EXPECT_TRUE(m_Device->draws.empty());
}
} // namespace
