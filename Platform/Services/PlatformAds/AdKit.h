// The platform's ad kit, offline: banner views of the two ad types with their fitting sizes and a
// picture of ours, and full-screen interstitials that load, are presented modally over a view
// controller, unload and run actions. Nothing is fetched: every load fails with "No ad is available
// offline." one run-loop turn later, unless a test scripts another outcome (AdKitTesting.h). All
// calls and delegate calls happen on the main thread; answers arrive on later turns of the main run
// loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Host/HostView.h"

class HostViewController;

enum AdType : int32_t
{
    kAdTypeBanner = 0,
    kAdTypeMediumRectangle = 1,
};

struct AdError
{
    std::string localizedDescription;
};

class AdBannerView;
class AdInterstitial;

class AdBannerViewDelegate
{
public:
    // Answers whether the action may run; willLeaveApplication says it opens another application.
    virtual bool BannerViewActionShouldBegin(AdBannerView* banner, bool willLeaveApplication) = 0;
    virtual void BannerViewActionDidFinish(AdBannerView* banner) = 0;
    virtual void BannerViewDidLoadAd(AdBannerView* banner) = 0;
    virtual void BannerViewDidFailToReceiveAd(AdBannerView* banner, const AdError& error) = 0;

protected:
    ~AdBannerViewDelegate() = default;
};

class AdInterstitialDelegate
{
public:
    virtual void InterstitialAdDidLoad(AdInterstitial* ad) = 0;
    virtual void InterstitialAdDidFail(AdInterstitial* ad, const AdError& error) = 0;
    virtual void InterstitialAdDidUnload(AdInterstitial* ad) = 0;
    virtual bool InterstitialAdActionShouldBegin(AdInterstitial* ad, bool willLeaveApplication) = 0;
    virtual void InterstitialAdActionDidFinish(AdInterstitial* ad) = 0;

protected:
    ~AdInterstitialDelegate() = default;
};

// A banner starts loading when it is made; a loaded banner shows our picture as its content.
class AdBannerView : public HostView
{
public:
    explicit AdBannerView(AdType type);
    ~AdBannerView() override;

    AdType GetAdType() const { return m_Type; }
    // 320 x 50 points for a banner, 300 x 250 for a medium rectangle, whatever size is offered.
    void SizeThatFits(float width, float height, float* outWidth, float* outHeight) const;

    void SetDelegate(AdBannerViewDelegate* delegate) { m_Delegate = delegate; }
    AdBannerViewDelegate* GetDelegate() const { return m_Delegate; }
    void SetContentScaleFactor(float scale) { m_ContentScale = scale; }
    float GetContentScaleFactor() const { return m_ContentScale; }
    void SetHidden(bool hidden) { m_Hidden = hidden; }
    bool IsHidden() const { return m_Hidden; }
    bool IsBannerLoaded() const { return m_Loaded; }

    // The centre of the frame; setting it moves the frame, keeping its size.
    void SetCenter(float x, float y);
    void GetCenter(float* outX, float* outY) const;

    // The kit's answers (AdKit.cpp).
    void FinishLoad(bool loaded, const std::string& error);
    uint64_t GetIdentity() const { return m_Identity; }

private:
    AdType m_Type;
    AdBannerViewDelegate* m_Delegate = nullptr;
    float m_ContentScale = 1.0f;
    bool m_Hidden = false;
    bool m_Loaded = false;
    uint64_t m_Identity;
};

// Loads when it is made. Presented, it covers the game through a modal controller of its own: the
// presenting controller's view disappears, and appears again when the ad is closed.
class AdInterstitial
{
public:
    AdInterstitial();
    ~AdInterstitial();
    AdInterstitial(const AdInterstitial&) = delete;
    AdInterstitial& operator=(const AdInterstitial&) = delete;

    void SetDelegate(AdInterstitialDelegate* delegate) { m_Delegate = delegate; }
    AdInterstitialDelegate* GetDelegate() const { return m_Delegate; }
    bool IsLoaded() const { return m_Loaded; }
    bool IsPresented() const { return m_Presenter != nullptr; }
    // False (nothing shown) when not loaded, already presented or without a controller.
    bool PresentFromViewController(HostViewController* controller);
    // The player closes the ad: the cover goes and the presenting controller's view appears again.
    void Dismiss();

    // The kit's answers (AdKit.cpp).
    void FinishLoad(bool loaded, const std::string& error);
    void Unload();
    uint64_t GetIdentity() const { return m_Identity; }

private:
    AdInterstitialDelegate* m_Delegate = nullptr;
    bool m_Loaded = false;
    HostViewController* m_Presenter = nullptr;
    std::unique_ptr<HostView> m_Cover;
    uint64_t m_Identity;
};
