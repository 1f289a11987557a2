// The small panels of the play scene's interface: the slide-out panels that the run flow shows
// (at the local origin) and hides (at an offset) with local moves over a given time, the shield
// bar, the speed gauge, the friend profile, the menu's slide panel, the dialog, the record link
// and a fill bar.
#pragma once

#include <cstdint>

#include "Platform/Tarmic/ClassLibrary/Delegates.h"
#include "Platform/Tarmic/TarmicArray.h"
#include "Platform/Tarmic/TarmicDeclare.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ValueTypes.h"
#include "Scripts/Game/Menus/HintPanel.h"
#include "Scripts/Game/Menus/PopupBase.h"
#include "Scripts/Game/Play/TimedRoutine.h"
#include "Scripts/UI/Core/Text.h"
#include "Scripts/UI/Graphics/Image.h"

namespace OrvixEngine
{
    struct Texture;
}

namespace Game
{
    struct PlayerController;

    // A local move of the object to the position over the seconds, with the default ease; 0 places
    // it on the next tween step.
    void SlidePanelTo(OrvixEngine::Component* moved, OrvixEngine::Vector3 to, float seconds);

    // The shield bar: in while the player's reward lasts, its fill the part still left. It is one of
    // the HUD's panels: while the controller has the HUD away (a shot at goal, a duel, the end of a
    // run), a running shield keeps it away too, and it comes back with the HUD.
    struct TitlePanel : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(TitlePanel, OrvixEngine::TarmicBehaviour, "Game", "TitlePanel")
        TARMIC_FIELD(OrvixEngine::Transform*, panel, Tarmic::kFieldPublic)
        TARMIC_FIELD(PlayerController*, player, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Image*, fillImage, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, shown, Tarmic::kFieldPrivate)
        TARMIC_FIELD(bool, hudAway, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Show)
        TARMIC_METHOD(Hide)
        TARMIC_METHOD(FollowHud)
        TARMIC_METHOD(Update)

        static constexpr float kHiddenY = 512.0f;
        static constexpr float kFollowTime = 1.0f;

        void Show(float seconds);
        void Hide(float seconds);
        // The HUD goes (false) or comes back (true) over the seconds: the bar goes with it, and
        // comes back only while the shield still runs.
        void FollowHud(bool hudShown, float seconds);
        void Update();
    };

    struct ScorePanel : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ScorePanel, OrvixEngine::TarmicBehaviour, "Game", "ScorePanel")
        TARMIC_FIELD(OrvixEngine::Transform*, panel, Tarmic::kFieldPublic)
        TARMIC_METHOD(Show)
        TARMIC_METHOD(Hide)

        static constexpr float kHiddenX = 512.0f;

        void Show(float seconds);
        void Hide(float seconds);
    };

    struct ResultsPanel : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ResultsPanel, OrvixEngine::TarmicBehaviour, "Game", "ResultsPanel")
        TARMIC_FIELD(OrvixEngine::Transform*, panel, Tarmic::kFieldPublic)
        TARMIC_METHOD(Show)
        TARMIC_METHOD(Hide)

        static constexpr float kHiddenX = -1024.0f;

        void Show(float seconds);
        void Hide(float seconds);
    };

    // What the speed gauge lights for a speed: the band (0 .. n), and how many pips.
    struct GaugeReading
    {
        int32_t band;
        int32_t lit;
    };

    // The speed gauge: pips for the speed within its band, the first marker below the first band,
    // one marker per band above it.
    struct ButtonPanel : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ButtonPanel, OrvixEngine::TarmicBehaviour, "Game", "ButtonPanel")
        TARMIC_FIELD(PlayerController*, player, Tarmic::kFieldPublic)
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::GameObject*>*, pips, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::GameObject*, firstMarker, Tarmic::kFieldPublic)
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::GameObject*>*, markers, Tarmic::kFieldPublic)
        TARMIC_METHOD(Show)
        TARMIC_METHOD(Hide)
        TARMIC_METHOD(Update)

        static constexpr float kHiddenY = -200.0f;

        void Show(float seconds);
        void Hide(float seconds);
        void Update();
        // An empty threshold list raises the runtime's index exception. Between two equal
        // thresholds the band counts as full.
        static GaugeReading Read(float speed, const float* thresholds, int32_t count, int32_t pipCount);
    };

    // The friend the run is heading for: name, score and picture, sliding between two positions.
    struct ProfilePanel : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(ProfilePanel, OrvixEngine::TarmicBehaviour, "Game", "ProfilePanel")
        TARMIC_FIELD(OrvixEngine::UI::Text*, nameText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Text*, scoreText, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::UI::Image*, picture, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, hiddenX, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, hiddenY, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, shownX, Tarmic::kFieldPublic)
        TARMIC_FIELD(float, shownY, Tarmic::kFieldPublic)
        TARMIC_METHOD(Show)
        TARMIC_METHOD(Hide)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(OnDestroy)
        TARMIC_METHOD(OnFriendShown)
        TARMIC_METHOD(OnScoreChanged)

        static constexpr const char* kScoreFormat = "N0";

        void Show(float seconds);
        void Hide(float seconds);
        // Subscribes to the level builder's two friend events.
        void Start();
        // The level builder outlives the scene: the handlers go with the panel, so a reloaded
        // scene never calls into a destroyed one.
        void OnDestroy();
        // Nothing unless both texts are set; the picture comes from the texture, else from the
        // resources path.
        void OnFriendShown(TarmicString* name, int32_t score, TarmicString* picturePath, OrvixEngine::Texture* texture);
        // Nothing without the score text.
        void OnScoreChanged(int32_t score);
    };

    struct SlidePanel;

    // Shrinks the items, busy meanwhile.
    struct SlideHideRoutine : TimedRoutine
    {
        TARMIC_CLASS(SlideHideRoutine, TimedRoutine, "Game", "SlideHideRoutine", Tarmic::kTypeSealed)
        TARMIC_FIELD(SlidePanel*, panel, Tarmic::kFieldPrivate)
        TARMIC_METHOD(MoveNext, Tarmic::kOverride)
        bool MoveNext();
    };

    // The menu's items panel, with its pointer for a first-time player.
    struct SlidePanel : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(SlidePanel, OrvixEngine::TarmicBehaviour, "Game", "SlidePanel")
        TARMIC_FIELD(HintPanel*, hintPanel, Tarmic::kFieldPublic)
        TARMIC_FIELD(Tarmic::Array<OrvixEngine::GameObject*>*, items, Tarmic::kFieldPublic)
        TARMIC_FIELD(bool, busy, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Start)
        TARMIC_METHOD(IsBusy)
        TARMIC_METHOD(HideItems)

        static constexpr float kShrinkTime = 0.25f;

        // The pointer shows exactly when the game was never played.
        void Start();
        bool IsBusy() { return busy; }
        // Busy for the shrink's scaled time.
        void HideItems();
    };

    // The confirmation dialog: its callback runs at most once per Show.
    struct TogglePanel : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(TogglePanel, OrvixEngine::TarmicBehaviour, "Game", "TogglePanel")
        TARMIC_FIELD(OrvixEngine::UI::Text*, label, Tarmic::kFieldPublic)
        TARMIC_FIELD(OrvixEngine::Component*, secondButton, Tarmic::kFieldPublic)
        TARMIC_FIELD(System::Action*, onConfirm, Tarmic::kFieldPrivate)
        TARMIC_METHOD(Show)
        TARMIC_METHOD(Confirm)

        void Show(TarmicString* text, System::Action* callback, bool second);
        // The close sound, the callback once, the deactivation.
        void Confirm();
    };

    // The record window: the best distance's number.
    struct PanelLink : PopupBase
    {
        TARMIC_CLASS(PanelLink, PopupBase, "Game", "PanelLink")
        TARMIC_FIELD(OrvixEngine::UI::Text*, numberText, Tarmic::kFieldPublic)
        TARMIC_METHOD(SetNumber)

        void SetNumber(int32_t number);
    };

    struct FillBar : OrvixEngine::TarmicBehaviour
    {
        TARMIC_CLASS(FillBar, OrvixEngine::TarmicBehaviour, "Game", "FillBar")
        TARMIC_FIELD(OrvixEngine::UI::Image*, fillImage, Tarmic::kFieldPublic)
        TARMIC_METHOD(SetFill)

        // Kept within 0 .. 1 by the image.
        void SetFill(float fill);
    };
}

TARMIC_EXTERN_TABLE(Game::TitlePanel)
TARMIC_EXTERN_TABLE(Game::ScorePanel)
TARMIC_EXTERN_TABLE(Game::ResultsPanel)
TARMIC_EXTERN_TABLE(Game::ButtonPanel)
TARMIC_EXTERN_TABLE(Game::ProfilePanel)
TARMIC_EXTERN_TABLE(Game::SlideHideRoutine)
TARMIC_EXTERN_TABLE(Game::SlidePanel)
TARMIC_EXTERN_TABLE(Game::TogglePanel)
TARMIC_EXTERN_TABLE(Game::PanelLink)
TARMIC_EXTERN_TABLE(Game::FillBar)
