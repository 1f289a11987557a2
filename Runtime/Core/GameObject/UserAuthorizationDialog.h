// Keeps the hidden game object of the user-authorization dialog in step with its show flag.
#pragma once

#include <cstdint>

class Component;

// One process-wide record; whoever raises the dialog sets the show flag.
struct UserAuthorizationDialogState
{
    int32_t m_Show = 0;
    // The dialog's game object; 0 when none was made.
    int32_t m_GameObjectInstanceID = 0;

    static UserAuthorizationDialogState& Get();
};

// Creates the dialog's game object when shown, destroys it at once when hidden. Answers the
// dialog's script behaviour, or null when hidden or when it could not be made.
Component* UpdateUserAuthorizationDialog(UserAuthorizationDialogState& state);
