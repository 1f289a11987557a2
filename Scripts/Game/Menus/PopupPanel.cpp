/*
 * Fades a coloured overlay in or out and plays a short animation of pieces over it. Show fixes the
 * start and end colours and starts one tween from 0 to 1, whose steps come back to OnFadeUpdate to
 * mix the colour and whose end runs the stored callback. A fade out also starts
 * PopupSequenceRoutine, which moves the pieces out of the pose that ResetPieces gave them; a fade
 * in puts them back. LoadPersistentPrefab keeps one shared instance across scene loads.
 */
#include "Scripts/Game/Menus/PopupPanel.h"

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/Menus/Shaker.h"
#include "Scripts/Game/Menus/WindowTexts.h"
#include "Scripts/Game/Tween/TweenArguments.h"
#include "Scripts/UI/Graphics/Image.h"

namespace Game
{
    using OrvixEngine::Color;
    using OrvixEngine::GameObject;
    using OrvixEngine::Vector3;

    namespace
    {
        // Raises on null and otherwise hands the pointer on, so that checks can be nested inside a
        // call chain.
        template<class T>
        T* Present(T* object)
        {
            if (object == nullptr)
                Tarmic::RaiseNullReference();
            return object;
        }

        OrvixEngine::Transform* Pose(GameObject* object) { return Present(object)->GetTransform(); }

        GameObject* OverlayObjectOf(OrvixEngine::Component* component)
        {
            return static_cast<GameObject*>(Present(component)->GetGameObjectObject());
        }

        void SetSprite(GameObject* piece, OrvixEngine::Sprite* sprite)
        {
            Present(Present(piece)->GetComponent<OrvixEngine::UI::Image>())->SetOverrideSprite(sprite);
        }

        void MoveX(GameObject* piece, float x, float duration)
        {
            Tweener::MoveTo(Present(piece), TweenArgs({ { "x", Boxed(x) }, { "local", Boxed(true) }, { "duration", Boxed(duration) } }));
        }

        // The rotation tween takes all three angles, so the current x and y are read and passed
        // back to leave z as the one that changes.
        void TurnZ(GameObject* piece, float z, float duration)
        {
            const Vector3 angles = Pose(piece)->GetLocalEulerAngles();
            Tweener::RotateTo(piece, TweenArgs({ { "angles", Boxed(Vector3{ angles.x, angles.y, z }) }, { "local", Boxed(true) }, { "duration", Boxed(duration) } }));
        }

        // To full size on the tween engine's default ease.
        void Grow(GameObject* piece, float duration) { Tweener::ScaleTo(Present(piece), Vector3::get_one(), duration); }

        // With withScale the piece also shrinks to nothing and stays unseen until Grow; without it
        // the piece keeps its size.
        void Rest(GameObject* piece, bool withScale)
        {
            OrvixEngine::Transform* pose = Pose(piece);
            pose->SetLocalPosition(Vector3::get_zero());
            pose->SetLocalEulerAngles(Vector3::get_zero());
            if (withScale)
                pose->SetLocalScale(Vector3::get_zero());
        }
    }

    PopupPanel* PopupPanel::LoadPersistentPrefab()
    {
        if (OrvixEngine::Object::OpImplicit(s_Instance))
            return s_Instance;
        // The old reference may be non-null and still fail the test above; clearing it first
        // leaves nothing stale behind if loading raises.
        s_Instance = nullptr;
        OrvixEngine::Object* prefab = OrvixEngine::Resources::Load(Tarmic::StringNewUTF8(WindowTexts::kPopupPanelPath));
        if (prefab == nullptr)
            Tarmic::RaiseNullReference("The overlay prefab is not among the resources");
        OrvixEngine::Object* copy = OrvixEngine::Object::Instantiate(prefab);
        if (copy == nullptr || !Tarmic::ObjectIsInstanceOf(copy, GameObject::Class()))
            Tarmic::RaiseNullReference("The overlay prefab is not a game object");
        GameObject* host = static_cast<GameObject*>(copy);
        std::string name = Tarmic::StringToUTF8(host->GetName());
        const std::string suffix = WindowTexts::kCloneSuffix;
        // Removes every occurrence of the suffix. The search resumes at the same index because the
        // rest of the name has moved down to it. The suffix must not be empty: an empty one
        // matches at each position and the loop would never end.
        for (size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix, at))
            name.erase(at, suffix.size());
        host->SetName(Tarmic::StringNewUTF8(name.c_str()));
        s_Instance = host->GetComponent<PopupPanel>();
        OrvixEngine::Object::DontDestroyOnLoad(host);
        return s_Instance;
    }

    void PopupPanel::Init()
    {
        OverlayObjectOf(overlay)->SetActive(false);
        OverlayObjectOf(messageText)->SetActive(false);
        ResetPieces();
        if (OrvixEngine::Object::OpImplicit(popPart1))
            popPart1->transform()->SetLocalScale(Vector3::get_zero());
    }

    // Undoes what the sequence changes: places, angles, scales and sprites. popPart1 is not
    // touched here; Init and Shrink bring it to zero.
    void PopupPanel::ResetPieces()
    {
        Rest(leftPiece, false);
        Rest(rightPiece, false);
        Rest(centrePiece, true);
        Pose(popPart2)->SetLocalScale(Vector3::get_zero());
        Pose(badgePiece)->SetLocalScale(Vector3::get_zero());
        SetSprite(centrePiece, centreSpriteStart);
        SetSprite(badgePiece, badgeSpriteStart);
    }

    void PopupPanel::Show(float red, float green, float blue, float alpha, bool fadeOut, float duration, float delay, bool pop, System::Action* callback)
    {
        OverlayObjectOf(overlay)->SetActive(true);
        // There is one callback slot, so a Show during a running fade replaces the earlier
        // callback.
        onFinished = callback;
        if (fadeOut)
        {
            fromColour = Color::Make(red, green, blue, alpha);
            toColour = Color::Make(red, green, blue, 0.0f);
        }
        else
        {
            // Starting from the overlay's present colour avoids a jump when an earlier fade
            // stopped part of the way.
            fromColour = overlay->get_color();
            toColour = Color::Make(red, green, blue, alpha);
        }
        // Set now so that the overlay already has its starting colour while the delay runs.
        overlay->set_color(fromColour);
        float fadeDelay = delay;
        if (fadeOut)
        {
            // The sequence runs on every fade out, with or without pop, and the delay does not
            // shift it.
            PopupSequenceRoutine* routine = static_cast<PopupSequenceRoutine*>(Tarmic::ObjectNew(PopupSequenceRoutine::Class()));
            routine->panel = this;
            TimedRoutine::Run(this, routine);
            // Just the fade is held back; Pop below gets the plain delay, so the parts grow before
            // the overlay starts to clear.
            fadeDelay += pop ? kPopHold : 0.0f;
        }
        else
            ResetPieces();
        // The tween reaches its step and completion handlers by the names in WindowTexts, so a
        // renamed handler needs its text changed as well.
        Tweener::ValueTo(Self(), TweenArgs({ { "from", Boxed(0.0f) }, { "to", Boxed(1.0f) }, { "duration", Boxed(duration) }, { "delay", Boxed(fadeDelay) },
                                     { "onStep", Tarmic::StringNewUTF8(WindowTexts::kFadeUpdateMessage) },
                                     { "onDone", Tarmic::StringNewUTF8(WindowTexts::kFadeCompleteMessage) } }));
        if (pop && OrvixEngine::Object::OpImplicit(popPart1))
            Pop(duration, delay);
    }

    void PopupPanel::Pop(float duration, float delay)
    {
        for (GameObject* part : { OverlayObjectOf(popPart1), Present(popPart2) })
            Tweener::ScaleTo(part, TweenArgs({ { "scale", Boxed(Vector3::get_one()) }, { "duration", Boxed(duration) }, { "delay", Boxed(delay) }, { "ease", Boxed(kPopEase) } }));
    }

    void PopupPanel::Shrink(float duration)
    {
        // popPart1 decides for both parts: without it popPart2 is not popped or shrunk either.
        if (!OrvixEngine::Object::OpImplicit(popPart1))
            return;
        Tweener::ScaleTo(OverlayObjectOf(popPart1), Vector3::get_zero(), duration);
        Tweener::ScaleTo(Present(popPart2), Vector3::get_zero(), duration);
    }

    void PopupPanel::ShowMessage(TarmicString* message)
    {
        OverlayObjectOf(messageText)->SetActive(true);
        messageText->set_text(message);
    }

    void PopupPanel::HideMessage() { OverlayObjectOf(messageText)->SetActive(false); }

    void PopupPanel::OnFadeUpdate(float t)
    {
        // A linear mix: from alpha 0.8 to 0, t = 0.25 gives 0.8 * 0.75 = 0.6. At t = 1 it yields
        // toColour exactly, which the comparison with zero below relies on.
        const Color c = Color::Make(fromColour.r * (1.0f - t) + toColour.r * t, fromColour.g * (1.0f - t) + toColour.g * t,
            fromColour.b * (1.0f - t) + toColour.b * t, fromColour.a * (1.0f - t) + toColour.a * t);
        Present(overlay)->set_color(c);
        // Zero alpha hides the overlay whichever way the fade goes. A fade in from a clear overlay
        // can pass here at t = 0, and the else branch then shows the overlay again on the next
        // step; it does not bring the message back.
        if (overlay->get_color().a == 0.0f)
        {
            OverlayObjectOf(overlay)->SetActive(false);
            HideMessage();
        }
        else
            OverlayObjectOf(overlay)->SetActive(true);
    }

    void PopupPanel::OnFadeComplete()
    {
        if (onFinished != nullptr)
            onFinished->Invoke();
    }

    // After one step's pause the waits are 1.0, 0.2, 0.1 and 0.7. The last three add up to 1.0,
    // the length of the longest tweens started in step 1, so the routine ends about when the
    // pieces come to rest.
    bool PopupSequenceRoutine::MoveNext()
    {
        switch (step)
        {
            case 0: Next(); return true;
            case 1:
            {
                if (!Waited(1.0f))
                    return true;
                Present(Present(panel->popPart2)->GetComponent<Shaker>())->Shake();
                // The side pieces part to x -60 and 60 and tilt opposite ways, the tilt ending
                // halfway through the move.
                MoveX(panel->leftPiece, -60.0f, 1.0f);
                MoveX(panel->rightPiece, 60.0f, 1.0f);
                TurnZ(panel->leftPiece, 12.0f, 0.5f);
                TurnZ(panel->rightPiece, -12.0f, 0.5f);
                Grow(panel->centrePiece, 0.7f);
                Grow(panel->badgePiece, 0.2f);
                MoveX(panel->centrePiece, 40.0f, 1.0f);
                Next();
                return true;
            }
            case 2:
                if (!Waited(0.2f))
                    return true;
                // The centre piece is still growing at this point, 0.2 into its 0.7.
                SetSprite(panel->centrePiece, panel->centreSpriteEnd);
                Next();
                return true;
            case 3:
                if (!Waited(0.1f))
                    return true;
                // The badge took 0.2 to grow, so it has been at full size for about 0.1 when its
                // sprite changes.
                SetSprite(panel->badgePiece, panel->badgeSpriteEnd);
                Next();
                return true;
            case 4:
                if (!Waited(0.7f))
                    return true;
                Next();
                return false;
            default: return false;
        }
    }
}

TARMIC_DEFINE_TABLE(Game::PopupSequenceRoutine)
TARMIC_DEFINE_TABLE(Game::PopupPanel)
