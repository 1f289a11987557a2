// A video player for the shell: opens a movie by URL with the media layer, plays it into a view or
// into textures the renderer draws, and tells its delegate when it is ready and when the movie
// played to its end. Texture playback reads decoded frames from the same file in step with the
// player's clock and turns each into a texture through the video sampling state. Nothing in the
// engine makes one; whoever owns it drives it. Main thread (an asset's loading ends on the media
// layer's thread and hands the preparation to the main queue).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Classes/Orvix/CMVideoSampling.h"
#include "Platform/Host/HostObject.h"
#include "Platform/Host/HostView.h"
#include "Platform/Services/Media/MediaKit.h"

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void OnPlayerReady() = 0;
    virtual void OnPlayerDidFinishPlayingVideo() = 0;
};

// A view whose content is its player's (the player layer).
class VideoPlayerView : public HostView
{
public:
    ~VideoPlayerView() override { SetPlayer(nullptr); }
    MediaPlayer* GetPlayer() const { return m_Player; }
    void SetPlayer(MediaPlayer* player) { m_Player = player; }

private:
    MediaPlayer* m_Player = nullptr;
};

class VideoPlayer : public HostObject
{
public:
    // File URLs only: the reader needs the file.
    static bool CanPlayToTexture(const std::string& url);

    VideoPlayer();
    // Unloads first, so nothing the layer holds keeps pointing at a player that is gone.
    ~VideoPlayer() override;

    // Held strongly.
    void SetDelegate(std::shared_ptr<VideoPlayerDelegate> delegate) { m_Delegate = std::move(delegate); }

    // Starts loading; false when no asset can be made for the URL.
    bool LoadVideo(const std::string& url);
    bool PlayToView(VideoPlayerView* view);
    bool PlayToTexture();
    // The texture for the player's current time (0 for none).
    intptr_t CurFrameTexture();
    bool IsPlaying() const;
    void Pause();
    void Resume();
    void Rewind();
    // Whole seconds; a time that is not a number or below zero seeks to 0, one past the end to the end.
    void SeekTo(float seconds);
    void SeekToTimestamp(const HostMediaTime& time);
    bool SetAudioVolume(float volume);
    bool ReadyToPlay() const { return m_PlayerReady; }
    void GetVideoSize(float* width, float* height) const;
    const HostMediaTime& GetDuration() const { return m_Duration; }
    float DurationSeconds() const;
    void UnloadPlayer();

    static void ReportError(const std::string& description, const std::string& failureReason, const char* category);
    static void ReportErrorWithString(const char* text, const char* category);

    // What tests look at: the player, the item, and how many frames the reader handed over.
    MediaPlayer* GetPlayer() const { return m_Player.get(); }
    MediaPlayerItem* GetPlayerItem() const { return m_PlayerItem.get(); }
    uint64_t GetFramesRead() const { return m_FramesRead; }
    // The process-wide route-changed flag (set by any player's route-change observer, never cleared
    // by the players).
    static bool HasAudioRouteChanged();
    static void ResetAudioRouteChangedForTests();

private:
    void Prepare(const std::shared_ptr<MediaAsset>& asset);
    bool PrepareReader();
    void ItemStatusChanged(int status);
    void CurrentItemChanged(MediaPlayerItem* item);
    void BecomeReady();
    void ReleaseSampling();
    void DropReader();

    std::shared_ptr<VideoPlayerDelegate> m_Delegate;
    std::shared_ptr<MediaAsset> m_Asset;
    std::shared_ptr<MediaPlayerItem> m_PlayerItem;
    std::unique_ptr<MediaPlayer> m_Player;
    std::unique_ptr<MediaAssetReader> m_Reader;
    std::unique_ptr<MediaAssetReaderTrackOutput> m_VideoOut;
    HostSampleBufferRef m_SampleBuffer;
    CMVideoSampling m_VideoSampling;
    bool m_SamplingReady = false;
    HostMediaTime m_Duration { 0, 1, 1, 0 };
    HostMediaTime m_CurTime { 0, 1, 1, 0 };
    HostMediaTime m_CurFrameTimestamp { 0, 1, 1, 0 };
    HostMediaTime m_LastFrameTimestamp { 0, 1, 1, 0 };
    float m_VideoWidth = 0.0f;
    float m_VideoHeight = 0.0f;
    bool m_PlayerReady = false;
    bool m_AssetReady = false;
    bool m_ItemReady = false;
    uint64_t m_FramesRead = 0;
    // Cleared when the player goes: a preparation queued for it does nothing.
    std::shared_ptr<VideoPlayer*> m_Self;
};
