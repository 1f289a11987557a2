/*
 * Runs a pointer that bobs up and down on a panel, and places that panel over a point of the
 * world. Show activates the panel and starts a coroutine, which alternates between a rising and a
 * falling tween and waits in real time between them. Hiding stops the pointer's tweens and
 * deactivates the panel, and the coroutine reads that inactive state as its signal to end.
 */
#include "Scripts/Game/Menus/HintPanel.h"

#include "Platform/Tarmic/ClassLibrary/SystemString.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Scripts/Game/Menus/NullChecked.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/Tween/TweenArguments.h"

namespace Game
{
    using OrvixEngine::GameObject;
    using OrvixEngine::RectTransform;
    using OrvixEngine::Vector2;
    using OrvixEngine::Vector3;

    namespace
    {
        GameObject* PointerObject(HintPanel* panel)
        {
            return static_cast<GameObject*>(NullChecked(panel->pointer)->GetGameObjectObject());
        }
    }

    bool HintBobRoutine::MoveNext()
    {
        // Real time goes on while game time is stopped, so the waits still end then.
        const float now = OrvixEngine::Time::get_realtimeSinceStartup();
        switch (step)
        {
            case 0:
                panel->BobTo(static_cast<float>(panel->bobHeight), kRiseEase);
                break;
            case 1:
                // Polled once per call. Each wait counts from the moment the last tween was
                // started, not from a fixed beat: a fall started at 0.52 s lets the next rise
                // begin at 1.02 s at the earliest.
                if (now - stepStart < kHalfTime)
                    return true;
                panel->BobTo(0.0f, kFallEase);
                break;
            default:
                if (now - stepStart < kHalfTime)
                    return true;
                // The coroutine ends with the panel's deactivation; while it stays active the
                // pointer goes round again.
                if (!panel->gameObject()->GetActiveSelf())
                    return false;
                step = 0;
                // Starts the next rise in this same call instead of a frame later. The recursion
                // is one level deep, because step 0 returns without calling again.
                return MoveNext();
        }
        ++step;
        stepStart = now;
        return true;
    }

    // The duration is the same constant the routine waits for, so one tween is due to end as the
    // next begins. The height is absolute, so repeated bobs do not add up.
    void HintPanel::BobTo(float height, int32_t ease)
    {
        Tweener::MoveTo(PointerObject(this),
            TweenArgs({ { "y", Boxed(height) }, { "local", Boxed(true) }, { "duration", Boxed(HintBobRoutine::kHalfTime) }, { "ease", Boxed(ease) },
                { "unscaled", Boxed(static_cast<bool>(unscaled)) } }));
    }

    void HintPanel::Show(bool show, bool unscaledTweens)
    {
        // Stored before the routine starts, because BobTo reads it for each tween.
        unscaled = unscaledTweens;
        if (show)
        {
            gameObject()->SetActive(true);
            HintBobRoutine* routine = static_cast<HintBobRoutine*>(Tarmic::ObjectNew(HintBobRoutine::Class()));
            routine->panel = this;
            // The interface is declared to the runtime and is not a C++ base of the routine, hence
            // the cast by way of TarmicObject.
            StartCoroutine(static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(routine)));
            return;
        }
        // The pointer stays at the height where it was stopped; the next Show moves it on from
        // there.
        Tweener::Stop(PointerObject(this), false);
        gameObject()->SetActive(false);
    }

    RectTransform* HintPanel::OwnRect()
    {
        if (rectTransform == nullptr)
            rectTransform = GetComponent<RectTransform>();
        return rectTransform;
    }

    void HintPanel::PointAt(OrvixEngine::Camera* camera, float x, float y, float z)
    {
        // Two conversions: world to screen with the camera, then screen to the parent's rectangle,
        // in which the panel is positioned.
        const Vector2 screen = OrvixEngine::RectTransformUtility::WorldToScreenPoint(camera, Vector3{ x, y, z });
        RectTransform* own = NullChecked(OwnRect());
        RectTransform* parent = Tarmic::ObjectIsInstanceOf(own->GetParent(), RectTransform::Class()) ? static_cast<RectTransform*>(own->GetParent()) : nullptr;
        Vector2 local = Vector2::get_zero();
        // Without a rectangle to convert into, the panel stays where it is.
        if (parent != nullptr && OrvixEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, screen, nullptr, local))
            own->SetAnchoredPosition(local);
    }

    void HintPanel::SetText(TarmicString* text)
    {
        NullChecked(label)->set_text(text);
        // The label was checked on the line above, so it is used directly here.
        label->gameObject()->SetActive(!System::StringIsNullOrEmpty(text));
    }
}

TARMIC_DEFINE_TABLE(Game::HintBobRoutine)
TARMIC_DEFINE_TABLE(Game::HintPanel)
