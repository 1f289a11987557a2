// The graphics tests' objects and read-backs.
#include "tests/Scripts/UI/UIGraphicsTestSupport.h"

#include <cmath>

#include "Runtime/Core/Destroy/DestroyObject.h"
#include "Runtime/Core/GameObject/AddComponent.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Sprites/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Core/GameObject/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/UI/Canvas.h"
#include "Scripts/Engine/Texture.h"

namespace UITests
{
    namespace UI = OrvixEngine::UI;
    using OrvixEngine::Vector2;

    // The base fixture comes up first, then the texture ID map, then a new null device for each
    // test, so textures made in a test body find both in place.
    void UIGraphicsTest::SetUp()
    {
        UIScriptTest::SetUp();
        static bool s_TextureIDs = false;
        // The flag is static, so the map is made once per process while the device below is
        // replaced for every test.
        if (!s_TextureIDs)
        {
            s_TextureIDs = true;
            CreateTextureIDMap();
        }
        SetGfxDevice(ORVIX_NEW(NullGfxDevice, kMemGfxDevice)());
        ResetGraphicsCaps();
    }

    void UIGraphicsTest::TearDown()
    {
        // The order matters: the base fixture's teardown, then the leftover objects, and the
        // device last, so textures and meshes are destroyed while it still exists.
        UIScriptTest::TearDown();
        // What the test and its graphics made (sprites, textures, materials and their shaders, the
        // work mesh) goes with it.
        std::vector<Object*> made;
        // One vector goes through all five searches and collects their results before anything is
        // destroyed.
        for (int32_t classID : { Orvix::Material::kClassID, Shader::kClassID, ::Sprite::kClassID, ::Mesh::kClassID, ::Texture2D::kClassID })
            Object::FindObjectsOfType(classID, made, false);
        for (Object* object : made)
            DestroySingleObject(object);
        DestroyGfxDevice();
        ResetGraphicsCaps();
    }

    // Only an object without a parent is recorded in m_Roots; a child is reached through its
    // parent.
    GameObject& UIGraphicsTest::MakeUIObject(const char* name, float width, float height, GameObject* parent)
    {
        GameObject* object = CreateGameObject(name, "RectTransform", "CanvasRenderer", nullptr);
        if (parent != nullptr)
        {
            static_cast<Transform*>(object->GetTransformPtr())->SetParent(static_cast<Transform*>(parent->GetTransformPtr()));
            object->RefreshActivation();
        }
        else
            m_Roots.push_back(object);
        OrvixEngine::RectTransform* rect = RectOf(*object);
        rect->SetAnchorMin(Vector2::Make(0.5f, 0.5f));
        rect->SetAnchorMax(Vector2::Make(0.5f, 0.5f));
        rect->SetPivot(Vector2::Make(0.5f, 0.5f));
        // With both anchors on one point the size delta is the size itself: 100 by 60 gives the
        // rect (-50, -30, 100, 60).
        rect->SetSizeDelta(Vector2::Make(width, height));
        return *object;
    }

    OrvixEngine::RectTransform* UIGraphicsTest::RectOf(GameObject& object)
    {
        return ScriptOf<OrvixEngine::RectTransform>(object.GetTransformPtr());
    }

    OrvixEngine::Canvas* UIGraphicsTest::AddCanvas(GameObject& object)
    {
        return ScriptOf<OrvixEngine::Canvas>(AddComponent(object, ::UI::Canvas::kClassID, nullptr, nullptr));
    }

    // The caller frees nothing: TearDown finds the sprite and its texture by class. At 100 pixels
    // per unit a texture 200 pixels wide makes a sprite 2 units wide.
    OrvixEngine::Sprite* UIGraphicsTest::MakeSprite(int32_t width, int32_t height, OrvixEngine::Vector4 border, float pixelsPerUnit)
    {
        OrvixEngine::Texture2D* texture = OrvixEngine::Texture2D::New(width, height);
        return OrvixEngine::Sprite::Create(texture, OrvixEngine::Rect::Make(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)),
            Vector2::Make(0.5f, 0.5f), pixelsPerUnit, 0u, OrvixEngine::SpriteMeshType::FullRect, border);
    }

    std::vector<OrvixEngine::UIVertex> UIGraphicsTest::Build(UI::Graphic* graphic)
    {
        UI::VertexHelper* builder = UI::Graphic::get_sharedVertexHelper();
        UI::Graphic::CallPopulateMesh(graphic, builder);
        // The vertices are copied out because the builder is shared, so a test can keep one
        // build's result and compare it with the next.
        return Vertices(builder);
    }

    std::vector<OrvixEngine::UIVertex> UIGraphicsTest::Vertices(UI::VertexHelper* builder)
    {
        // Sized up front, since GetVertex fills an existing element; an empty builder gives an
        // empty vector.
        std::vector<OrvixEngine::UIVertex> vertices(static_cast<size_t>(builder->VertexCount()));
        for (int32_t i = 0; i < builder->VertexCount(); ++i)
            builder->GetVertex(vertices[static_cast<size_t>(i)], i);
        return vertices;
    }

    // Uses the shoelace formula on x and y, ignoring z. Corners (0,0), (0,4), (10,4), (10,0) sum
    // to -80, which gives an area of 40.
    float QuadArea(const std::vector<OrvixEngine::UIVertex>& vertices)
    {
        float total = 0.0f;
        // Adding 3 to q, not subtracting it from the unsigned size, keeps an empty list from
        // wrapping; an incomplete last quad is skipped.
        for (size_t q = 0; q + 3 < vertices.size(); q += 4)
        {
            float twice = 0.0f;
            for (size_t i = 0; i < 4; ++i)
            {
                const OrvixEngine::Vector3& a = vertices[q + i].position;
                // The modulo joins the fourth corner back to the first.
                const OrvixEngine::Vector3& b = vertices[q + (i + 1) % 4].position;
                twice += a.x * b.y - b.x * a.y;
            }
            // The absolute value is taken per quad, so quads of opposite winding don't cancel out;
            // overlapping quads each count in full.
            total += std::fabs(twice) * 0.5f;
        }
        return total;
    }
}
