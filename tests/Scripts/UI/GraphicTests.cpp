// The graphic's marking and rebuild, its material modifiers, hit test, fades and registration; the
// shared work mesh handed to two renderers in one pass; stencil copies for masks and the graphics
// under them; rect-mask culling; and the mesh effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderParameters.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RaycastFilter.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Core/GraphicCanvasRegistry.h"
#include "Scripts/UI/Graphics/Image.h"
#include "Scripts/UI/Graphics/Masking.h"
#include "Scripts/UI/Graphics/MeshEffects.h"
#include "tests/Scripts/UI/UIGraphicsTestSupport.h"
#include "tests/Support/LogCapture.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using OrvixEngine::Color;
    using OrvixEngine::Material;
    using OrvixEngine::UIVertex;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector4;
    using UI::Image;
    using UI::StencilMaterialCache;

    // Replaces the material it is given by its replacement, remembering what it was given.
    struct SwappingModifier : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(SwappingModifier, OrvixEngine::TarmicBehaviour, "UITests", "SwappingModifier")
        TARMIC_IMPLEMENTS(UI::MaterialModifier)
        TARMIC_FIELD(Material*, m_Replacement, Tarmic::kFieldPublic)
        TARMIC_FIELD(Material*, m_Given, Tarmic::kFieldPublic)
        TARMIC_METHOD(GetModifiedMaterial, Tarmic::kVirtual)

        Material* GetModifiedMaterial(Material* baseMaterial)
        {
            // Kept so that a test can tell what the step before this one in the chain handed over.
            m_Given = baseMaterial;
            return m_Replacement;
        }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", SwappingModifier)

    // Answers the hit test as told and counts how often it was asked.
    struct CountingFilter : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(CountingFilter, OrvixEngine::TarmicBehaviour, "UITests", "CountingFilter")
        TARMIC_IMPLEMENTS(OrvixEngine::RaycastFilter)
        TARMIC_FIELD(bool, m_Answer, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_Asked, Tarmic::kFieldPublic)
        TARMIC_METHOD(IsLocationValid, Tarmic::kVirtual)

        bool IsLocationValid(Vector2, OrvixEngine::Camera*)
        {
            // Counted before answering, so a refusal counts as well.
            ++m_Asked;
            return m_Answer;
        }
    };
    TARMIC_REGISTER_CLASS("UITests.dll", CountingFilter)

    // A shader with the UI's stencil properties, and one without them.
    const char kStencilShader[] =
        "Shader \"Test/Stencil\" {\n"
        "Properties { _MainTex (\"Tex\", 2D) = \"white\" {} _MaskRef (\"\", Float) = 0 _MaskOp (\"\", Float) = 0 _MaskCompare (\"\", Float) = 8\n"
        "  _MaskReadBits (\"\", Float) = 255 _MaskWriteBits (\"\", Float) = 255 _ColorWriteMask (\"\", Float) = 15 _AlphaClipOn (\"\", Float) = 0 }\n"
        "SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";
    // Has the reference property but none of the other stencil ones, so the first one found absent
    // is _MaskOp, the name the warning is checked for.
    const char kPlainShader[] =
        "Shader \"Test/Plain\" {\n"
        "Properties { _MainTex (\"Tex\", 2D) = \"white\" {} _MaskRef (\"\", Float) = 0 }\n"
        "SubShader { Pass { Program \"vp\" { SubProgram { \"v\" } } Program \"fp\" { SubProgram { \"f\" } } } } }\n";

    class GraphicTest : public UIGraphicsTest
    {
    protected:
        // Property names and the shader runtime come up before the first shader is parsed, and the
        // base material is the last step because it needs them all.
        void SetUp() override
        {
            UIGraphicsTest::SetUp();
            InitializePropertyNames();
            PassForge::StartShaderRuntimeStep();
            PassForge::InitializeRuntime();
            m_Base = MakeMaterial(kStencilShader, "base");
        }
        // The stencil copies are released first, while the materials and the shader runtime they
        // depend on are still there. The runtime is shut down only after the scene is gone.
        void TearDown() override
        {
            StencilMaterialCache::ReleaseAll();
            UIGraphicsTest::TearDown();
            CleanupShaderRuntime();
            PassForge::CleanupRuntime();
            PassForge::CleanupShaderRuntimeStep();
        }

        // Parses the shader text, makes a native material from it and returns the script object. A
        // parse failure is recorded but does not stop the function.
        static Material* MakeMaterial(const char* shaderText, const char* name)
        {
            Shader* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemShader, kCreateNormal));
            EXPECT_TRUE(shader->SetScript(shaderText));
            Material* material = ScriptOf<Material>(Orvix::Material::CreateMaterial(shader, 0));
            material->SetName(Tarmic::StringNewUTF8(name));
            return material;
        }

        // Reads the value from the native material behind the script object, so it shows what
        // drawing would use.
        static float Value(Material* material, const char* property)
        {
            FastPropertyName name;
            name.Init(property);
            return static_cast<Orvix::Material*>(material->m_CachedPtr)->GetFloat(name);
        }

        // A root canvas with an image under it drawing with the test material.
        Image* MakeImage(const char* name, GameObject* parent, float width = 100.0f, float height = 100.0f)
        {
            GameObject& object = MakeUIObject(name, width, height, parent);
            Image* image = AddUI<Image>(object);
            // Set explicitly, so that a test can tell the untouched base material from a stencil
            // copy or a replacement by comparing pointers.
            image->set_material(m_Base);
            return image;
        }

        GameObject& MakeCanvas()
        {
            GameObject& root = MakeUIObject("canvas", 400.0f, 400.0f);
            AddCanvas(root);
            return root;
        }

        // Changes only mark and queue a graphic; the renderer gets its new mesh and material when
        // this pass runs. The tests call it by hand to choose the moment.
        static void RunPass() { UI::CanvasRebuildRegistry::get_Instance()->PerformUpdate(); }

        // Follows the script renderer to the native one without a check, so it is not for a
        // graphic whose renderer is absent or destroyed.
        static ::UI::CanvasRenderer& NativeRenderer(UI::Graphic* graphic)
        {
            return *static_cast<::UI::CanvasRenderer*>(graphic->get_canvasRenderer()->m_CachedPtr);
        }

        // Made anew by each SetUp; the images made with MakeImage start out with it.
        Material* m_Base = nullptr;
    };

    // ---- the graphic ------------------------------------------------------------------------

    TEST_F(GraphicTest, MarkingFollowsChangesActivityAndCulling)
    {
        GameObject& canvas = MakeCanvas();
        Image* image = MakeImage("image", &canvas);
        EXPECT_TRUE(image->IsVerticesDirty() && image->IsMaterialDirty()) << "enabling marks everything";
        RunPass();
        ASSERT_FALSE(image->IsVerticesDirty() || image->IsMaterialDirty());

        // The setter compares before it marks, so setting the white that the image starts with
        // leaves it unmarked.
        image->set_color(Color::Make(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_FALSE(image->IsVerticesDirty()) << "the colour it already has";
        image->set_color(Color::Make(1.0f, 1.0f, 1.0f, 0.5f));
        EXPECT_TRUE(image->IsVerticesDirty()) << "only the alpha changed";
        RunPass();

        // The pass takes the culled graphic off the queue without rebuilding it, and the flag
        // stays set.
        image->get_canvasRenderer()->set_cull(true);
        UI::Graphic::CallMarkVerticesDirty(image);
        RunPass();
        EXPECT_TRUE(image->IsVerticesDirty()) << "a culled graphic keeps its flags";
        image->get_canvasRenderer()->set_cull(false);
        // The earlier pass used up the queue entry, so the graphic is marked again to get it back
        // into the queue.
        UI::Graphic::CallMarkVerticesDirty(image);
        RunPass();
        ASSERT_FALSE(image->IsVerticesDirty()) << "rebuilt once queued again";

        image->gameObject()->SetActive(false);
        UI::Graphic::CallMarkVerticesDirty(image);
        UI::Graphic::CallMarkMaterialDirty(image);
        EXPECT_FALSE(image->IsVerticesDirty() || image->IsMaterialDirty()) << "an inactive graphic ignores marking";
        // The call returns true only if it added the element, so true means that the marking above
        // had not queued it.
        EXPECT_TRUE(UI::CanvasRebuildRegistry::TryQueueForGraphicRebuild(UI::Graphic::AsElement(image))) << "and was not queued";
        // The check itself queued the image, so it is taken out again.
        UI::CanvasRebuildRegistry::UnqueueElement(UI::Graphic::AsElement(image));
    }

    TEST_F(GraphicTest, AGraphicWithoutACanvasRendererIsNamedInTheLogAndNotDrawn)
    {
        GameObject& canvas = MakeCanvas();
        // Built by hand because the object must have a rect transform and no canvas renderer. It
        // is placed under the canvas before it is activated.
        GameObject* bare = CreateGameObject("bare", "RectTransform", nullptr);
        static_cast<Transform*>(bare->GetTransformPtr())->SetParent(static_cast<Transform*>(canvas.GetTransformPtr()));
        bare->RefreshActivation();
        Image* image = AddUI<Image>(*bare);
        image->set_material(m_Base);
        // The precondition of the test: converted to bool, the script renderer counts as null.
        ASSERT_FALSE(OrvixEngine::Object::OpImplicit(image->get_canvasRenderer()));
        // The pass that rebuilds it logs the null reference as an exception at each of its two
        // graphic stages and goes on; the next pass has nothing queued. Nothing calls through the
        // missing renderer.
        LogCapture log;
        // One exception for the geometry stage and one for the material stage make two. The
        // failure of the first does not keep the second from running.
        RunPass();
        ASSERT_EQ(log.Count("NullReferenceException"), 2) << log.Problems();
        EXPECT_EQ(log.Types()[0], kLogTypeException);
        RunPass();
        // The total is still two, so the second pass logged nothing: a failed element does not
        // stay in the queue.
        EXPECT_EQ(log.Messages().size(), 2u) << log.Problems();
        // Asking for the depth must also cope without a renderer, and -1 stands for no depth.
        EXPECT_EQ(image->get_depth(), -1);
        // Marked dirty again, it is named again.
        image->MarkAllDirty();
        RunPass();
        // Two from the first pass and two from this one.
        EXPECT_EQ(log.Count("NullReferenceException"), 4) << log.Problems();
    }

    TEST_F(GraphicTest, ADisabledGraphicLeavesTheQueueAndStaysOutOfIt)
    {
        GameObject& canvas = MakeCanvas();
        Image* image = MakeImage("image", &canvas);
        // Gives the renderer a mesh and empties the queue, so the checks below are about the
        // change and the disable alone.
        RunPass();
        // Queued by a change, then disabled: the disable takes it out and queues nothing again, so
        // the next pass neither rebuilds nor draws it.
        image->set_color(OrvixEngine::Color{ 1.0f, 0.0f, 0.0f, 1.0f });
        image->SetEnabled(false);
        UI::CanvasElement* element = UI::Graphic::AsElement(image);
        EXPECT_TRUE(UI::CanvasRebuildRegistry::TryQueueForGraphicRebuild(element)) << "it was no longer queued";
        // Undoes the queueing done by the check above.
        UI::CanvasRebuildRegistry::UnqueueElement(element);
        // The first pass had given the renderer its mesh, so a null here comes from the disable.
        EXPECT_EQ(NativeRenderer(image).GetMeshData(), nullptr) << "its renderer was cleared";
    }

    TEST_F(GraphicTest, TwoGraphicsRebuiltInOnePassKeepTheirOwnMeshes)
    {
        GameObject& canvas = MakeCanvas();
        Image* plain = MakeImage("plain", &canvas);
        Image* sliced = MakeImage("sliced", &canvas);
        // A border of 8 on each side of a 32 by 32 sprite leaves a middle of 16, so slicing gives
        // a grid of three by three quads.
        sliced->set_sprite(MakeSprite(32, 32, Vector4::Make(8.0f, 8.0f, 8.0f, 8.0f)));
        sliced->set_drawMode(UI::ImageDrawMode::Sliced);
        RunPass();
        const SharedMeshData* first = NativeRenderer(plain).GetMeshData();
        const SharedMeshData* second = NativeRenderer(sliced).GetMeshData();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // Both graphics are filled through the same work mesh, so each renderer needs mesh data of
        // its own; if they shared it, the second fill would overwrite the first.
        EXPECT_NE(first, second);
        EXPECT_EQ(first->GetIndexCount(), 6u) << "the first fill, unchanged by the second";
        // Nine quads of two triangles each make 9 x 6 = 54 indexes, against 6 for the plain quad.
        EXPECT_EQ(second->GetIndexCount(), 54u);
        EXPECT_EQ(NativeRenderer(plain).GetMaterialCount(), 1);
    }

    TEST_F(GraphicTest, ReparentingMovesTheRegistrationToTheNewCanvas)
    {
        GameObject& first = MakeCanvas();
        GameObject& second = MakeCanvas();
        Image* image = MakeImage("moved", &first);
        OrvixEngine::Canvas* firstCanvas = image->get_canvas();
        OrvixEngine::Canvas* secondCanvas = ScriptOf<OrvixEngine::Canvas>(second.FindComponentExact(::UI::Canvas::kClassID));
        ASSERT_NE(firstCanvas, secondCanvas);
        // Counts how often the image is listed and does not stop at the first find, so a double
        // registration would show as 2.
        auto listed = [image](OrvixEngine::Canvas* canvas) {
            UI::GraphicCanvasRegistry::GraphicSet* graphics = UI::GraphicCanvasRegistry::GetGraphicsForCanvas(canvas);
            int32_t count = 0;
            for (int32_t i = 0; i < graphics->get_Count(); ++i)
                count += graphics->get_Item(i) == image ? 1 : 0;
            return count;
        };
        ASSERT_EQ(listed(firstCanvas), 1);
        ASSERT_EQ(listed(secondCanvas), 0);

        // The native transform is moved, not the script one, so the graphic has to learn of its
        // new parent through the notice.
        Transform& moved = *static_cast<Transform*>(image->transform()->GetCachedPtr());
        // The transform's own parent notices reach the graphic's script, as in the player.
        auto reparent = [&](GameObject& to) { moved.SetParent(static_cast<Transform*>(to.GetTransformPtr())); };
        reparent(second);
        EXPECT_EQ(image->get_canvas(), secondCanvas);
        EXPECT_EQ(listed(firstCanvas), 0) << "gone from the canvas it left";
        EXPECT_EQ(listed(secondCanvas), 1) << "listed once under the new one";

        // An inactive graphic moved again is listed nowhere until it is enabled.
        image->SetEnabled(false);
        reparent(first);
        // The sum covers both canvases at once: the disable took the image off the second, and the
        // move must not list it under the first.
        EXPECT_EQ(listed(firstCanvas) + listed(secondCanvas), 0);
        image->SetEnabled(true);
        // Enabling looks up the canvas afresh, so the image lands under the parent it was given
        // while disabled.
        EXPECT_EQ(listed(firstCanvas), 1);
        EXPECT_EQ(listed(secondCanvas), 0);
    }

    TEST_F(GraphicTest, MaterialModifiersChainInComponentOrder)
    {
        GameObject& canvas = MakeCanvas();
        Image* image = MakeImage("image", &canvas);
        Material* middle = MakeMaterial(kStencilShader, "middle");
        Material* last = MakeMaterial(kStencilShader, "last");
        // The order in which the two are added is the order of the chain: the base material goes
        // in, middle comes out of the first, and last comes out of the second.
        SwappingModifier* first = AddScriptAs<SwappingModifier>(*static_cast<GameObject*>(image->gameObject()->m_CachedPtr));
        SwappingModifier* second = AddScriptAs<SwappingModifier>(*static_cast<GameObject*>(image->gameObject()->m_CachedPtr));
        first->m_Replacement = middle;
        second->m_Replacement = last;
        // This call runs the chain, so it has to come before the checks of what each modifier was
        // given.
        EXPECT_EQ(image->get_materialForRendering(), last);
        EXPECT_EQ(first->m_Given, m_Base);
        EXPECT_EQ(second->m_Given, middle);
    }

    TEST_F(GraphicTest, HitTestAsksFiltersUpwardsAndSkipsGroupsAboveAnIgnoringOne)
    {
        struct Case
        {
            const char* name;
            bool ignoreParents;
            bool filterAnswer;
            bool hit;
            int32_t filterAsked;
        };
        // The filter and the blocking group both sit on the root, and a second group sits between
        // them and the image. In the first case the filter agrees but the root's group refuses. In
        // the second the middle group takes the root's group out of the question. In the third the
        // root's group is skipped too, yet the filter's refusal still counts.
        const Case cases[] = {
            { "a blocking group above counts", false, true, false, 1 },
            { "a group ignoring its parents skips the blocking group", true, true, true, 1 },
            { "but not the other filters above", true, false, false, 1 },
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            // Each case gets a new canvas, so components do not pile up and the filter's count
            // starts at zero.
            GameObject& root = MakeCanvas();
            // The filter comes before the blocking group on the root, so it is asked first.
            CountingFilter* filter = AddScriptAs<CountingFilter>(root);
            filter->m_Answer = c.filterAnswer;
            auto* top = static_cast<::UI::CanvasGroup*>(AddComponent(root, ::UI::CanvasGroup::kClassID, nullptr, nullptr));
            // The second flag is the one that refuses hits when false; the third makes a group
            // ignore those above it.
            top->SetStoredFlags(true, false, false);
            GameObject& middle = MakeUIObject("group", 100.0f, 100.0f, &root);
            auto* group = static_cast<::UI::CanvasGroup*>(AddComponent(middle, ::UI::CanvasGroup::kClassID, nullptr, nullptr));
            group->SetStoredFlags(true, true, c.ignoreParents);
            Image* image = MakeImage("image", &middle);
            EXPECT_EQ(image->IsRaycastHit(Vector2::Make(0.0f, 0.0f), nullptr), c.hit);
            EXPECT_EQ(filter->m_Asked, c.filterAsked);
        }
    }

    TEST_F(GraphicTest, FadesChangeOnlyTheRendererColour)
    {
        GameObject& canvas = MakeCanvas();
        Image* image = MakeImage("image", &canvas);
        // Clears the flags, without which the later check that a fade leaves the vertices clean
        // would mean nothing.
        RunPass();
        OrvixEngine::CanvasRenderer* renderer = image->get_canvasRenderer();
        // The renderer's colour now differs from the image's own white, so the checks can tell
        // which of the two a fade reads and writes.
        renderer->SetColor(Color::Make(0.2f, 0.4f, 0.6f, 1.0f));
        // The target equals the renderer's present colour, so there is nothing to run even with a
        // duration of one second.
        image->FadeToColor(Color::Make(0.2f, 0.4f, 0.6f, 1.0f), 1.0f, true, true);
        EXPECT_EQ(image->ColorTweens()->GetRunning(), nullptr) << "already there: no tween";
        image->FadeToColor(Color::Make(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, true, false, false);
        EXPECT_EQ(image->ColorTweens()->GetRunning(), nullptr) << "neither colour nor alpha";

        // A duration of zero applies the alpha at once, so the colour can be read without
        // advancing time. Red, green and blue must keep the values set above.
        image->FadeToAlpha(0.25f, 0.0f, true);
        const Color faded = renderer->GetColor();
        EXPECT_FLOAT_EQ(faded.a, 0.25f);
        EXPECT_FLOAT_EQ(faded.r, 0.2f);
        EXPECT_FLOAT_EQ(faded.g, 0.4f);
        EXPECT_FLOAT_EQ(faded.b, 0.6f);
        EXPECT_FALSE(image->IsVerticesDirty()) << "a fade never dirties the graphic";
        // The image's own colour is not touched; the fade lives in the renderer alone.
        EXPECT_EQ(image->get_color().a, 1.0f);
    }

    // ---- stencil copies ---------------------------------------------------------------------

    TEST_F(GraphicTest, AcquireSharesCopiesByTheirSettingsAndReleasesThemByUse)
    {
        // Reference 0, keep, always and all colours would change nothing about the draw, so the
        // material itself comes back and no entry is made.
        EXPECT_EQ(StencilMaterialCache::Acquire(m_Base, 0, UI::kStencilKeep, UI::kCompareAlways, UI::kColorWriteAll), m_Base);
        EXPECT_EQ(StencilMaterialCache::Acquire(nullptr, 1, UI::kStencilKeep, UI::kCompareAlways, UI::kColorWriteAll), nullptr);
        Material* invisible = StencilMaterialCache::Acquire(m_Base, 0, UI::kStencilKeep, UI::kCompareAlways, UI::kColorWriteNone);
        EXPECT_NE(invisible, m_Base) << "no stencil but no colour still needs a copy";
        EXPECT_EQ(Value(invisible, "_ColorWriteMask"), 0.0f);

        // The last two arguments are the read and write masks. They are part of what identifies a
        // copy: the same values share one, while a read mask of 1 gives another.
        Material* copy = StencilMaterialCache::Acquire(m_Base, 3, UI::kStencilKeep, UI::kCompareEqual, UI::kColorWriteAll, 3, 0);
        EXPECT_EQ(StencilMaterialCache::Acquire(m_Base, 3, UI::kStencilKeep, UI::kCompareEqual, UI::kColorWriteAll, 3, 0), copy);
        EXPECT_NE(StencilMaterialCache::Acquire(m_Base, 3, UI::kStencilKeep, UI::kCompareEqual, UI::kColorWriteAll, 1, 0), copy);
        // Taken with two holders on the copy, one for each of the two equal calls.
        const int32_t entries = StencilMaterialCache::get_Count();
        StencilMaterialCache::Release(copy);
        EXPECT_EQ(StencilMaterialCache::get_Count(), entries) << "one holder left";
        // Takes the copy again, back to two holders, so the next two releases are what ends it.
        EXPECT_EQ(StencilMaterialCache::Acquire(m_Base, 3, UI::kStencilKeep, UI::kCompareEqual, UI::kColorWriteAll, 3, 0), copy);
        StencilMaterialCache::Release(copy);
        StencilMaterialCache::Release(copy);
        EXPECT_EQ(StencilMaterialCache::get_Count(), entries - 1) << "gone with its last holder";
        // The base material was handed out above without an entry, so releasing it must leave the
        // count alone.
        StencilMaterialCache::Release(m_Base);
        EXPECT_EQ(StencilMaterialCache::get_Count(), entries - 1) << "not a copy: ignored";
        // The old pointer is only compared here; its entry is gone, so the same settings have to
        // build another copy.
        EXPECT_NE(StencilMaterialCache::Acquire(m_Base, 3, UI::kStencilKeep, UI::kCompareEqual, UI::kColorWriteAll, 3, 0), copy) << "a new copy";

        Material* plain = MakeMaterial(kPlainShader, "plain panel");
        // Started after the material is made, so it holds only what the call below logs.
        LogCapture log;
        // A shader that cannot do stencil work gets its material back unchanged, so the graphic
        // still draws, only unmasked.
        EXPECT_EQ(StencilMaterialCache::Acquire(plain, 1, UI::kStencilReplace, UI::kCompareAlways, UI::kColorWriteAll), plain);
        EXPECT_TRUE(log.Contains("\"plain panel\" cannot be masked")) << "the warning names the material";
        EXPECT_TRUE(log.Contains("_MaskOp")) << "and the first property missing";
    }

    TEST_F(GraphicTest, NestedMasksWriteOneBitEachAndTheirChildrenTestThemAll)
    {
        GameObject& root = MakeCanvas();
        Image* outer = MakeImage("outer", &root);
        UI::Mask* outerMask = AddUI<UI::Mask>(*static_cast<GameObject*>(outer->gameObject()->m_CachedPtr));
        Image* inner = MakeImage("inner", static_cast<GameObject*>(outer->gameObject()->m_CachedPtr));
        UI::Mask* innerMask = AddUI<UI::Mask>(*static_cast<GameObject*>(inner->gameObject()->m_CachedPtr));
        // The child has no mask of its own, so its material only tests the stencil and writes
        // nothing to it.
        Image* child = MakeImage("child", static_cast<GameObject*>(inner->gameObject()->m_CachedPtr));

        // The settings are held as floats because the material's properties are read back as
        // floats.
        struct Expected
        {
            const char* name;
            Material* material;
            float ref, op, compare, read, write, color;
        };
        Material* outerDraw = outer->get_materialForRendering();
        Material* innerDraw = inner->get_materialForRendering();
        Material* childDraw = child->get_materialForRendering();
        // Each mask owns the bit 1 << depth. At depth 1 that is 2, so the mask tests the outer bit
        // (read 1) and writes 1 | 2 = 3. Its unmask writes 1 through the write mask 3, which
        // clears bit 2 and keeps the outer one. The child needs both bits, so it compares 3 under
        // read mask 3 with a write mask of 0. The unmask materials write no colour.
        const Expected expected[] = {
            { "depth-0 mask", outerDraw, 1, UI::kStencilReplace, UI::kCompareAlways, 255, 255, 15 },
            { "depth-0 unmask", outerMask->UnmaskMaterial(), 1, UI::kStencilZero, UI::kCompareAlways, 255, 255, 0 },
            { "depth-1 mask", innerDraw, 3, UI::kStencilReplace, UI::kCompareEqual, 1, 3, 15 },
            { "depth-1 unmask", innerMask->UnmaskMaterial(), 1, UI::kStencilReplace, UI::kCompareEqual, 1, 3, 0 },
            { "child of two masks", childDraw, 3, UI::kStencilKeep, UI::kCompareEqual, 3, 0, 15 },
        };
        for (const Expected& e : expected)
        {
            SCOPED_TRACE(e.name);
            ASSERT_NE(e.material, nullptr);
            // Getting the base material back would mean that no stencil copy was made.
            ASSERT_NE(e.material, m_Base);
            EXPECT_EQ(Value(e.material, "_MaskRef"), e.ref);
            EXPECT_EQ(Value(e.material, "_MaskOp"), e.op);
            EXPECT_EQ(Value(e.material, "_MaskCompare"), e.compare);
            EXPECT_EQ(Value(e.material, "_MaskReadBits"), e.read);
            EXPECT_EQ(Value(e.material, "_MaskWriteBits"), e.write);
            EXPECT_EQ(Value(e.material, "_ColorWriteMask"), e.color);
        }
        // Masks clip by alpha so that transparent texels do not write the stencil; the child
        // writes none, so it leaves clipping off.
        EXPECT_EQ(Value(childDraw, "_AlphaClipOn"), 0.0f);
        EXPECT_EQ(Value(outerDraw, "_AlphaClipOn"), 1.0f);
        // No rebuild pass has run in this test, so the pop instruction does not depend on one.
        EXPECT_TRUE(NativeRenderer(inner).GetHasPopInstruction());

        outerMask->set_showGraphic(false);
        // The same mask had a colour mask of 15 in the table above.
        EXPECT_EQ(Value(outer->get_materialForRendering(), "_ColorWriteMask"), 0.0f) << "a hidden mask graphic only writes the stencil";

        // The child still sits under both masks; its own setting alone takes it out of masking.
        child->set_maskingEnabled(false);
        EXPECT_EQ(child->get_materialForRendering(), m_Base) << "masking off keeps the base material";
    }

    TEST_F(GraphicTest, ANinthNestedMaskDrawsUnmaskedWithAnError)
    {
        GameObject* level = &MakeCanvas();
        Image* image = nullptr;
        // Each mask goes under the one before, giving depths 0 to 8. The stencil has eight bits,
        // enough for depths 0 to 7; depth 8 would need 1 << 8 = 256, which does not fit.
        for (int32_t depth = 0; depth < 9; ++depth)
        {
            image = MakeImage("mask", level);
            level = static_cast<GameObject*>(image->gameObject()->m_CachedPtr);
            AddUI<UI::Mask>(*level);
        }
        // Capturing starts once the masks are built, so the error looked for comes from asking for
        // the material.
        LogCapture log;
        // After the loop the image is the innermost one, at depth 8.
        EXPECT_EQ(image->get_materialForRendering(), m_Base);
        EXPECT_TRUE(log.Contains("nested more than eight deep"));
    }

    TEST_F(GraphicTest, AMaskWhoseRendererIsGoneStillTurnsOnAndOff)
    {
        Image* image = MakeImage("mask", &MakeCanvas());
        GameObject* object = static_cast<GameObject*>(image->gameObject()->m_CachedPtr);
        UI::Mask* mask = AddUI<UI::Mask>(*object);
        // The renderer is destroyed while the mask is on, so turning it off has to cope with a
        // renderer that is no longer there, and so does turning it on again.
        DestroySingleObject(object->QueryComponent<::UI::CanvasRenderer>());
        mask->SetEnabled(false);
        EXPECT_FALSE(mask->GetIsActiveAndEnabled());
        mask->SetEnabled(true);
        EXPECT_TRUE(mask->GetIsActiveAndEnabled());
        // Turning the mask on again does not bring a renderer back.
        EXPECT_EQ(image->get_canvasRenderer(), nullptr);
    }

    // ---- rect clipping ----------------------------------------------------------------------

    TEST_F(GraphicTest, RectMaskCullsWhatLiesOutsideAndRecullsWhenItsRectChanges)
    {
        GameObject& root = MakeCanvas();
        // 100 wide and centred, so the clip rectangle runs from -50 to 50 in x.
        GameObject& maskObject = MakeUIObject("clip", 100.0f, 100.0f, &root);
        UI::RectMask2D* mask = AddUI<UI::RectMask2D>(maskObject);
        struct Child
        {
            const char* name;
            float x;
            bool culled;
        };
        // 20-unit squares centred at x: across the right edge, outside it, touching it.
        const Child children[] = { { "across", 50.0f, false }, { "outside", 200.0f, true }, { "touching", 60.0f, true }, { "inside", 30.0f, false } };
        std::vector<Image*> images;
        for (const Child& c : children)
        {
            Image* image = MakeImage(c.name, &maskObject, 20.0f, 20.0f);
            image->get_rectTransform()->SetAnchoredPosition(Vector2::Make(c.x, 0.0f));
            images.push_back(image);
        }
        // The images found their mask on being enabled under it, without a call from the test.
        ASSERT_EQ(mask->ClipTargets()->get_Count(), 4);
        mask->ApplyClipping();
        for (size_t i = 0; i < images.size(); ++i)
        {
            SCOPED_TRACE(children[i].name);
            EXPECT_EQ(images[i]->get_canvasRenderer()->get_cull(), children[i].culled);
        }

        // The renderers settle, then the mask alone shrinks: the unmoved child now lies outside.
        for (Image* image : images)
            NativeRenderer(image).SyncDirtyState();
        // The rectangle now runs from -20 to 20. The child at 30 covers 20 to 40, so it only
        // touches the edge and has to be culled.
        RectOf(maskObject)->SetSizeDelta(Vector2::Make(40.0f, 100.0f));
        // Guards the meaning of the next check: if the child counted as moved, culling it afresh
        // would say nothing about the mask's own change.
        ASSERT_FALSE(images[3]->get_canvasRenderer()->get_hasMoved()) << "the child itself did not move";
        mask->ApplyClipping();
        EXPECT_TRUE(images[3]->get_canvasRenderer()->get_cull()) << "culled afresh by the new rectangle";
        EXPECT_TRUE(images[0]->get_canvasRenderer()->get_cull());

        // Turning the mask off must clear the images' link to it, or they would go on following a
        // mask that no longer clips.
        mask->SetEnabled(false);
        EXPECT_EQ(images[3]->ParentRectMask(), nullptr) << "a disabled mask lets its graphics go";
    }

    // ---- mesh effects -----------------------------------------------------------------------

    TEST_F(GraphicTest, EffectsCopyShiftAndRecolourTheVertices)
    {
        GameObject& canvas = MakeCanvas();
        Image* image = MakeImage("image", &canvas);
        GameObject& object = *static_cast<GameObject*>(image->gameObject()->m_CachedPtr);
        // The one builder is shared by all graphics, so it is refilled before each effect is
        // tried.
        UI::VertexHelper* builder = UI::Graphic::get_sharedVertexHelper();
        // Refills the builder with the image's plain quad at the given alpha. The effects are
        // called by hand afterwards, so each sees a fresh mesh of four vertices. Alpha is given as
        // a byte so that the results can be compared exactly.
        auto quad = [&](uint8_t alpha) {
            image->set_color(Color::Make(1.0f, 1.0f, 1.0f, alpha / 255.0f));
            UI::Graphic::CallPopulateMesh(image, builder);
        };

        UI::Shadow* shadow = AddUI<UI::Shadow>(object);
        // The x is past the limit and is held at 600; the y is within it and stays as given.
        shadow->set_shadowOffset(Vector2::Make(1000.0f, -5.0f));
        EXPECT_EQ(shadow->get_shadowOffset().x, 600.0f);
        EXPECT_EQ(shadow->get_shadowOffset().y, -5.0f);
        shadow->set_shadowColor(Color::Make(0.0f, 0.0f, 0.0f, 128.0f / 255.0f));
        quad(100);
        shadow->ModifyMesh(builder);
        std::vector<UIVertex> v = Vertices(builder);
        // The quad becomes a stream of two triangles, six vertices, and the shadow doubles that to
        // 12. The copies come first so that they are drawn beneath the sources.
        ASSERT_EQ(v.size(), 12u) << "six stream vertices, copied";
        EXPECT_EQ(v[0].position.x, -50.0f + 600.0f) << "the copies first";
        // 128 x 100 / 255 is 50.2, cut to 50.
        EXPECT_EQ(v[0].color.a, 50) << "128 x 100 / 255";
        EXPECT_EQ(v[6].position.x, -50.0f) << "the sources last";
        EXPECT_EQ(v[6].color.a, 100);
        shadow->set_multiplyGraphicAlpha(false);
        quad(100);
        shadow->ModifyMesh(builder);
        // With the multiplication off, the graphic's alpha of 100 plays no part and the shadow
        // keeps its own 128.
        EXPECT_EQ(Vertices(builder)[0].color.a, 128);
        shadow->SetEnabled(false);

        UI::Outline* outline = AddUI<UI::Outline>(object);
        quad(255);
        outline->ModifyMesh(builder);
        v = Vertices(builder);
        // Four shifted copies and the source make 5 x 6 = 30, with a new copy starting at every
        // sixth vertex.
        ASSERT_EQ(v.size(), 30u);
        // The quad's first corner is (-50, -50). Adding the offset (1, -1) gives (-49, -51); the
        // later copies flip the sign of y, of x, and of both.
        EXPECT_EQ(v[0].position.x, -49.0f);
        EXPECT_EQ(v[0].position.y, -51.0f) << "+x, +y with the default offset (1, -1)";
        EXPECT_EQ(v[6].position.y, -49.0f) << "+x, -y";
        EXPECT_EQ(v[12].position.x, -51.0f) << "-x, +y";
        EXPECT_EQ(v[24].position.x, -50.0f) << "the sources last";
        outline->SetEnabled(false);
        quad(255);
        outline->ModifyMesh(builder);
        // Four and not six: the vertices were not even turned into a triangle stream.
        EXPECT_EQ(builder->VertexCount(), 4) << "a disabled outline leaves the mesh alone";

        UI::PositionAsUV1* uv1 = AddUI<UI::PositionAsUV1>(object);
        // Turned off on purpose, to show that this effect does not look at its enabled state when
        // called, unlike the outline above.
        uv1->SetEnabled(false);
        quad(255);
        uv1->ModifyMesh(builder);
        v = Vertices(builder);
        // Vertex 2 is the corner opposite the first, at (50, 50), and its second texture
        // coordinate takes that position.
        EXPECT_EQ(v[2].uv1.x, 50.0f) << "written although disabled";
        EXPECT_EQ(v[2].uv1.y, 50.0f);
    }
}
