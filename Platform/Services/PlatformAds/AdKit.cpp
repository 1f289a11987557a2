// The offline ad kit: loads answered on later run-loop turns from the scripted outcomes (offline
// failure by default), the live ads by identity so that an answer for an ad that went away is
// dropped.
#include "Platform/Services/PlatformAds/AdKit.h"

#include <algorithm>
#include <deque>
#include <map>
#include <vector>

#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostViewController.h"
#include "Platform/Services/PlatformAds/AdKitTesting.h"

namespace
{
    const char* const kOfflineError = "No ad is available offline.";

    struct KitState
    {
        std::deque<AdKit::Testing::LoadOutcome> scripted;
        int loadCount = 0;
        // Bumped by a reset: answers queued before it are dropped.
        uint64_t generation = 1;
        uint64_t nextIdentity = 1;
        std::map<uint64_t, AdBannerView*> banners;
        std::map<uint64_t, AdInterstitial*> interstitials;
    };

    KitState& State()
    {
        static KitState state;
        return state;
    }

    // Runs the task on the turn'th later turn of the main run loop, unless a reset came between.
    void PostAfterTurns(int turns, std::function<void()> task)
    {
        const uint64_t generation = State().generation;
        GetMainRunLoop().Post([turns, generation, task = std::move(task)]() mutable {
            if (State().generation != generation)
                return;
            if (turns > 1)
                PostAfterTurns(turns - 1, std::move(task));
            else
                task();
        });
    }

    AdKit::Testing::LoadOutcome TakeOutcome()
    {
        KitState& state = State();
        ++state.loadCount;
        if (state.scripted.empty())
            return AdKit::Testing::LoadOutcome { false, kOfflineError, 1 };
        AdKit::Testing::LoadOutcome outcome = state.scripted.front();
        state.scripted.pop_front();
        return outcome;
    }

    template<class Ad>
    void RequestLoad(std::map<uint64_t, Ad*>& live, uint64_t identity)
    {
        const AdKit::Testing::LoadOutcome outcome = TakeOutcome();
        PostAfterTurns(std::max(outcome.turns, 1), [&live, identity, outcome]() {
            auto it = live.find(identity);
            if (it != live.end())
                it->second->FinishLoad(outcome.loaded, outcome.error);
        });
    }

    // Our own ad picture: a dark band with a lighter frame, so a drawn ad is told apart from the game.
    HostImage MakeAdPicture(int32_t width, int32_t height)
    {
        HostImage image;
        image.width = width;
        image.height = height;
        image.rgba.resize(static_cast<size_t>(width) * height * 4);
        for (int32_t y = 0; y < height; ++y)
        {
            for (int32_t x = 0; x < width; ++x)
            {
                const bool edge = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
                uint8_t* pixel = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
                pixel[0] = edge ? 230 : 30;
                pixel[1] = edge ? 230 : 60;
                pixel[2] = edge ? 230 : 120;
                pixel[3] = 255;
            }
        }
        return image;
    }
}

// ---- banner views ----

AdBannerView::AdBannerView(AdType type) : m_Type(type), m_Identity(State().nextIdentity++)
{
    KitState& state = State();
    state.banners[m_Identity] = this;
    RequestLoad(state.banners, m_Identity);
}

AdBannerView::~AdBannerView()
{
    State().banners.erase(m_Identity);
}

void AdBannerView::SizeThatFits(float, float, float* outWidth, float* outHeight) const
{
    const bool rectangle = m_Type == kAdTypeMediumRectangle;
    *outWidth = rectangle ? 300.0f : 320.0f;
    *outHeight = rectangle ? 250.0f : 50.0f;
}

void AdBannerView::SetCenter(float x, float y)
{
    frame.x = x - frame.width * 0.5f;
    frame.y = y - frame.height * 0.5f;
}

void AdBannerView::GetCenter(float* outX, float* outY) const
{
    *outX = frame.x + frame.width * 0.5f;
    *outY = frame.y + frame.height * 0.5f;
}

void AdBannerView::FinishLoad(bool loaded, const std::string& error)
{
    m_Loaded = loaded;
    if (loaded)
    {
        float width = 0.0f, height = 0.0f;
        SizeThatFits(0.0f, 0.0f, &width, &height);
        SetContent(MakeAdPicture(static_cast<int32_t>(width), static_cast<int32_t>(height)), kHostContentScaleToFill);
        if (m_Delegate != nullptr)
            m_Delegate->BannerViewDidLoadAd(this);
        return;
    }
    ClearContent();
    if (m_Delegate != nullptr)
        m_Delegate->BannerViewDidFailToReceiveAd(this, AdError { error });
}

// ---- interstitials ----

AdInterstitial::AdInterstitial() : m_Identity(State().nextIdentity++)
{
    KitState& state = State();
    state.interstitials[m_Identity] = this;
    RequestLoad(state.interstitials, m_Identity);
}

AdInterstitial::~AdInterstitial()
{
    State().interstitials.erase(m_Identity);
    // The game never stays covered by an ad that is gone.
    m_Delegate = nullptr;
    Dismiss();
}

bool AdInterstitial::PresentFromViewController(HostViewController* controller)
{
    if (!m_Loaded || m_Presenter != nullptr || controller == nullptr)
        return false;
    m_Presenter = controller;
    m_Cover = std::make_unique<HostView>();
    if (HostView* view = controller->GetView())
        m_Cover->frame = view->frame;
    m_Cover->SetBounds(HostRect { 0.0f, 0.0f, m_Cover->frame.width, m_Cover->frame.height });
    m_Cover->SetContent(MakeAdPicture(64, 64), kHostContentScaleToFill);
    controller->ViewWillDisappear(true);
    m_Cover->AddToKeyWindow();
    controller->ViewDidDisappear(true);
    return true;
}

void AdInterstitial::Dismiss()
{
    if (m_Presenter == nullptr)
        return;
    HostViewController* presenter = m_Presenter;
    m_Presenter = nullptr;
    presenter->ViewWillAppear(true);
    m_Cover->RemoveFromSuperview();
    m_Cover.reset();
    presenter->ViewDidAppear(true);
}

void AdInterstitial::FinishLoad(bool loaded, const std::string& error)
{
    m_Loaded = loaded;
    if (m_Delegate == nullptr)
        return;
    if (loaded)
        m_Delegate->InterstitialAdDidLoad(this);
    else
        m_Delegate->InterstitialAdDidFail(this, AdError { error });
}

void AdInterstitial::Unload()
{
    m_Loaded = false;
    if (m_Delegate != nullptr)
        m_Delegate->InterstitialAdDidUnload(this);
}

// ---- the test interface ----

void AdKit::Testing::Reset()
{
    KitState& state = State();
    state.scripted.clear();
    state.loadCount = 0;
    ++state.generation;
}

void AdKit::Testing::ScriptNextLoad(const LoadOutcome& outcome)
{
    State().scripted.push_back(outcome);
}

int AdKit::Testing::GetLoadCount()
{
    return State().loadCount;
}

void AdKit::Testing::UnloadInterstitial(AdInterstitial* ad)
{
    ad->Unload();
}

bool AdKit::Testing::TapBanner(AdBannerView* banner, bool leavesApplication)
{
    AdBannerViewDelegate* delegate = banner->GetDelegate();
    return banner->IsBannerLoaded() && delegate != nullptr && delegate->BannerViewActionShouldBegin(banner, leavesApplication);
}

void AdKit::Testing::FinishBannerAction(AdBannerView* banner)
{
    if (AdBannerViewDelegate* delegate = banner->GetDelegate())
        delegate->BannerViewActionDidFinish(banner);
}

bool AdKit::Testing::TapInterstitial(AdInterstitial* ad, bool leavesApplication)
{
    AdInterstitialDelegate* delegate = ad->GetDelegate();
    return ad->IsPresented() && delegate != nullptr && delegate->InterstitialAdActionShouldBegin(ad, leavesApplication);
}

void AdKit::Testing::FinishInterstitialAction(AdInterstitial* ad)
{
    // The action's end closes the ad, then the delegate hears of it.
    ad->Dismiss();
    if (AdInterstitialDelegate* delegate = ad->GetDelegate())
        delegate->InterstitialAdActionDidFinish(ad);
}
