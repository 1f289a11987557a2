// The host's view controllers have no modal presentation of their own, so the one screen shown over
// the root is kept here, with the appearance calls the platform would make.
#include "Runtime/GameService/GameCenterScreens.h"

#include "Platform/Host/HostViewController.h"

namespace
{
    HostViewController* s_Presenting = nullptr;
    HostViewController* s_Presented = nullptr;
}

void PresentOnRootViewController(HostViewController* controller)
{
    HostViewController* root = GetHostRootViewController();
    if (root == nullptr || controller == nullptr || s_Presented == controller)
        return;
    // The platform refuses a second modal screen on a root that shows one.
    if (s_Presented != nullptr && s_Presenting == root)
        return;
    controller->ViewWillAppear(true);
    s_Presenting = root;
    s_Presented = controller;
    controller->ViewDidAppear(true);
}

void DismissRootModalViewController()
{
    HostViewController* controller = s_Presented;
    if (controller == nullptr)
        return;
    controller->ViewWillDisappear(true);
    s_Presented = nullptr;
    s_Presenting = nullptr;
    controller->ViewDidDisappear(true);
}

HostViewController* GetRootPresentedViewController()
{
    return s_Presented;
}

HostViewController* GetRootPresentingViewController()
{
    return s_Presenting;
}
