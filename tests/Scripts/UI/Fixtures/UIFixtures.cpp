// The UI fixtures' bodies and registration.
#include "tests/Scripts/UI/Fixtures/UIFixtures.h"

#include <cstdio>
#include <string>

#include "Platform/Tarmic/ClassLibrary/Collections.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/UI/EventSystem/UIDispatch.h"

namespace UIFixtures
{
    using namespace OrvixEngine;
    using System::Collections::Generic::List;

    namespace
    {
        void Say(const std::string& line) { Debug::Log(Tarmic::StringNewUTF8(("ui-run " + line).c_str())); }

        std::string NameOf(Object* object) { return Object::OpImplicit(object) ? Tarmic::StringToUTF8(object->GetName()) : std::string("null"); }

        UI::HandlerFunction<UI::PointerClickHandler*>* OnClick() { return UI::UIDispatch::Handler<UI::PointerClickHandler>(); }
    }

    void ClickHandler::OnPointerClick(UI::PointerEvent* data)
    {
        Say("click " + NameOf(gameObject()));
        if (m_NestedRoot != nullptr)
        {
            GameObject* reached = UI::UIDispatch::SendUpHierarchy<UI::PointerClickHandler>(m_NestedRoot, data, OnClick());
            Say("nested " + NameOf(gameObject()) + " " + NameOf(reached));
        }
        if (m_Raise)
            Tarmic::RaiseInvalidOperation(kFailure);
    }

    void ClickSender::Start()
    {
        UI::PointerEvent* click = UI::PointerEvent::New(nullptr);
        GameObject* reached = UI::UIDispatch::SendUpHierarchy<UI::PointerClickHandler>(gameObject(), click, OnClick());
        Say("up " + NameOf(reached));
        const bool answered = UI::UIDispatch::Send<UI::PointerClickHandler>(m_Pair, click, OnClick());
        Say(std::string("pair ") + (answered ? "true" : "false"));
        Say("done");
    }

    void QuadFeeder::Start()
    {
        List<Vector3>* vertices = List<Vector3>::New();
        List<Vector2>* uvs = List<Vector2>::New();
        List<Color32>* colors = List<Color32>::New();
        List<int32_t>* triangles = List<int32_t>::New();
        const float corners[4][2] = { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } };
        for (const auto& corner : corners)
        {
            vertices->Add(Vector3::Make(corner[0] * m_HalfWidth, corner[1] * m_HalfHeight, 0.0f));
            uvs->Add(Vector2::Make(corner[0] * 0.5f + 0.5f, corner[1] * 0.5f + 0.5f));
            colors->Add(Color32::Make(255, 255, 255, 255));
        }
        for (int32_t index : { 0, 2, 1, 0, 3, 2 })
            triangles->Add(index);
        Mesh* quad = Mesh::New();
        quad->SetVertices(vertices);
        quad->SetUVs(0, uvs);
        quad->SetColors(colors);
        quad->SetTriangles(triangles, 0);

        CanvasRenderer* renderer = GetComponent<CanvasRenderer>();
        renderer->SetMesh(quad);
        renderer->SetMaterial(Canvas::GetDefaultCanvasMaterial(), Texture2D::get_whiteTexture());
        renderer->SetColor(m_Color);
        Say("material " + NameOf(Canvas::GetDefaultCanvasMaterial()) + " count " + std::to_string(renderer->get_materialCount()));

        // Counted from here: the load's own notices came before.
        m_Notified = 0;
        char line[96];
        for (float alpha : { -0.5f, 0.0f })
        {
            m_Group->set_alpha(alpha);
            std::snprintf(line, sizeof(line), "alpha %.2f notified %d", m_Group->get_alpha(), m_Notified);
            Say(line);
        }
        m_Group->set_alpha(m_Alpha);
    }

    void QuadFeeder::OnCanvasGroupChanged()
    {
        ++m_Notified;
    }

    TARMIC_REGISTER_CLASS(kImageName, ClickHandler)
    TARMIC_REGISTER_CLASS(kImageName, ClickSender)
    TARMIC_REGISTER_CLASS(kImageName, QuadFeeder)
}
