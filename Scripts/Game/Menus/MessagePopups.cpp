/*
 * Both fills write their texts and then start a PopupAutoCloseRoutine on the popup itself, which
 * closes it when the wait ends. A missing text field raises the null-reference exception first, so
 * that fill starts no timer. The fields are checked one by one, so a title can already be written
 * when a missing amount text raises.
 */
#include "Scripts/Game/Menus/MessagePopups.h"

#include <string>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"

namespace Game
{
    namespace
    {
        OrvixEngine::UI::Text* CheckedText(OrvixEngine::UI::Text* text)
        {
            if (text == nullptr)
                Tarmic::RaiseNullReference();
            return text;
        }
    }

    bool PopupAutoCloseRoutine::MoveNext()
    {
        if (step == 0)
        {
            Next();
            return true;
        }
        // While the wait runs the step is still 1, and true asks for another call; a call after
        // the close finds a different step and gets false.
        if (step != 1 || !Waited(kShowTime))
            return step == 1;
        Next();
        PopupBase::CloseWindow(popup);
        return false;
    }

    void PopupAutoCloseRoutine::Start(PopupBase* popup)
    {
        PopupAutoCloseRoutine* routine = static_cast<PopupAutoCloseRoutine*>(Tarmic::ObjectNew(Class()));
        routine->popup = popup;
        TimedRoutine::Run(popup, routine);
    }

    void DelayedActivator::ShowMessage(TarmicString* message)
    {
        CheckedText(messageText)->set_text(message);
        PopupAutoCloseRoutine::Start(this);
    }

    void CounterLabel::ShowAmount(TarmicString* title, int32_t amount)
    {
        CheckedText(titleText)->set_text(title);
        CheckedText(amountText)->set_text(Tarmic::StringNewUTF8((std::string(kAmountPrefix) + std::to_string(amount)).c_str()));
        PopupAutoCloseRoutine::Start(this);
    }
}

TARMIC_DEFINE_TABLE(Game::PopupAutoCloseRoutine)
TARMIC_DEFINE_TABLE(Game::DelayedActivator)
TARMIC_DEFINE_TABLE(Game::CounterLabel)
