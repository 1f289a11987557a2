// The hint panel's activation.
#include "Scripts/Game/Menus/HintPanel.h"

#include "Scripts/Engine/GameObject.h"

namespace Game
{
    void HintPanel::Show(bool visible, bool animated)
    {
        (void)animated;
        gameObject()->SetActive(visible);
    }
}
