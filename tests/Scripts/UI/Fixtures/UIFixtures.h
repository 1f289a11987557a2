// The UI fixtures of the "UIFixtures.dll" assembly, compiled ahead of time against the engine's and
// the UI library's script classes as a game's scripts are: click handlers and a sender that
// dispatches to them when it starts, and a feeder that gives its canvas renderer a mesh, the default
// UI material and a colour and tries its canvas group's alpha. They log through Debug.Log, each
// line starting "ui-run ".
#pragma once

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/CanvasGroup.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/UI/EventSystem/UIEventHandlers.h"

namespace UIFixtures
{
    constexpr const char* kImageName = "UIFixtures.dll";

    // Logs "click <object>"; with a nested root, sends a click up from it first and logs
    // "nested <object> <result>"; then raises when asked to.
    struct ClickHandler : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ClickHandler, OrvixEngine::TarmicBehaviour, "UIFixtures", "ClickHandler")
        TARMIC_IMPLEMENTS(OrvixEngine::UI::PointerClickHandler)
        TARMIC_FIELD(bool, m_Raise, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, m_NestedRoot, Tarmic::kFieldPublic)
        TARMIC_METHOD(OnPointerClick, Tarmic::kVirtual)

        static constexpr const char* kFailure = "the first click handler failed";

        void OnPointerClick(OrvixEngine::UI::PointerEvent* data);
    };

    // When it starts: a click sent up from its object ("up <result>"), one sent to the pair
    // ("pair <answer>"), then "done".
    struct ClickSender : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ClickSender, OrvixEngine::TarmicBehaviour, "UIFixtures", "ClickSender")
        TARMIC_FIELD(OrvixEngine::GameObject*, m_Pair, Tarmic::kFieldPublic)
        TARMIC_METHOD(Start)

        void Start();
    };

    // When it starts: its canvas renderer gets a quad of the size centred on its object, the default
    // UI material with the white texture and the colour; then the group's alpha is set to -0.5 and
    // to 0 ("alpha <stored> notified <count>" after each) and to the alpha to draw with.
    struct QuadFeeder : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(QuadFeeder, OrvixEngine::TarmicBehaviour, "UIFixtures", "QuadFeeder")
        TARMIC_FIELD(OrvixEngine::CanvasGroup*, m_Group, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m_HalfWidth, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m_HalfHeight, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Color, m_Color, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, m_Alpha, Tarmic::kFieldPublic)
        TARMIC_FIELD(int32_t, m_Notified, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(OnCanvasGroupChanged)

        void Start();
        // The group's broadcast reaches the behaviours of its subtree by name.
        void OnCanvasGroupChanged();
    };
}
