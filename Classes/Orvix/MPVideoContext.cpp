// The movie context's start, showing and tear-down, and the holder view.
#include "Classes/Orvix/MPVideoContext.h"

#include <cstdio>

#include "Classes/OrvixAppController.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Runtime/PlatformBridge/PlatformBridge.h"

namespace
{
    // The one owning reference the movie code keeps, shared by the start, the touch handler and
    // both free functions. It keeps a movie alive even when the caller drops the pointer
    // InitAndPlay returned, and Finish empties it.
    std::shared_ptr<MPVideoContext> s_CurrentMovie;

    HostRect RootBounds()
    {
        HostView* root = GetAppControllerRootView();
        return root != nullptr ? root->GetBounds() : HostRect {};
    }

    // The frame keeps the given origin, while the view's own bounds start at zero: 10, 20, 300,
    // 200 gives that frame and bounds of 0, 0, 300, 200.
    void Place(HostView& view, const HostRect& bounds)
    {
        view.frame = bounds;
        view.SetBounds(HostRect { 0.0f, 0.0f, bounds.width, bounds.height });
    }
}

// ---- the holder ----

MovieHolderView::MovieHolderView(HostView* movieView, bool cancelOnTouch) : m_MovieView(movieView), m_CancelOnTouch(cancelOnTouch)
{
    const HostRect bounds = RootBounds();
    Place(*this, bounds);
    if (m_MovieView != nullptr)
    {
        Place(*m_MovieView, bounds);
        AddSubview(m_MovieView);
    }
    // A clear background: nothing of its own to draw.
    ClearContent();
}

MovieHolderView::~MovieHolderView()
{
    // The movie view is not owned here, so it is only detached, and only while it still sits in
    // this holder.
    if (m_MovieView != nullptr && m_MovieView->GetSuperview() == this)
        m_MovieView->RemoveFromSuperview();
}

void MovieHolderView::TouchesEnded()
{
    // Finish destroys the current movie's holder, normally this very object, so no member may be
    // touched after the call.
    if (s_CurrentMovie != nullptr && m_CancelOnTouch)
        s_CurrentMovie->Finish();
}

void MovieHolderView::OnOrvixUpdateViewLayout()
{
    const HostRect bounds = RootBounds();
    if (m_MovieView != nullptr)
        Place(*m_MovieView, bounds);
    Place(*this, bounds);
}

// ---- the context ----

std::shared_ptr<MPVideoContext> MPVideoContext::InitAndPlay(const std::string& url, const MovieColor& backgroundColor, int32_t controlStyle,
    int32_t scalingMode, bool cancelOnTouch)
{
    SetPlayerPausedFromPlatform(true);
    std::shared_ptr<MPVideoContext> context(new MPVideoContext());
    context->m_ControlMode = controlStyle;
    context->m_ScalingMode = scalingMode;
    context->m_BackgroundColor = backgroundColor;
    context->m_CancelOnTouch = cancelOnTouch;
    // The handlers are stored in the context itself, so they capture a raw pointer; a shared one
    // would make the context own itself and never be freed.
    context->Implement("moviePlayBackDidFinish:", [raw = context.get()](const void*) { raw->Finish(); });
    context->Implement("audioRouteChanged:", [raw = context.get()](const void*) {
        if (raw->m_MoviePlayer != nullptr)
            raw->m_MoviePlayer->Play();
    });
    // A movie already showing ends: one movie at a time.
    if (s_CurrentMovie != nullptr)
        s_CurrentMovie->Finish();
    // Filled after the old movie's Finish, which empties the slot it was held in.
    s_CurrentMovie = context;
    SetStopFullScreenMovieFunction(&FinishCurrentMovie);
    // The queued start holds only a weak reference: if the context is gone when its turn comes,
    // nothing is started.
    std::weak_ptr<MPVideoContext> weak = context;
    GetMainRunLoop().Post([weak, url]() {
        if (std::shared_ptr<MPVideoContext> live = weak.lock())
            live->ActuallyStartTheMovie(url);
    });
    return context;
}

MPVideoContext::~MPVideoContext()
{
    Finish();
}

void MPVideoContext::ActuallyStartTheMovie(const std::string& url)
{
    m_MoviePlayer = MoviePlayerController::Make(url);
    if (m_MoviePlayer == nullptr)
    {
        // Nothing would ever end the pause otherwise.
        std::printf("MPVideoContext: no movie player can be made for \"%s\"\n", url.c_str());
        // With no player and no holder yet, this only empties the slot and lifts the pause.
        Finish();
        return;
    }
    const MovieColor& colour = m_BackgroundColor;
    m_MoviePlayer->SetBackgroundColor(colour.red, colour.green, colour.blue, colour.alpha);
    m_MoviePlayer->PrepareToPlay();
    m_MoviePlayer->SetControlStyle(m_ControlMode);
    m_MoviePlayer->SetScalingMode(m_ScalingMode);

    HostNotificationCenter& center = HostNotificationCenter::Default();
    // Both end notifications are tied to this player, so another player's ending does not close
    // this movie. The route change is observed from any sender.
    center.AddObserver(this, "moviePlayBackDidFinish:", kMoviePlayerPlaybackDidFinish, m_MoviePlayer.get());
    center.AddObserver(this, "moviePlayBackDidFinish:", kMoviePlayerDidExitFullscreen, m_MoviePlayer.get());
    center.AddObserver(this, "audioRouteChanged:", kMediaAudioRouteChange);

    m_MovieHolderView = std::make_unique<MovieHolderView>(m_MoviePlayer->GetView(), m_CancelOnTouch);
    // The root view gets a plain pointer while the context keeps ownership, so Finish has to
    // detach the holder before freeing it.
    if (HostView* root = GetAppControllerRootView())
        root->AddSubview(m_MovieHolderView.get());
}

void MPVideoContext::Finish()
{
    // The slot may hold the last reference: this stays alive until the tear-down is done.
    std::shared_ptr<MPVideoContext> keep = s_CurrentMovie.get() == this ? s_CurrentMovie : nullptr;
    HostNotificationCenter& center = HostNotificationCenter::Default();
    // Observers are added only once a player exists. They go before Stop, so a notification it
    // causes cannot call Finish again halfway through.
    if (m_MoviePlayer != nullptr)
    {
        center.RemoveObserver(this, kMoviePlayerPlaybackDidFinish);
        center.RemoveObserver(this, kMoviePlayerDidExitFullscreen);
        center.RemoveObserver(this, kMediaAudioRouteChange);
    }
    // The holder must go before the player: its destructor still uses the movie view obtained from
    // that player.
    if (m_MovieHolderView != nullptr)
    {
        m_MovieHolderView->RemoveFromSuperview();
        m_MovieHolderView.reset();
    }
    if (m_MoviePlayer != nullptr)
    {
        m_MoviePlayer->Pause();
        m_MoviePlayer->Stop();
        m_MoviePlayer.reset();
    }
    if (s_CurrentMovie.get() == this)
        s_CurrentMovie.reset();
    if (IsPlayerPaused())
        SetPlayerPausedFromPlatform(false);
}

void FinishCurrentMovie()
{
    if (s_CurrentMovie != nullptr)
        s_CurrentMovie->Finish();
}

MPVideoContext* GetCurrentMovieContext()
{
    // A borrowed pointer, null with an empty slot; it may dangle once the movie finishes.
    return s_CurrentMovie.get();
}
