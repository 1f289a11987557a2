/*
 * Slides a window's panel in and out with tweens. Activation sets the panel off to one side and
 * tweens it to local zero; Close either starts a coroutine that slides the panel away and waits,
 * or finishes at once. Both ways end in FinishClose, which runs the callback before the window is
 * deactivated.
 */
#include "Scripts/Game/Menus/PopupBase.h"

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicInvoke.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Game/Audio/SoundBank.h"
#include "Scripts/Game/Tween/TweenArguments.h"

namespace Game
{
    using OrvixEngine::Vector3;

    Vector3 PopupBase::EntryOffset(int32_t slide)
    {
        switch (static_cast<PopupSlide>(slide))
        {
            case PopupSlide::FromBelow: return Vector3{ 0.0f, -kEntryDistance, 0.0f };
            case PopupSlide::FromAbove: return Vector3{ 0.0f, kEntryDistance, 0.0f };
            case PopupSlide::FromLeft: return Vector3{ -kEntryDistance, 0.0f, 0.0f };
            case PopupSlide::FromRight: return Vector3{ kEntryDistance, 0.0f, 0.0f };
            default: return Vector3::get_zero();
        }
    }

    // Signs are opposite to EntryOffset: a panel from the left enters at x -2000, rests at 0 and
    // leaves towards x 3000 in the same half second. With None the target is zero, so an animated
    // close keeps the panel in place but still waits.
    Vector3 PopupBase::ExitOffset(int32_t slide)
    {
        // The panel goes on the way it came, farther than it entered.
        switch (static_cast<PopupSlide>(slide))
        {
            case PopupSlide::FromBelow: return Vector3{ 0.0f, kExitDistance, 0.0f };
            case PopupSlide::FromAbove: return Vector3{ 0.0f, -kExitDistance, 0.0f };
            case PopupSlide::FromLeft: return Vector3{ kExitDistance, 0.0f, 0.0f };
            case PopupSlide::FromRight: return Vector3{ -kExitDistance, 0.0f, 0.0f };
            default: return Vector3::get_zero();
        }
    }

    void PopupBase::SlidePanel(Vector3 to)
    {
        if (panel == nullptr)
            Tarmic::RaiseNullReference();
        Tweener::MoveTo(static_cast<OrvixEngine::GameObject*>(panel->GetGameObjectObject()),
            TweenArgs({ { "position", Boxed(to) }, { "local", Boxed(true) }, { "duration", Boxed(kSlideTime) }, { "ease", Boxed(kSlideEase) } }));
    }

    void PopupBase::OnEnable()
    {
        if (!OrvixEngine::Object::OpImplicit(panel))
            return;
        // The tween is given just a target, so the starting place has to be set before it begins.
        panel->SetLocalPosition(EntryOffset(slideFrom));
        SlidePanel(Vector3::get_zero());
    }

    void PopupBase::Close()
    {
        SoundBank* bank = SoundBank::Instance();
        if (bank == nullptr || bank->menuClips == nullptr)
            Tarmic::RaiseNullReference();
        bank->Play(bank->menuClips->close, 0.0f);
        if (animateClose)
        {
            PopupCloseRoutine* routine = static_cast<PopupCloseRoutine*>(Tarmic::ObjectNew(PopupCloseRoutine::Class()));
            routine->popup = this;
            // The window must stay active during the slide; falling through to FinishClose would
            // hide it at once.
            TimedRoutine::Run(this, routine);
            return;
        }
        FinishClose();
    }

    void PopupBase::FinishClose()
    {
        // The callback stays stored, so a window that is opened again calls it at its next close
        // too.
        if (onClosed != nullptr)
            onClosed->Invoke();
        gameObject()->SetActive(false);
    }

    void PopupBase::CloseWindow(PopupBase* popup)
    {
        if (popup == nullptr)
            Tarmic::RaiseNullReference();
        // Close is not a C++ virtual, so popup->Close() would run the base version; CallVirtual
        // picks the override from the popup's class.
        static const TarmicMethod* const s_Close = Tarmic::ClassFindMethodInHierarchy(Class(), "Close", 0);
        Tarmic::CallVirtual<void>(popup, s_Close);
    }

    bool PopupCloseRoutine::MoveNext()
    {
        switch (step)
        {
            case 0:
                popup->SlidePanel(PopupBase::ExitOffset(popup->slideFrom));
                Next();
                return true;
            case 1:
                if (!Waited(PopupBase::kSlideTime))
                    return true;
                Next();
                popup->FinishClose();
                return false;
            default: return false;
        }
    }
}

TARMIC_DEFINE_TABLE(Game::PopupCloseRoutine)
TARMIC_DEFINE_TABLE(Game::PopupBase)
