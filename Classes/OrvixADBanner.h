// An ad banner inside a parent view: placed by a layout code or at a manual centre, moved below the
// parent while hidden, hidden while the interface turns, and its delegate calls turned into the
// engine's ad events. Nothing in the engine creates one; a host program owns it. Main thread.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Host/HostObject.h"
#include "Platform/Services/PlatformAds/AdKit.h"
#include "Runtime/Platform/iOS/TouchInput.h"

class OrvixADBanner : public HostObject, public AdBannerViewDelegate
{
public:
    // Layout code -1 is manual; any other is vertical bits 0-1 (top, bottom, centre, manual) and
    // horizontal bits 2-3 (left, right, centre, manual). screenScale is the main screen's.
    OrvixADBanner(HostView* parent, int32_t layout, AdType type = kAdTypeBanner, float screenScale = 1.0f);
    ~OrvixADBanner() override;

    AdBannerView* GetView() const { return m_View.get(); }
    bool IsAdVisible() const { return m_Showing; }
    int32_t GetLayout() const { return m_Layout; }

    void LayoutBanner(int32_t layout);
    void PositionForUserLayout(float x, float y);
    void ShowBanner(bool show);
    void LayoutBannerImpl();
    // Centre x and y in the parent (a missing parent counts as zero bounds).
    float LayoutXImpl(const HostView* parent) const;
    float LayoutYImpl(const HostView* parent) const;

    // The banner's rectangle as the touch tracker sees it (registered in mode 1).
    const TouchView& GetTouchView() const { return m_TouchView; }

    // ---- banner delegate ----
    bool BannerViewActionShouldBegin(AdBannerView* banner, bool willLeaveApplication) override;
    void BannerViewActionDidFinish(AdBannerView* banner) override;
    void BannerViewDidLoadAd(AdBannerView* banner) override;
    void BannerViewDidFailToReceiveAd(AdBannerView* banner, const AdError& error) override;

private:
    void InterfaceWillChangeOrientation();
    void InterfaceDidChangeOrientation();

    std::unique_ptr<AdBannerView> m_View;
    float m_UserCenterX = 0.0f;
    float m_UserCenterY = 0.0f;
    int32_t m_Layout = 0;
    bool m_Showing = false;
    TouchView m_TouchView = {};
};
