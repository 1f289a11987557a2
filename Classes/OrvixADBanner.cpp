// The banner's layout tables, its show and hide, and its delegate calls.
#include "Classes/OrvixADBanner.h"

#include <cstdio>

#include "Classes/Orvix/ViewControllerObservers.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/Platform/iOS/PlatformEvents.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"

namespace
{
    // The banner view is kept in place inside its parent, and its callbacks are turned into pause
    // calls and engine events. Setters store their value and then run LayoutBannerImpl, which
    // works out the centre, applies the fitting size and refreshes the touch rectangle. A banner
    // that is not showing is moved below the parent, while the view's hidden flag serves for the
    // time the interface turns.
    const uint32_t kBannerResizesWithParent = 0x12;

    HostRect BannerParentBounds(const HostView* view)
    {
        return view != nullptr ? view->GetBounds() : HostRect {};
    }
}

OrvixADBanner::OrvixADBanner(HostView* parent, int32_t layout, AdType type, float screenScale)
{
    // The handlers come before AddViewControllerObservers, which registers only selectors the
    // object already responds to.
    Implement("interfaceWillChangeOrientation:", [this](const void*) { InterfaceWillChangeOrientation(); });
    Implement("interfaceDidChangeOrientation:", [this](const void*) { InterfaceDidChangeOrientation(); });
    AddViewControllerObservers(this);

    m_View = std::make_unique<AdBannerView>(type);
    m_View->SetContentScaleFactor(screenScale);
    m_View->SetBounds(BannerParentBounds(parent));
    m_View->frame.width = m_View->GetBounds().width;
    m_View->frame.height = m_View->GetBounds().height;
    m_View->SetAutoresizingMask(kBannerResizesWithParent);
    m_View->SetDelegate(this);

    m_Layout = layout;
    m_Showing = false;

    // Added before the layout, which finds the parent through GetSuperview and would otherwise
    // work with zero bounds.
    if (parent != nullptr)
        parent->AddSubview(m_View.get());
    LayoutBannerImpl();
    // The tracker gets the member's address, so layouts update the rectangle in place and the
    // destructor must take it out again.
    SetObjectListMode(&m_TouchView, 1);
}

OrvixADBanner::~OrvixADBanner()
{
    RemoveViewControllerObservers(this);
    RemoveObjectFromTouchViewLists(&m_TouchView);
    // The view outlives this object, so it must not call back into it.
    m_View->SetDelegate(nullptr);
    // The view leaves its superview on a later turn, as the platform's removal does; the task owns
    // it until then.
    std::shared_ptr<AdBannerView> view(m_View.release());
    // A shared_ptr keeps the closure copyable, which a captured unique_ptr would not.
    GetMainRunLoop().Post([view]() { view->RemoveFromSuperview(); });
}

void OrvixADBanner::LayoutBanner(int32_t layout)
{
    m_Layout = layout;
    LayoutBannerImpl();
}

void OrvixADBanner::PositionForUserLayout(float x, float y)
{
    m_UserCenterX = x;
    m_UserCenterY = y;
    LayoutBannerImpl();
}

void OrvixADBanner::ShowBanner(bool show)
{
    // Unhidden for both values: the view may still be hidden from a turn, and a banner that is not
    // shown is put out of sight by its position.
    m_View->SetHidden(false);
    m_Showing = show;
    LayoutBannerImpl();
}

float OrvixADBanner::LayoutXImpl(const HostView* parent) const
{
    const HostRect parentBounds = BannerParentBounds(parent);
    const HostRect bannerBounds = m_View->GetBounds();
    // A standard banner is centred across the parent whatever the layout says, the manual code
    // included.
    if (m_View->GetAdType() == kAdTypeBanner)
        return parentBounds.width * 0.5f;
    if (m_Layout == -1)
        return m_UserCenterX;
    // Layout 9 is binary 1001: the horizontal bits give 2, centre, and the vertical bits 1,
    // bottom. A 100 x 50 view of another ad type in a 320 x 480 parent gets its centre at 160,
    // 455.
    switch ((m_Layout >> 2) & 3)
    {
        case 0: return bannerBounds.width * 0.5f;
        case 1: return parentBounds.width - bannerBounds.width * 0.5f;
        case 2: return parentBounds.width * 0.5f;
        default: return m_UserCenterX;
    }
}

float OrvixADBanner::LayoutYImpl(const HostView* parent) const
{
    const HostRect parentBounds = BannerParentBounds(parent);
    const HostRect bannerBounds = m_View->GetBounds();
    // With heights 480 and 50 the centre lies at 530, so the top edge at 505 is below the parent.
    if (!m_Showing)
        return parentBounds.height + bannerBounds.height;
    // Tested before the bits are masked, as -1 & 1 would put a standard banner at the bottom.
    if (m_Layout == -1)
        return m_UserCenterY;
    // A standard banner is only ever at the top or the bottom.
    const int32_t vertical = m_View->GetAdType() == kAdTypeBanner ? (m_Layout & 1) : (m_Layout & 3);
    switch (vertical)
    {
        case 0: return bannerBounds.height * 0.5f;
        case 1: return parentBounds.height - bannerBounds.height * 0.5f;
        case 2: return parentBounds.height * 0.5f;
        default: return m_UserCenterY;
    }
}

void OrvixADBanner::LayoutBannerImpl()
{
    HostView* parent = m_View->GetSuperview();
    const float x = LayoutXImpl(parent);
    const float y = LayoutYImpl(parent);
    const HostRect parentBounds = BannerParentBounds(parent);
    float width = 0.0f, height = 0.0f;
    m_View->SizeThatFits(parentBounds.width, parentBounds.height, &width, &height);
    const HostRect old = m_View->GetBounds();
    m_View->frame.width = width;
    m_View->frame.height = height;
    m_View->SetCenter(x, y);
    m_View->SetBounds(HostRect { old.x, old.y, width, height });
    if (parent != nullptr)
        parent->LayoutSubviews();

    const float originX = parent != nullptr ? parent->frame.x : 0.0f;
    const float originY = parent != nullptr ? parent->frame.y : 0.0f;
    // The view's frame is relative to the parent, so the parent's own origin is added: a parent at
    // 10, 20 and a banner at 0, 430 give 10, 450.
    m_TouchView = TouchView { originX + m_View->frame.x, originY + m_View->frame.y, width, height };
}

void OrvixADBanner::InterfaceWillChangeOrientation()
{
    // m_Showing is left alone, so the end of the turn knows whether to bring the view back.
    m_View->SetHidden(true);
}

void OrvixADBanner::InterfaceDidChangeOrientation()
{
    if (m_Showing)
        m_View->SetHidden(false);
    LayoutBannerImpl();
}

bool OrvixADBanner::BannerViewActionShouldBegin(AdBannerView*, bool willLeaveApplication)
{
    // The player is paused only when the ad runs inside the application. The action itself is
    // always allowed.
    if (!willLeaveApplication)
        SetPlayerPausedFromPlatform(true);
    return true;
}

void OrvixADBanner::BannerViewActionDidFinish(AdBannerView*)
{
    SetPlayerPausedFromPlatform(false);
    RaiseBannerActionFinished();
}

void OrvixADBanner::BannerViewDidLoadAd(AdBannerView*)
{
    RaiseBannerLoaded();
}

void OrvixADBanner::BannerViewDidFailToReceiveAd(AdBannerView*, const AdError& error)
{
    std::printf("ADBannerView error: %s\n", error.localizedDescription.c_str());
    // Cleared before the layout, which then moves the banner below the parent.
    m_Showing = false;
    RaiseBannerFailedToLoad();
    LayoutBannerImpl();
}
