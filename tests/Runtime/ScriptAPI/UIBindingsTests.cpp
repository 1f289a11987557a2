// The UI's script calls from script code: the registered names, what the canvas, canvas group and
// canvas renderer calls reach, the vertex stream conversions and their refusals, the rect-transform
// utilities' ray, plane and flip arithmetic, and the will-render slot.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/GameObject/MessageHandler.h"
#include "Runtime/Core/Transform/RectTransform.h"
#include "Runtime/Player/ScriptCalls/RegisterScriptAPIInternalCalls.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/InternalCallTables.h"
#include "tests/Runtime/ScriptAPI/GraphicsScriptWorld.h"
#include "tests/Support/LogCapture.h"

// This file's own namespace keeps the names it brings in below to this file where it shares a batch.
namespace UIBindingsTest
{
    namespace UIScript = OrvixEngine;
    template<class T>
    using ScriptList = System::Collections::Generic::List<T>;

    // SetUp installs this as the lookup from native class id to script class. An id without a case
    // gets nullptr, so a test that wants a script object for another native class has to add its
    // case here.
    ScriptingClassPtr UIScriptClassFor(int32_t classID)
    {
        switch (classID)
        {
            case ::GameObject::kClassID: return UIScript::GameObject::Class();
            case ::Transform::kClassID: return UIScript::Transform::Class();
            case UI::RectTransform::kClassID: return UIScript::RectTransform::Class();
            case ::Camera::kClassID: return UIScript::Camera::Class();
            case Orvix::Material::kClassID: return UIScript::Material::Class();
            case UI::Canvas::kClassID: return UIScript::Canvas::Class();
            case UI::CanvasGroup::kClassID: return UIScript::CanvasGroup::Class();
            case UI::CanvasRenderer::kClassID: return UIScript::CanvasRenderer::Class();
            default: return nullptr;
        }
    }

    // Gives an empty string when nothing was raised, so a comparison with the expected exception
    // name fails with a readable message and doesn't follow a null pointer.
    std::string RaisedName(TarmicObject* raised)
    {
        return raised != nullptr ? std::string(raised->m_Class->m_Name) : std::string();
    }

    // Tests build native objects with RectObject, Add and MakeCanvas, take the script object with
    // ScriptOf, call through it and check the native side, or the other way round. The class
    // lookup is set for the length of one test, and the root objects are destroyed before it is
    // cleared.
    class UIScriptTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The flag is a function static, so the class and message tables are set up once per
            // process, by whichever test runs first. The lookup below is set for each test because
            // TearDown clears it.
            static bool s_Initialized = false;
            if (!s_Initialized)
            {
                s_Initialized = true;
                UI::CanvasRenderer::InitializeClass();
                UI::Canvas::InitializeClass();
                UI::CanvasGroup::InitializeClass();
                SetupMessageHandlerTables();
            }
            SetScriptClassForClassIDLookup(&UIScriptClassFor);
        }
        void TearDown() override
        {
            // Objects go in reverse order of creation. The condition compares before it
            // decrements, so three objects are visited as 2, 1, 0, and an empty vector ends the
            // loop at once although size_t can't go below zero.
            for (size_t i = m_Objects.size(); i-- > 0;)
                DestroyObjectImmediately(m_Objects[i]);
            SetScriptClassForClassIDLookup(nullptr);
        }

        // A child is destroyed along with its parent, so just the objects without a parent are
        // recorded in m_Objects. Recording a child as well would have TearDown destroy it a second
        // time.
        GameObject& RectObject(const char* name, GameObject* parent = nullptr)
        {
            GameObject* gameObject = CreateGameObject(name, "RectTransform", nullptr);
            if (parent != nullptr)
            {
                static_cast<Transform*>(gameObject->GetTransformPtr())->SetParent(static_cast<Transform*>(parent->GetTransformPtr()));
                // Whether an object is active in the scene also depends on its parents, so the
                // state is worked out again once the new parent is in place.
                gameObject->RefreshActivation();
            }
            else
                m_Objects.push_back(gameObject);
            return *gameObject;
        }

        // The class id comes from T itself, so the component that is created and the type it is
        // cast to can't disagree.
        template<class T>
        T& Add(GameObject& gameObject)
        {
            return *static_cast<T*>(AddComponent(gameObject, T::kClassID, nullptr, nullptr));
        }

        // The object is switched off while the canvas is added and its mode is set, and switched
        // on last. Activation therefore sees the requested mode and not the default one.
        UI::Canvas& MakeCanvas(const char* name, UI::RenderMode mode, GameObject* parent = nullptr)
        {
            GameObject& gameObject = RectObject(name, parent);
            gameObject.SetActive(false);
            UI::Canvas& canvas = Add<UI::Canvas>(gameObject);
            canvas.SetRenderMode(mode);
            gameObject.SetActive(true);
            return canvas;
        }

        UIScript::RectTransform* ScriptRect(GameObject& gameObject) { return ScriptOf<UIScript::RectTransform>(gameObject.GetTransformPtr()); }

        GraphicsScriptWorld m_World;
        std::vector<GameObject*> m_Objects;
    };

    TEST(UIScriptCalls, TheFortyFiveCallsAreRegisteredUnderTheirNames)
    {
        const char* const kNames[] = { "Canvas::get_renderMode", "Canvas::get_isRootCanvas", "Canvas::get_worldCamera",
            "Canvas::INTERNAL_get_pixelRect", "Canvas::get_scaleFactor", "Canvas::set_scaleFactor", "Canvas::get_referencePixelsPerUnit",
            "Canvas::set_referencePixelsPerUnit", "Canvas::get_pixelPerfect", "Canvas::get_renderOrder", "Canvas::get_overrideSorting",
            "Canvas::set_overrideSorting", "Canvas::get_sortingOrder", "Canvas::set_sortingOrder", "Canvas::get_sortingLayerID",
            "Canvas::set_sortingLayerID", "Canvas::GetDefaultCanvasMaterial", "CanvasGroup::get_alpha", "CanvasGroup::set_alpha",
            "CanvasGroup::get_interactable", "CanvasGroup::get_blocksRaycasts", "CanvasGroup::get_ignoreParentGroups",
            "CanvasRenderer::INTERNAL_CALL_SetColor", "CanvasRenderer::GetColor", "CanvasRenderer::INTERNAL_CALL_EnableRectClipping",
            "CanvasRenderer::DisableRectClipping", "CanvasRenderer::set_hasPopInstruction", "CanvasRenderer::get_materialCount",
            "CanvasRenderer::set_materialCount", "CanvasRenderer::SetMaterial", "CanvasRenderer::set_popMaterialCount",
            "CanvasRenderer::SetPopMaterial", "CanvasRenderer::SetTexture", "CanvasRenderer::SetMesh", "CanvasRenderer::Clear",
            "CanvasRenderer::SplitUIVertexStreamsInternal", "CanvasRenderer::SplitIndiciesStreamsInternal",
            "CanvasRenderer::CreateUIVertexStreamInternal", "CanvasRenderer::get_cull", "CanvasRenderer::set_cull",
            "CanvasRenderer::get_absoluteDepth", "CanvasRenderer::get_hasMoved", "RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",
            "RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint", "RectTransformUtility::PixelAdjustRect" };
        // The registered names are gathered in a set first, so each expected name is a single
        // lookup. The table above leaves out the "OrvixEngine." prefix, which is added at the
        // lookup.
        std::set<std::string> registered;
        for (size_t i = 0; i < GetScriptAPIInternalCallCount(); ++i)
            registered.insert(GetScriptAPIInternalCallName(i));
        for (const char* name : kNames)
            EXPECT_EQ(registered.count(std::string("OrvixEngine.") + name), 1u) << name;
        // Ties the length of the table to the number in the test's name. A call added to or
        // removed from the table needs this number changed too.
        EXPECT_EQ(std::size(kNames), 45u);
    }

    TEST_F(UIScriptTest, ANestedCanvasReadsAndWritesItsRootsScaleAndSorting)
    {
        UI::Canvas& root = MakeCanvas("root", UI::kScreenSpaceOverlay);
        // The nested canvas asks for world space, while its root is an overlay. The render mode
        // read further down is the root's, which shows that the nested canvas's own setting is
        // passed over.
        UI::Canvas& nested = MakeCanvas("nested", UI::kWorldSpace, &root.GetGameObject());
        root.SetSortingOrder(7);
        UIScript::Canvas* script = ScriptOf<UIScript::Canvas>(&nested);
        // The write goes through the nested canvas and is looked for on the root, then read back
        // through the nested one, so both directions have to be redirected.
        script->set_scaleFactor(2.0f);
        EXPECT_EQ(root.GetScaleFactor(), 2.0f);
        EXPECT_EQ(script->get_scaleFactor(), 2.0f);
        EXPECT_EQ(script->get_sortingOrder(), 7);
        EXPECT_FALSE(script->get_isRootCanvas());
        EXPECT_EQ(script->get_renderMode(), UIScript::RenderMode::ScreenSpaceOverlay);
        EXPECT_EQ(script->get_worldCamera(), nullptr);
        EXPECT_NE(UIScript::Canvas::GetDefaultCanvasMaterial(), nullptr);
        // Asking twice has to give the same script object, so the default material is shared and
        // not made anew by each call.
        EXPECT_EQ(UIScript::Canvas::GetDefaultCanvasMaterial(), UIScript::Canvas::GetDefaultCanvasMaterial());

        // A destroyed canvas raises a null reference with an empty message.
        DestroyObjectImmediately(&nested);
        // The script object outlives the native canvas, so the pointer is still good to call
        // through, and the call itself has to notice that its native side is gone. CatchAtBoundary
        // turns the exception into a returned object, or null if there was none.
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] { script->get_scaleFactor(); });
        EXPECT_EQ(RaisedName(raised), "NullReferenceException");
        EXPECT_EQ(ScriptExceptionMessage(raised), "");
    }

    TEST_F(UIScriptTest, CanvasGroupAlphaClampsAndTheGroupFiltersByItsBlocksRaycastsFlag)
    {
        GameObject& holder = RectObject("group");
        UI::CanvasGroup& native = Add<UI::CanvasGroup>(holder);
        UIScript::CanvasGroup* group = ScriptOf<UIScript::CanvasGroup>(&native);
        // Alpha is clamped when out of range, not refused: -0.5 is stored as 0.
        group->set_alpha(-0.5f);
        EXPECT_EQ(group->get_alpha(), 0.0f);
        EXPECT_TRUE(group->get_interactable());
        EXPECT_FALSE(group->get_ignoreParentGroups());
        // The method is looked up on RaycastFilter by name and argument count, and CallVirtual
        // then runs it on the group. This is the path of a caller that knows the filter type
        // alone.
        const TarmicMethod* isValid = Tarmic::ClassFindMethodInHierarchy(UIScript::RaycastFilter::Class(), "IsLocationValid", 2);
        ASSERT_NE(isValid, nullptr);
        // A point a million units out is still accepted, so the location plays no part in the
        // answer. The extra parentheses keep the commas of the template arguments from splitting
        // the macro's argument.
        EXPECT_TRUE((Tarmic::CallVirtual<bool, UIScript::Vector2, UIScript::Camera*>(group, isValid, UIScript::Vector2::Make(1e6f, -1e6f), nullptr)));
        native.SetStoredFlags(true, false, false);
        // The stored flags alone turn the answer to false. The point is now (0, 0), which is no
        // farther out than the one accepted before.
        EXPECT_FALSE((Tarmic::CallVirtual<bool, UIScript::Vector2, UIScript::Camera*>(group, isValid, UIScript::Vector2::Make(0, 0), nullptr)));
    }

    TEST_F(UIScriptTest, RendererMaterialsCountsAndDepth)
    {
        GameObject& holder = RectObject("element");
        UI::CanvasRenderer& native = Add<UI::CanvasRenderer>(holder);
        UIScript::CanvasRenderer* renderer = ScriptOf<UIScript::CanvasRenderer>(&native);
        EXPECT_EQ(renderer->get_absoluteDepth(), -1) << "never attached";
        Orvix::Material* a = Orvix::Material::CreateMaterial(nullptr, 0);
        UIScript::Material* material = ScriptOf<UIScript::Material>(a);

        // The material-and-texture setter raises a count of 0 to 1 and keeps a larger one.
        renderer->SetMaterial(material, static_cast<UIScript::Texture*>(nullptr));
        EXPECT_EQ(native.GetMaterialCount(), 1);
        renderer->set_materialCount(3);
        renderer->SetMaterial(material, static_cast<UIScript::Texture*>(nullptr));
        EXPECT_EQ(renderer->get_materialCount(), 3);

        {
            LogCapture log;
            // The integer argument picks the overload that takes an index. It reports a bad index
            // with one log message and returns, whereas the count setters below raise an
            // exception.
            renderer->SetMaterial(material, -1);
            EXPECT_EQ(log.Count("Failed setting material. Index is out of bounds."), 1);
        }
        // Both setters have the same signature, so one loop body checks them through a pointer to
        // member.
        for (auto set : { &UIScript::CanvasRenderer::set_materialCount, &UIScript::CanvasRenderer::set_popMaterialCount })
        {
            TarmicObject* raised = Tarmic::CatchAtBoundary([&] { (renderer->*set)(-2); });
            EXPECT_EQ(RaisedName(raised), "ArgumentException");
        }
        EXPECT_EQ(native.GetMaterialCount(), 3) << "a refused count changes nothing";

        renderer->SetColor(UIScript::Color::Make(0.25f, 0.5f, 1.0f, 0.75f));
        // The four channels differ, so a swapped pair would show. Each value is a sum of powers of
        // two and is held exactly in a float, which lets the comparison be exact.
        EXPECT_EQ(native.GetColor(), ColorRGBAf(0.25f, 0.5f, 1.0f, 0.75f));
        EXPECT_EQ(renderer->GetColor().g, 0.5f);
        // The material was created directly and is not in m_Objects, so TearDown would not destroy
        // it.
        DestroySingleObject(a);
    }

    // Each vertex carries its own index in position.x and uv0.x, so an entry in any of those
    // streams tells which vertex it came from. The other attributes are those of get_simpleVert.
    ScriptList<UIScript::UIVertex>* Vertices(int32_t count)
    {
        ScriptList<UIScript::UIVertex>* list = ScriptList<UIScript::UIVertex>::New();
        for (int32_t i = 0; i < count; ++i)
        {
            UIScript::UIVertex v = UIScript::UIVertex::get_simpleVert();
            v.position = UIScript::Vector3::Make(float(i), 0.0f, 0.0f);
            v.uv0 = UIScript::Vector2::Make(float(i), 1.0f);
            list->Add(v);
        }
        return list;
    }

    // Makes a list of value-initialised elements. It gives the split below target lists that
    // already hold something, so a conversion that appended to them would end with the wrong
    // count.
    template<class T>
    ScriptList<T>* Filled(int32_t count)
    {
        ScriptList<T>* list = ScriptList<T>::New();
        for (int32_t i = 0; i < count; ++i)
            list->Add(T{});
        return list;
    }

    TEST_F(UIScriptTest, SplittingAndCreatingStreamsWriteExactlyTheCountsAndRefuseBadLists)
    {
        // The target lists start with ten entries and the source has six vertices. Ending at
        // exactly 6 means the old entries were overwritten and the size cut down, not that six
        // were added to make 16.
        ScriptList<UIScript::Vector3>* positions = Filled<UIScript::Vector3>(10);
        ScriptList<UIScript::Color32>* colors = Filled<UIScript::Color32>(10);
        ScriptList<UIScript::Vector2>* uv0 = Filled<UIScript::Vector2>(10);
        ScriptList<UIScript::Vector2>* uv1 = Filled<UIScript::Vector2>(10);
        ScriptList<UIScript::Vector3>* normals = Filled<UIScript::Vector3>(10);
        ScriptList<UIScript::Vector4>* tangents = Filled<UIScript::Vector4>(10);
        ScriptList<int32_t>* indices = Filled<int32_t>(10);
        // The list's change counter is kept so the test can tell how often the list was modified,
        // and later whether it was touched at all.
        const int32_t version = positions->_version;
        UIScript::CanvasRenderer::SplitUIVertexStreams(Vertices(6), positions, colors, uv0, uv1, normals, tangents, indices);
        for (int32_t count : { positions->_size, colors->_size, uv0->_size, uv1->_size, normals->_size, tangents->_size, indices->_size })
            EXPECT_EQ(count, 6);
        // The whole stream counts as one change. Adding element by element would have raised the
        // counter six times.
        EXPECT_EQ(positions->_version, version + 1);
        EXPECT_EQ(positions->_items->Data()[5].x, 5.0f);
        // Splitting writes the plain sequence 0 to 5 as indices, one for each vertex.
        EXPECT_EQ(indices->_items->Data()[4], 4);
        EXPECT_EQ(normals->_items->Data()[0].z, -1.0f);

        // Creating takes each attribute at every index, in index order.
        indices->set_Item(0, 5);
        ScriptList<UIScript::UIVertex>* out = ScriptList<UIScript::UIVertex>::New();
        UIScript::CanvasRenderer::CreateUIVertexStream(out, positions, colors, uv0, uv1, normals, tangents, indices);
        ASSERT_EQ(out->_size, 6);
        // The indices are now 5, 1, 2, 3, 4, 5. Output 0 therefore comes from entry 5 and has
        // uv0.x = 5, while output 1 still comes from entry 1.
        EXPECT_EQ(out->_items->Data()[0].uv0.x, 5.0f);
        EXPECT_EQ(out->_items->Data()[1].position.x, 1.0f);

        // An index past an attribute list, or a list of the wrong element type, writes nothing.
        indices->set_Item(1, 6);
        const int32_t outVersion = out->_version;
        TarmicObject* raised = Tarmic::CatchAtBoundary([&] {
            UIScript::CanvasRenderer::CreateUIVertexStream(out, positions, colors, uv0, uv1, normals, tangents, indices);
        });
        EXPECT_EQ(RaisedName(raised), "IndexOutOfRangeException");
        // Index 0 is still valid and index 1 is the bad one, since 6 is the first position past
        // six entries. A conversion that checked as it wrote would have changed the list before
        // raising, so the indices must be checked before the first write.
        EXPECT_EQ(out->_version, outVersion);
        raised = Tarmic::CatchAtBoundary([&] {
            // SplitUIVertexStreams takes an integer list in this place, so the internal call is
            // used directly to bring a Vector3 list as far as the element type check.
            UIScript::CallInternal<UIScript::InternalCalls::CanvasRenderer_SplitIndiciesStreamsInternal>(Vertices(3), positions);
        });
        EXPECT_EQ(RaisedName(raised), "ArgumentException");
        EXPECT_EQ(positions->_size, 6) << "a list of another element type is left alone";
    }

    TEST_F(UIScriptTest, RaysPointsAndFlips)
    {
        GameObject& holder = RectObject("rect");
        UIScript::RectTransform* rect = ScriptRect(holder);
        UIScript::Vector2 local = UIScript::Vector2::Make(9, 9);
        // Without a camera the ray starts at the screen point and runs along z. The rectangle lies
        // unturned at the origin, so (30, 40) comes back unchanged as the local point.
        EXPECT_TRUE(UIScript::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, UIScript::Vector2::Make(30, 40), nullptr, local));
        EXPECT_FLOAT_EQ(local.x, 30.0f);
        EXPECT_FLOAT_EQ(local.y, 40.0f);
        // Turned a third of the way about (1, 1, 1) the rectangle faces along x, edge-on to the ray.
        static_cast<Transform*>(holder.GetTransformPtr())->SetRotation(Quaternionf(0.5f, 0.5f, 0.5f, 0.5f));
        // The quaternion has w = 0.5, a turn of 2 * acos(0.5) = 120 degrees, which carries the z
        // axis onto x. The plane's normal is then at right angles to the ray and there is no
        // single point to hit. The call returns false and also sets the output to zero, so the
        // earlier (30, 40) doesn't linger.
        EXPECT_FALSE(UIScript::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, UIScript::Vector2::Make(30, 40), nullptr, local));
        EXPECT_EQ(local.x, 0.0f);
        EXPECT_EQ(local.y, 0.0f);
        // Without a camera the world x and y are taken as screen coordinates and z is dropped.
        EXPECT_EQ(UIScript::RectTransformUtility::WorldToScreenPoint(nullptr, UIScript::Vector3::Make(3, 4, 5)).y, 4.0f);

        // Despite its name, IsRectTransform returns the pointer to the rect transform, which is
        // dereferenced here.
        UI::RectTransform& native = *IsRectTransform(holder.GetTransformPtr());
        GameObject& child = RectObject("child", &holder);
        UI::RectTransform& nativeChild = *IsRectTransform(child.GetTransformPtr());
        // Parent and child start from the same values, so later differences come from the flips
        // alone. Each value differs between x and y, so mirroring one axis and swapping both can
        // be told apart.
        auto setUp = [](UI::RectTransform& r) {
            r.SetPivot(Vector2f(0.2f, 0.7f));
            r.SetAnchorMin(Vector2f(0.1f, 0.3f));
            r.SetAnchorMax(Vector2f(0.4f, 0.9f));
            r.SetAnchoredPosition(Vector2f(5, 6));
            r.SetSizeDelta(Vector2f(20, 30));
        };
        setUp(native);
        setUp(nativeChild);
        // The third argument keeps the anchored position and the fourth carries the flip to the
        // children. The pivot goes from 0.2 to 1 - 0.2 = 0.8, and the child is not touched yet.
        UIScript::RectTransformUtility::FlipLayoutOnAxis(rect, 0, true, false);
        EXPECT_FLOAT_EQ(native.GetPivot().x, 0.8f);
        EXPECT_EQ(native.GetAnchoredPosition().x, 5.0f) << "keep positioning";
        // This flip is recursive and doesn't keep the position. The pivot returns to 1 - 0.8 = 0.2
        // and x goes from 5 to -5.
        UIScript::RectTransformUtility::FlipLayoutOnAxis(rect, 0, false, true);
        EXPECT_FLOAT_EQ(native.GetPivot().x, 0.2f);
        EXPECT_EQ(native.GetAnchoredPosition().x, -5.0f);
        // Mirroring also exchanges the two anchors, which keeps the minimum below the maximum: the
        // new minimum is 1 - 0.4 = 0.6 and the new maximum is 1 - 0.1 = 0.9.
        EXPECT_FLOAT_EQ(native.GetAnchorMin().x, 0.6f);
        EXPECT_FLOAT_EQ(native.GetAnchorMax().x, 0.9f);
        // The child has been flipped once, from 0.2 to 0.8. Had the first, non-recursive call
        // reached it as well, it would be back at 0.2.
        EXPECT_FLOAT_EQ(nativeChild.GetPivot().x, 0.8f) << "children flip without keeping their positioning";
        EXPECT_EQ(nativeChild.GetAnchoredPosition().x, -5.0f);

        // Here x and y are exchanged: pivot (0.2, 0.7) becomes (0.7, 0.2) and size (20, 30)
        // becomes (30, 20). Keeping the position holds for the rectangle passed in, while the
        // child's (-5, 6) becomes (6, -5).
        UIScript::RectTransformUtility::FlipLayoutAxes(rect, true, true);
        EXPECT_FLOAT_EQ(native.GetPivot().x, 0.7f);
        EXPECT_EQ(native.GetSizeDelta(), Vector2f(30, 20));
        EXPECT_EQ(native.GetAnchoredPosition(), Vector2f(-5, 6)) << "keep positioning";
        EXPECT_EQ(nativeChild.GetAnchoredPosition(), Vector2f(6, -5));
        // A null rectangle is accepted and the call simply returns.
        UIScript::RectTransformUtility::FlipLayoutAxes(nullptr, false, true);
    }

    // The counter is at namespace scope so that the handler's lambda can reach it without a
    // capture. The test sets it to 0 first, so a repeated run in the same process starts afresh.
    int32_t s_WillRenderCalls = 0;

    TEST_F(UIScriptTest, TheWillRenderSlotIsEmptyAfterItsOnlySubscriberLeaves)
    {
        s_WillRenderCalls = 0;
        // Sending with no subscriber has to pass quietly.
        UIScript::Canvas::SendWillRenderCanvases();
        UIScript::CanvasWillRenderHandler* handler = UIScript::CanvasWillRenderHandler::FromLambda([] { ++s_WillRenderCalls; });
        UIScript::Canvas::add_willRenderCanvases(handler);
        // The handler runs by way of ForceUpdateCanvases here, which shows that a forced update
        // sends the event too.
        UIScript::Canvas::ForceUpdateCanvases();
        EXPECT_EQ(s_WillRenderCalls, 1);
        // The same handler object is used for adding and removing. The slot is static, so a
        // handler left in it would still be called by later tests.
        UIScript::Canvas::remove_willRenderCanvases(handler);
        // With the last subscriber gone the slot is null again and not a handler with an empty
        // list, so the send that follows takes the same path as the first one.
        EXPECT_EQ(UIScript::Canvas::willRenderCanvases, nullptr);
        UIScript::Canvas::SendWillRenderCanvases();
        EXPECT_EQ(s_WillRenderCalls, 1);
    }
}
