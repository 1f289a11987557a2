// Full-screen movies: a movie context pauses the engine, shows a movie player's view in a holder
// added as the topmost subview of the root view (over the engine view) and, when the movie ends,
// leaves full screen or is cancelled by a touch, takes the view away, stops the player and lets the
// engine run again. The context fills the current-movie slot when it starts, so the engine's
// platform stop step (FinishCurrentMovie) and cancel-on-touch reach it. A context whose movie
// player cannot be made ends itself. Nothing in the engine starts one. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Classes/OrvixView.h"
#include "Platform/Host/HostObject.h"
#include "Platform/Host/HostView.h"
#include "Platform/Services/Media/MediaKit.h"

// The view that carries the movie player's view: it swallows touches (the engine view beneath
// sees none), and a lifted touch ends the movie when cancel-on-touch is set.
class MovieHolderView : public HostView, public OrvixViewLayoutListener
{
public:
    MovieHolderView(HostView* movieView, bool cancelOnTouch);
    ~MovieHolderView() override;

    void TouchesBegan() {}
    void TouchesMoved() {}
    void TouchesCancelled() {}
    void TouchesEnded();
    // The movie view's frame, then the holder's, to the root view's bounds (zero without one).
    void OnOrvixUpdateViewLayout() override;

    HostView* GetMovieView() const { return m_MovieView; }
    bool CancelsOnTouch() const { return m_CancelOnTouch; }

private:
    HostView* m_MovieView;
    bool m_CancelOnTouch;
};

struct MovieColor
{
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 1.0f;
};

class MPVideoContext : public HostObject, public std::enable_shared_from_this<MPVideoContext>
{
public:
    // Pauses the engine, stores the settings, fills the current-movie slot and starts the movie on a
    // later turn of the main run loop.
    static std::shared_ptr<MPVideoContext> InitAndPlay(const std::string& url, const MovieColor& backgroundColor, int32_t controlStyle,
        int32_t scalingMode, bool cancelOnTouch);
    // Finishes first.
    ~MPVideoContext() override;

    void ActuallyStartTheMovie(const std::string& url);
    // Safe more than once: a second call only empties the slot and re-checks the engine's pause.
    void Finish();

    MoviePlayerController* GetMoviePlayer() const { return m_MoviePlayer.get(); }
    MovieHolderView* GetMovieHolderView() const { return m_MovieHolderView.get(); }

private:
    MPVideoContext() = default;

    std::unique_ptr<MoviePlayerController> m_MoviePlayer;
    std::unique_ptr<MovieHolderView> m_MovieHolderView;
    int32_t m_ControlMode = 0;
    int32_t m_ScalingMode = 0;
    MovieColor m_BackgroundColor;
    bool m_CancelOnTouch = false;
};

// Sends the context in the current-movie slot Finish; nothing with an empty slot.
void FinishCurrentMovie();
MPVideoContext* GetCurrentMovieContext();
