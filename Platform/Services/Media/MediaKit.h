// The media layer's playback objects over movie files: assets from file URLs and http(s) URLs
// (fetched whole), loaded asynchronously key by key; player items with an observed status, a
// duration, tracks and a play-to-end notification; players with a rate, a current time on the host's
// clock (HostTimers), seeks, item replacement and an audio mix; asset readers with a BGRA track
// output; a movie player controller with a view of its own for full-screen movies. Everything but an
// asset's loading runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Host/HostPixelBuffer.h"
#include "Platform/Host/HostView.h"
#include "Platform/Services/Media/MovieFile.h"

// Notification names (the sender is the item, or none for the route).
extern const char* const kMediaPlayerItemDidPlayToEndTime;
extern const char* const kMediaAudioRouteChange;

enum MediaLoadStatus
{
    kMediaLoadUnknown = 0,
    kMediaLoadLoading = 1,
    kMediaLoadLoaded = 2,
    kMediaLoadFailed = 3,
    kMediaLoadCancelled = 4,
};

enum MediaType
{
    kMediaTypeVideo = 1,
    kMediaTypeAudio = 2,
};

struct MediaTrack
{
    int32_t trackID = 0;
    int32_t mediaType = 0;
    // The picture's size for a video track.
    float naturalWidth = 0.0f;
    float naturalHeight = 0.0f;
};

HostMediaTime MediaTimeFromSeconds(double seconds, int32_t timescale);
double MediaTimeSeconds(const HostMediaTime& time);
int CompareMediaTimes(const HostMediaTime& a, const HostMediaTime& b);

class MediaAsset : public std::enable_shared_from_this<MediaAsset>
{
public:
    // Null for a text that is neither a file URL ("file://...") nor an http(s) URL.
    static std::shared_ptr<MediaAsset> Make(const std::string& url);

    const std::string& GetURL() const { return m_URL; }
    bool IsFileURL() const { return m_File; }
    // Loads the keys ("tracks", "playable", "duration") on the kit's loading thread; the completion
    // runs on that thread once all are loaded or failed.
    void LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion);
    // The key's status; a failed one gives its error's description.
    int StatusOfValue(const std::string& key, std::string* error = nullptr) const;
    bool IsPlayable() const;
    std::vector<MediaTrack> TracksWithMediaType(int32_t mediaType) const;
    HostMediaTime GetDuration() const;
    // A decoder of its own over the loaded bytes (null before loading or for an unplayable file).
    std::unique_ptr<MovieFile> OpenMovie(std::string& error) const;

private:
    explicit MediaAsset(std::string url, bool file) : m_URL(std::move(url)), m_File(file) {}
    void LoadNow();

    std::string m_URL;
    bool m_File;
    mutable std::mutex m_Lock;
    bool m_Loaded = false;
    std::string m_Error;
    std::vector<uint8_t> m_Bytes;
    MovieFileInfo m_Info;
    bool m_Playable = false;
    std::vector<std::string> m_RequestedKeys;
};

class MediaPlayerItem
{
public:
    enum Status
    {
        kStatusUnknown = 0,
        kStatusReadyToPlay = 1,
        kStatusFailed = 2,
    };
    struct AudioMixEntry
    {
        int32_t trackID;
        float volume;
    };

    // The status settles on a later turn of the main run loop.
    static std::shared_ptr<MediaPlayerItem> Make(const std::shared_ptr<MediaAsset>& asset);
    ~MediaPlayerItem();

    const std::shared_ptr<MediaAsset>& GetAsset() const { return m_Asset; }
    int GetStatus() const { return m_Status; }
    const std::string& GetError() const { return m_Error; }
    HostMediaTime GetDuration() const;
    // Called at once with the current status (the initial value), then on every change; null stops it.
    void ObserveStatus(std::function<void(int)> observer);
    void SetAudioMix(std::vector<AudioMixEntry> mix) { m_AudioMix = std::move(mix); }
    const std::vector<AudioMixEntry>& GetAudioMix() const { return m_AudioMix; }

private:
    MediaPlayerItem() = default;
    void Settle();

    std::shared_ptr<MediaAsset> m_Asset;
    int m_Status = kStatusUnknown;
    std::string m_Error;
    std::function<void(int)> m_StatusObserver;
    std::vector<AudioMixEntry> m_AudioMix;
    std::shared_ptr<MediaPlayerItem*> m_Self;
};

class MediaPlayer
{
public:
    explicit MediaPlayer(std::shared_ptr<MediaPlayerItem> item);
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    const std::shared_ptr<MediaPlayerItem>& GetCurrentItem() const { return m_Item; }
    void ReplaceCurrentItem(std::shared_ptr<MediaPlayerItem> item);
    // Called at once with the current item, then on every replacement; null stops it.
    void ObserveCurrentItem(std::function<void(MediaPlayerItem*)> observer);

    float GetRate() const { return m_Rate; }
    void SetRate(float rate);
    void Play() { SetRate(1.0f); }
    void Pause() { SetRate(0.0f); }
    // The item's time now: where the last seek or rate change left it, moved on by the host's clock
    // at the rate, and never past the item's end.
    HostMediaTime GetCurrentTime() const;
    void SeekToTime(const HostMediaTime& time);
    void SetAllowsExternalPlayback(bool allows) { m_ExternalPlayback = allows; }
    bool AllowsExternalPlayback() const { return m_ExternalPlayback; }

    // The main loop's look at the clock: the item's end reached while playing posts the play-to-end
    // notification once and pauses.
    void Poll();

private:
    double PositionSeconds() const;
    void Anchor();

    std::shared_ptr<MediaPlayerItem> m_Item;
    std::function<void(MediaPlayerItem*)> m_ItemObserver;
    float m_Rate = 0.0f;
    double m_AnchorPosition = 0.0;
    uint64_t m_AnchorClock = 0;
    bool m_ExternalPlayback = true;
    bool m_EndPosted = false;
    struct Source;
    std::unique_ptr<Source> m_Source;
};

class MediaAssetReaderTrackOutput
{
public:
    // Only 32-bit BGRA ('BGRA') is read.
    MediaAssetReaderTrackOutput(const MediaTrack& track, uint32_t pixelFormat);
    void SetAlwaysCopiesSampleData(bool copies) { m_Copies = copies; }
    // The next frame inside the reader's time range, or null at its end.
    HostSampleBufferRef CopyNextSampleBuffer();

private:
    friend class MediaAssetReader;
    MediaTrack m_Track;
    uint32_t m_PixelFormat;
    bool m_Copies = true;
    class MediaAssetReader* m_Reader = nullptr;
};

class MediaAssetReader
{
public:
    enum Status
    {
        kStatusUnknown = 0,
        kStatusReading = 1,
        kStatusCompleted = 2,
        kStatusFailed = 3,
        kStatusCancelled = 4,
    };

    // Null with the error for an asset that is not loaded or not playable.
    static std::unique_ptr<MediaAssetReader> Make(const std::shared_ptr<MediaAsset>& asset, std::string* error);
    ~MediaAssetReader();

    void SetTimeRange(const HostMediaTime& start, const HostMediaTime& duration);
    // A video track of this asset in BGRA, before reading starts, and only one.
    bool CanAddOutput(const MediaAssetReaderTrackOutput* output) const;
    void AddOutput(MediaAssetReaderTrackOutput* output);
    bool StartReading();
    void CancelReading();
    int GetStatus() const { return m_Status; }
    const std::string& GetError() const { return m_Error; }

private:
    friend class MediaAssetReaderTrackOutput;
    MediaAssetReader() = default;
    HostSampleBufferRef Next();

    std::shared_ptr<MediaAsset> m_Asset;
    std::unique_ptr<MovieFile> m_Movie;
    MediaAssetReaderTrackOutput* m_Output = nullptr;
    int m_Status = kStatusUnknown;
    std::string m_Error;
    double m_Start = 0.0;
    double m_End = -1.0;
};

namespace MediaKit
{
    // The largest picture side the renderer takes (sizes above it are not playable); 0: no limit.
    void SetMaxTextureSize(int32_t size);
    // An audio-route change (an output device came or went): the notification, from no sender.
    // Headless runs get the same from the event feed's "audio route" line (kMediaAudioRouteChange
    // is the host's kHostAudioRouteChangeNotification).
    void PostAudioRouteChange();
    // Waits until every asset load queued so far has finished, and ends the loading thread (tests and
    // shut-down).
    void WaitForLoads();
}

// ---- full-screen movies ----

extern const char* const kMoviePlayerPlaybackDidFinish;
extern const char* const kMoviePlayerDidExitFullscreen;

enum MovieControlStyle
{
    kMovieControlStyleNone = 0,
    kMovieControlStyleEmbedded = 1,
    kMovieControlStyleFullscreen = 2,
    kMovieControlStyleDefault = kMovieControlStyleEmbedded,
};

enum MovieScalingMode
{
    kMovieScalingModeNone = 0,
    kMovieScalingModeAspectFit = 1,
    kMovieScalingModeAspectFill = 2,
    kMovieScalingModeFill = 3,
};

// A movie player with a view of its own: a background view in the background colour under the
// movie's current frame, placed by the scaling mode. Once prepared it starts by itself; its end,
// a failed load and stop post the playback-finished notification (the controller as sender).
class MoviePlayerController
{
public:
    // Null for a text that is no file or http(s) URL.
    static std::unique_ptr<MoviePlayerController> Make(const std::string& url);
    ~MoviePlayerController();
    MoviePlayerController(const MoviePlayerController&) = delete;
    MoviePlayerController& operator=(const MoviePlayerController&) = delete;

    HostView* GetView() { return &m_View; }
    HostView* GetBackgroundView() { return &m_Background; }
    // RGBA, each 0..1.
    void SetBackgroundColor(float red, float green, float blue, float alpha);
    void SetControlStyle(int32_t style) { m_ControlStyle = style; }
    int32_t GetControlStyle() const { return m_ControlStyle; }
    void SetScalingMode(int32_t mode);
    int32_t GetScalingMode() const { return m_ScalingMode; }
    void SetShouldAutoplay(bool autoplay) { m_Autoplay = autoplay; }
    void PrepareToPlay();
    bool IsPreparedToPlay() const { return m_Player != nullptr; }
    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const { return m_Player != nullptr && m_Player->GetRate() != 0.0f; }
    // The player leaves full screen (its done control).
    void ExitFullscreen();
    MediaPlayer* GetPlayer() const { return m_Player.get(); }

    // The main loop's turn: readiness, the frame of the player's time into the view, the end.
    void Poll();

private:
    explicit MoviePlayerController(std::shared_ptr<MediaAsset> asset);
    void PostFinished();
    void ShowFrameAt(double seconds);

    std::shared_ptr<MediaAsset> m_Asset;
    std::shared_ptr<MediaPlayerItem> m_Item;
    std::unique_ptr<MediaPlayer> m_Player;
    std::unique_ptr<MovieFile> m_Movie;
    HostSampleBufferRef m_Frame;
    HostView m_View;
    HostView m_Background;
    int32_t m_ControlStyle = kMovieControlStyleDefault;
    int32_t m_ScalingMode = kMovieScalingModeAspectFit;
    bool m_Autoplay = true;
    bool m_Preparing = false;
    bool m_Finished = false;
    struct Source;
    std::unique_ptr<Source> m_Source;
    std::shared_ptr<MoviePlayerController*> m_Self;
};
