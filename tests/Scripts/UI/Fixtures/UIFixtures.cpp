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
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/EventSystem/UIDispatch.h"
#include "Scripts/UI/Graphics/VertexHelper.h"

namespace UIFixtures
{
    using namespace OrvixEngine;
    using System::Collections::Generic::List;

    namespace
    {
        // Fixture output goes through here, so each line gets the "ui-run " prefix that tells it
        // apart from the engine's own log lines.
        void Say(const std::string& line) { Debug::Log(Tarmic::StringNewUTF8(("ui-run " + line).c_str())); }

        // Object::OpImplicit is the engine's liveness test, the same one IsElementDestroyed relies
        // on, so a null or destroyed object prints as "null" and GetName isn't called on it.
        std::string NameOf(Object* object) { return Object::OpImplicit(object) ? Tarmic::StringToUTF8(object->GetName()) : std::string("null"); }

        UI::HandlerFunction<UI::PointerClickHandler*>* OnClick() { return UI::UIDispatch::Handler<UI::PointerClickHandler>(); }
    }

    // With a nested root B whose own handler answers, a click on A logs "click A", "click B",
    // "nested A B". The nested send runs inside the outer one and passes on the same event object.
    // The climb from the nested root must not lead back to this handler, or the two would call
    // each other without end.
    void ClickHandler::OnPointerClick(UI::PointerEvent* data)
    {
        Say("click " + NameOf(gameObject()));
        if (m_NestedRoot != nullptr)
        {
            GameObject* reached = UI::UIDispatch::SendUpHierarchy<UI::PointerClickHandler>(m_NestedRoot, data, OnClick());
            Say("nested " + NameOf(gameObject()) + " " + NameOf(reached));
        }
        // Raising comes last, so the click and nested lines are already logged when the exception
        // leaves the handler.
        if (m_Raise)
            Tarmic::RaiseInvalidOperation(kFailure);
    }

    // Both sends share one event object. "done" is logged only if no exception escapes either
    // send, so its presence shows that a raising handler did not end Start early.
    void ClickSender::Start()
    {
        UI::PointerEvent* click = UI::PointerEvent::New(nullptr);
        GameObject* reached = UI::UIDispatch::SendUpHierarchy<UI::PointerClickHandler>(gameObject(), click, OnClick());
        Say("up " + NameOf(reached));
        // Send returns only whether the pair's object answered, while SendUpHierarchy returns the
        // object that did, or one that prints as "null".
        const bool answered = UI::UIDispatch::Send<UI::PointerClickHandler>(m_Pair, click, OnClick());
        Say(std::string("pair ") + (answered ? "true" : "false"));
        Say("done");
    }

    void QuadFeeder::Start()
    {
        // The first three lists run in parallel: entry i of each describes vertex i, so they must
        // be filled in the same order and to the same length.
        List<Vector3>* vertices = List<Vector3>::New();
        List<Vector2>* uvs = List<Vector2>::New();
        List<Color32>* colors = List<Color32>::New();
        List<int32_t>* triangles = List<int32_t>::New();
        // Corners run bottom left, bottom right, top right, top left, in units of the half sizes.
        // The index list below depends on this order.
        const float corners[4][2] = { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, 1 } };
        for (const auto& corner : corners)
        {
            vertices->Add(Vector3::Make(corner[0] * m_HalfWidth, corner[1] * m_HalfHeight, 0.0f));
            // Maps the corner's -1..1 to texture coordinates 0..1: -1 gives 0 and 1 gives 1.
            uvs->Add(Vector2::Make(corner[0] * 0.5f + 0.5f, corner[1] * 0.5f + 0.5f));
            colors->Add(Color32::Make(255, 255, 255, 255));
        }
        // Two triangles share the diagonal from corner 0 to corner 2. Both run clockwise with y
        // pointing up; swapping two indices in one of them would turn that half to face the other
        // way.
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
        // One value below the range and one at its end. The line prints what get_alpha returns
        // after the set, not the value passed in, so it shows what the group really stored.
        for (float alpha : { -0.5f, 0.0f })
        {
            m_Group->set_alpha(alpha);
            std::snprintf(line, sizeof(line), "alpha %.2f notified %d", m_Group->get_alpha(), m_Notified);
            Say(line);
        }
        // Set after the loop, so a notice this causes still counts in m_Notified but shows in no
        // logged line.
        m_Group->set_alpha(m_Alpha);
    }

    void QuadFeeder::OnCanvasGroupChanged()
    {
        // Start reads this counter right after each set_alpha, so a notice shows in that line only
        // if it arrives before set_alpha returns.
        ++m_Notified;
    }

    namespace
    {
        using UI::CanvasRebuildRegistry;

        // The interface is declared through TARMIC_IMPLEMENTS and not by C++ inheritance, so the
        // cast keeps the address and checks nothing. Pass only objects whose class declares
        // CanvasElement; null stays null.
        UI::CanvasElement* AsElement(TarmicObject* element) { return reinterpret_cast<UI::CanvasElement*>(element); }

        RebuildProbe* ProbeOn(GameObject* gameObject) { return Object::OpImplicit(gameObject) ? gameObject->GetComponent<RebuildProbe>() : nullptr; }
    }

    void RebuildProbe::Awake() { m_Label = gameObject()->GetName(); }

    // The order of steps is the test itself: partner first, then this probe, then the partner
    // again, then the unqueue. With m_Queue 3 and m_QueueTwice the loop makes four calls: layout,
    // graphic, layout, graphic.
    void RebuildProbe::Start()
    {
        RebuildProbe* partner = ProbeOn(m_Partner);
        if (m_QueuePartner == 1 || m_DestroyPartner)
            CanvasRebuildRegistry::QueueForLayoutRebuild(AsElement(partner));
        // The partner is queued before it is destroyed, so the registry has been handed an element
        // whose object is gone by the time the pass runs.
        if (m_DestroyPartner)
            Object::DestroyImmediate(m_Partner);
        for (int32_t times = m_QueueTwice ? 2 : 1; times > 0; --times)
        {
            if ((m_Queue & 1) != 0)
                CanvasRebuildRegistry::QueueForLayoutRebuild(AsElement(this));
            if ((m_Queue & 2) != 0)
                CanvasRebuildRegistry::QueueForGraphicRebuild(AsElement(this));
        }
        if (m_QueuePartner == 2)
            CanvasRebuildRegistry::QueueForLayoutRebuild(AsElement(partner));
        if (m_UnqueueOnStart)
            CanvasRebuildRegistry::UnqueueElement(AsElement(this));
    }

    void RebuildProbe::Update()
    {
        // The increment stands on the left of the test, so updates are counted even when
        // m_RaiseWhenGraphicDone is off. The equality lets the requeue happen once, at the second
        // update.
        if (++m_Updates == 2 && m_RaiseWhenGraphicDone)
            CanvasRebuildRegistry::QueueForGraphicRebuild(AsElement(this));
    }

    // The log line comes first and the raise last, so a probe set to queue and raise at the same
    // stage does both. The partner is looked up again at each stage, since it may have been
    // destroyed since Start.
    void RebuildProbe::RebuildForStage(UI::RebuildStage stage)
    {
        const int32_t at = static_cast<int32_t>(stage);
        Say("rebuild " + Tarmic::StringToUTF8(m_Label) + " " + std::to_string(at));
        RebuildProbe* partner = ProbeOn(m_Partner);
        if (m_QueueLayoutAt == at)
            CanvasRebuildRegistry::QueueForLayoutRebuild(AsElement(partner));
        if (m_QueueGraphicAt == at)
        {
            const bool queued = CanvasRebuildRegistry::TryQueueForGraphicRebuild(AsElement(partner));
            Say("rebuild queued " + NameOf(m_Partner) + (queued ? " yes" : " no"));
        }
        if (m_RaiseAt == at)
            Tarmic::RaiseInvalidOperation(kFailure);
    }

    void RebuildProbe::OnLayoutRebuilt() { Say("rebuild " + Tarmic::StringToUTF8(m_Label) + " layout done"); }

    void RebuildProbe::OnGraphicRebuilt()
    {
        Say("rebuild " + Tarmic::StringToUTF8(m_Label) + " graphic done");
        // Notices raise until the second update has been counted. Update raises the count to 2
        // before it requeues, so the notice for that later rebuild passes without raising.
        if (m_RaiseWhenGraphicDone && m_Updates < 2)
            Tarmic::RaiseInvalidOperation(kNoticeFailure);
    }

    void BuiltQuad::Start() { CanvasRebuildRegistry::QueueForGraphicRebuild(AsElement(this)); }

    void BuiltQuad::RebuildForStage(UI::RebuildStage stage)
    {
        // The other stages return early, so one pass builds the mesh only once.
        if (stage != UI::RebuildStage::BeforeRender)
            return;
        // Adding 0.5 before the cut to an integer rounds to the nearest byte: 0.5 becomes 128.0
        // and so 128, 1.0 becomes 255.5 and so 255. The channels must lie in 0 to 1, as nothing
        // clamps them; alpha is fixed at 255 whatever m_Color holds.
        const Color32 color = Color32::Make(static_cast<uint8_t>(m_Color.r * 255.0f + 0.5f), static_cast<uint8_t>(m_Color.g * 255.0f + 0.5f),
            static_cast<uint8_t>(m_Color.b * 255.0f + 0.5f), 255);
        auto* corners = Tarmic::Array<UIVertex>::New(4);
        // Clockwise from the bottom left, a different order from QuadFeeder's corners, because
        // here the builder makes the indices.
        const float around[4][2] = { { -1, -1 }, { -1, 1 }, { 1, 1 }, { 1, -1 } };
        for (uint32_t i = 0; i < 4; ++i)
        {
            // Starting from the simple vertex fills the fields that the loop doesn't set.
            UIVertex vertex = UIVertex::get_simpleVert();
            vertex.position = Vector3::Make(around[i][0] * m_HalfWidth, around[i][1] * m_HalfHeight, 0.0f);
            vertex.uv0 = Vector2::Make(around[i][0] * 0.5f + 0.5f, around[i][1] * 0.5f + 0.5f);
            vertex.color = color;
            corners->Data()[i] = vertex;
        }
        UI::VertexHelper* builder = UI::VertexHelper::New();
        builder->AddQuad(corners);
        Mesh* mesh = Mesh::New();
        builder->WriteToMesh(mesh);
        // The counts are read back from the mesh, so they show what WriteToMesh delivered and not
        // what was put into the builder.
        Say("quad vertices " + std::to_string(mesh->get_vertices()->Length()) + " indices " + std::to_string(mesh->GetIndices(0)->Length()));
        builder->Release();

        CanvasRenderer* renderer = GetComponent<CanvasRenderer>();
        renderer->SetMesh(mesh);
        renderer->SetMaterial(Canvas::GetDefaultCanvasMaterial(), Texture2D::get_whiteTexture());
        // The vertices already carry the colour, so the renderer gets white. QuadFeeder does the
        // reverse, with white vertices and the colour on the renderer.
        renderer->SetColor(Color::Make(1.0f, 1.0f, 1.0f, 1.0f));
    }

    // A missing event logs -1 clicks, which keeps it apart from an event with a count of 0.
    void EventLogger::Log(const char* kind, UI::PointerEvent* data)
    {
        Say("event " + NameOf(gameObject()) + " " + kind + " frame " + std::to_string(Time::get_frameCount()) + " clicks " +
            std::to_string(data != nullptr ? data->get_clickCount() : -1));
    }

    // Only the presence of the event is logged, as a closing " with event" or " without event";
    // its contents aren't read.
    void EventLogger::OnTriggered(UI::UIEvent* data)
    {
        Say("trigger " + NameOf(gameObject()) + " frame " + std::to_string(Time::get_frameCount()) + (data != nullptr ? " with event" : " without event"));
    }

    void ControlLogger::OnClicked() { Say("control " + NameOf(gameObject()) + " clicked frame " + std::to_string(Time::get_frameCount())); }

    void ControlLogger::OnToggled(bool on) { Say("control " + NameOf(gameObject()) + " toggled " + (on ? "true" : "false")); }

    // Four fixed decimals give the same text for the same value on each run: 0.5 logs as "0.5000".
    void ControlLogger::OnSlid(float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%.4f", value);
        Say("control " + NameOf(gameObject()) + " slid " + text + " frame " + std::to_string(Time::get_frameCount()));
    }

    void ControlLogger::OnChose(int32_t index)
    {
        Say("control " + NameOf(gameObject()) + " chose " + std::to_string(index) + " frame " + std::to_string(Time::get_frameCount()));
    }

    // The text in brackets, so an empty one and trailing blanks show.
    void ControlLogger::LogText(const char* what, TarmicString* text)
    {
        // A null string logs as [null] and an empty one as [].
        Say("control " + NameOf(gameObject()) + " " + what + " [" + (text != nullptr ? Tarmic::StringToUTF8(text) : std::string("null")) + "] frame " +
            std::to_string(Time::get_frameCount()));
    }

    void FontRebuildLogger::Awake()
    {
        // The delegate has no target because OnRebuilt is static. The method is looked up by name
        // and parameter count, so a rename or a changed signature must be repeated in this string
        // and number.
        Font::add_textureRebuilt(FontTextureRebuiltEvent::FromMethod(nullptr, UI::UIMethod(Class(), "OnRebuilt", 1)));
    }

    void FontRebuildLogger::OnRebuilt(Font* font) { Say("font rebuilt " + NameOf(font) + " frame " + std::to_string(Time::get_frameCount())); }

    void DragLogger::Log(const char* kind)
    {
        Say("drag " + NameOf(gameObject()) + " " + kind + " frame " + std::to_string(Time::get_frameCount()));
    }

    // The direction is logged as its enum number, so reordering that enum changes the expected
    // lines; -1 stands for a missing event.
    void NavigationLogger::OnMove(UI::AxisEvent* data)
    {
        Log("Move " + std::to_string(data != nullptr ? static_cast<int32_t>(data->get_direction()) : -1));
    }

    void NavigationLogger::Log(const std::string& kind)
    {
        Say("nav " + NameOf(gameObject()) + " " + kind + " frame " + std::to_string(Time::get_frameCount()));
    }

    // Registration ties each class to the image name. A new fixture needs a line here as well as
    // its declaration in the header.
    TARMIC_REGISTER_CLASS(kImageName, ClickHandler)
    TARMIC_REGISTER_CLASS(kImageName, ClickSender)
    TARMIC_REGISTER_CLASS(kImageName, QuadFeeder)
    TARMIC_REGISTER_CLASS(kImageName, RebuildProbe)
    TARMIC_REGISTER_CLASS(kImageName, BuiltQuad)
    TARMIC_REGISTER_CLASS(kImageName, EventLogger)
    TARMIC_REGISTER_CLASS(kImageName, DragLogger)
    TARMIC_REGISTER_CLASS(kImageName, FontRebuildLogger)
    TARMIC_REGISTER_CLASS(kImageName, ControlLogger)
    TARMIC_REGISTER_CLASS(kImageName, NavigationLogger)
}
