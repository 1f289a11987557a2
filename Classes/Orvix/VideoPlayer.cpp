// Loading, preparation, readiness, playback to a view or to textures, and unloading.
#include "Classes/Orvix/VideoPlayer.h"

#include <cmath>
#include <cstdio>

#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"

namespace
{
    bool s_AudioRouteChanged = false;

    // Value 0 at a timescale of 1, with the flag bit set that DurationSeconds tests.
    const HostMediaTime kZeroTime { 0, 1, 1, 0 };

    bool SameTime(const HostMediaTime& a, const HostMediaTime& b)
    {
        return CompareMediaTimes(a, b) == 0;
    }
}

// The match is case-sensitive, and a string shorter than the prefix simply fails it. PrepareReader
// does not use this test but asks the asset itself.
bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    return url.compare(0, 7, "file://") == 0;
}

bool VideoPlayer::HasAudioRouteChanged()
{
    return s_AudioRouteChanged;
}

void VideoPlayer::ResetAudioRouteChangedForTests()
{
    s_AudioRouteChanged = false;
}

// The shared cell holds a plain pointer to the player. LoadVideo's callbacks keep a weak reference
// to it, so they can find out that the player is gone.
VideoPlayer::VideoPlayer() : m_Self(std::make_shared<VideoPlayer*>(this))
{
    // The names given to Implement must match the ones Prepare passes to AddObserver, or the
    // notifications find no handler.
    Implement("playerItemDidReachEnd:", [this](const void*) {
        if (m_Delegate != nullptr)
            m_Delegate->OnPlayerDidFinishPlayingVideo();
    });
    Implement("audioRouteChanged:", [](const void*) { s_AudioRouteChanged = true; });
}

VideoPlayer::~VideoPlayer()
{
    *m_Self = nullptr;
    UnloadPlayer();
}

void VideoPlayer::ReportError(const std::string& description, const std::string& failureReason, const char* category)
{
    std::printf("[%s]Error: %s\n", category, description.c_str());
    if (!failureReason.empty())
        std::printf("%s\n", failureReason.c_str());
}

void VideoPlayer::ReportErrorWithString(const char* text, const char* category)
{
    std::printf("[%s]Error: %s\n", category, text);
}

// True means that loading has begun, not that the movie can play. Later failures are printed by
// Prepare and the delegate is not told; success arrives as OnPlayerReady.
bool VideoPlayer::LoadVideo(const std::string& url)
{
    std::shared_ptr<MediaAsset> asset = MediaAsset::Make(url);
    if (asset == nullptr)
        return false;
    std::weak_ptr<VideoPlayer*> self = m_Self;
    asset->LoadValuesAsynchronously({ "tracks", "playable" }, [self, asset]() {
        // Loading may end on the media layer's thread, so the preparation takes a second hop to
        // the main run loop, and the player is looked up there. The captured asset stays alive
        // through both steps.
        GetMainRunLoop().Post([self, asset]() {
            if (auto player = self.lock(); player && *player != nullptr)
                (*player)->Prepare(asset);
        });
    });
    return true;
}

void VideoPlayer::Prepare(const std::shared_ptr<MediaAsset>& asset)
{
    // The checks come before any member is changed, so a movie that fails to load leaves the
    // current one in place.
    for (const char* key : { "tracks", "playable" })
    {
        std::string error;
        if (asset->StatusOfValue(key, &error) == kMediaLoadFailed)
        {
            ReportError(error, std::string(), "prepareAsset");
            return;
        }
    }
    if (!asset->IsPlayable())
    {
        ReportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    HostNotificationCenter& center = HostNotificationCenter::Default();
    if (m_PlayerItem != nullptr)
    {
        // The old item's callback and its end notification are detached before the item is let go,
        // so that it cannot report into the new movie's state.
        m_PlayerItem->ObserveStatus(nullptr);
        center.RemoveObserver(this, kMediaPlayerItemDidPlayToEndTime);
        m_PlayerItem.reset();
    }
    m_Asset = asset;
    m_PlayerItem = MediaPlayerItem::Make(asset);
    // Both observers are in place before the item is handed to the player, so no status change in
    // between is missed. The callback holds a plain this, which is why UnloadPlayer has to clear
    // it.
    m_PlayerItem->ObserveStatus([this](int status) { ItemStatusChanged(status); });
    center.AddObserver(this, "playerItemDidReachEnd:", kMediaPlayerItemDidPlayToEndTime, m_PlayerItem.get());

    // The player is made once and reused for later movies until UnloadPlayer; its route observer
    // is therefore registered once as well.
    if (m_Player == nullptr)
    {
        m_Player = std::make_unique<MediaPlayer>(m_PlayerItem);
        m_Player->ObserveCurrentItem([this](MediaPlayerItem* item) { CurrentItemChanged(item); });
        m_Player->SetAllowsExternalPlayback(false);
        center.AddObserver(this, "audioRouteChanged:", kMediaAudioRouteChange);
    }
    // A player that was just made already has this item and is only rewound; a reused one still
    // has the former item and gets the new one.
    if (m_Player->GetCurrentItem() != m_PlayerItem)
        m_Player->ReplaceCurrentItem(m_PlayerItem);
    else
        m_Player->SeekToTime(kZeroTime);
}

// One half of becoming ready; ItemStatusChanged is the other. They may come in either order, and
// the one that finds the other's flag set calls BecomeReady. A further event with both flags set
// calls it again, so a delegate can hear OnPlayerReady more than once.
void VideoPlayer::CurrentItemChanged(MediaPlayerItem* item)
{
    if (item == nullptr)
        return;
    m_ItemReady = true;
    if (m_AssetReady)
        BecomeReady();
}

void VideoPlayer::ItemStatusChanged(int status)
{
    if (status == MediaPlayerItem::kStatusReadyToPlay)
    {
        const std::vector<MediaTrack> tracks = m_Asset->TracksWithMediaType(kMediaTypeVideo);
        // The first video track gives the size, and a movie without one reports 0 by 0.
        // CurFrameTexture later replaces it with the size of the sampled frame.
        m_VideoWidth = tracks.empty() ? 0.0f : tracks.front().naturalWidth;
        m_VideoHeight = tracks.empty() ? 0.0f : tracks.front().naturalHeight;
        m_Duration = m_PlayerItem != nullptr ? m_PlayerItem->GetDuration() : kZeroTime;
        m_AssetReady = true;
        if (m_ItemReady)
            BecomeReady();
    }
    else if (status == MediaPlayerItem::kStatusFailed)
        ReportError(m_PlayerItem->GetError(), std::string(), "prepareAsset");
}

void VideoPlayer::BecomeReady()
{
    // Set before the delegate is called, so the delegate can start playback from inside
    // OnPlayerReady.
    m_PlayerReady = true;
    if (m_Delegate != nullptr)
        m_Delegate->OnPlayerReady();
}

bool VideoPlayer::PlayToView(VideoPlayerView* view)
{
    if (!m_PlayerReady)
        return false;
    // A null view is accepted and the movie plays without one. The view stores a plain pointer and
    // does not own the player, so it must be reset before UnloadPlayer destroys the player.
    if (view != nullptr)
        view->SetPlayer(m_Player.get());
    m_LastFrameTimestamp = m_CurFrameTimestamp = kZeroTime;
    m_Player->Play();
    return true;
}

bool VideoPlayer::PlayToTexture()
{
    if (!m_PlayerReady)
        return false;
    // Playback starts even when the reader cannot be made; the texture is then 0.
    PrepareReader();
    m_LastFrameTimestamp = m_CurFrameTimestamp = kZeroTime;
    m_Player->Play();
    return true;
}

void VideoPlayer::DropReader()
{
    if (m_Reader != nullptr)
        m_Reader->CancelReading();
    m_Reader.reset();
    m_VideoOut.reset();
}

// The flag pairs each release of the sampling state with an earlier InitVideoSampling, which makes
// repeated calls harmless.
void VideoPlayer::ReleaseSampling()
{
    m_SampleBuffer.reset();
    if (m_SamplingReady)
        ReleaseVideoSampling(&m_VideoSampling);
    m_SamplingReady = false;
}

// Builds a new reader over the whole movie on each call, since a reader runs through its range
// once. Any failure after the old reader is dropped leaves m_Reader null, and CurFrameTexture then
// returns 0.
bool VideoPlayer::PrepareReader()
{
    if (!m_PlayerReady)
        return false;
    DropReader();
    if (!m_Asset->IsFileURL())
    {
        ReportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return false;
    }
    std::string error;
    m_Reader = MediaAssetReader::Make(m_Asset, &error);
    if (m_Reader == nullptr)
        ReportError(error, std::string(), "prepareReader");
    else
        m_Reader->SetTimeRange(kZeroTime, m_Duration);
    const std::vector<MediaTrack> tracks = m_Asset->TracksWithMediaType(kMediaTypeVideo);
    if (!tracks.empty())
    {
        m_VideoOut = std::make_unique<MediaAssetReaderTrackOutput>(tracks.front(), kHostPixelFormatBGRA);
        // Without the copy, sample buffers may share memory with the reader, so they are to be
        // read and not written.
        m_VideoOut->SetAlwaysCopiesSampleData(false);
    }
    if (m_Reader == nullptr || !m_Reader->CanAddOutput(m_VideoOut.get()))
    {
        ReportErrorWithString("canAddOutput returned false", "prepareReader");
        DropReader();
        return false;
    }
    m_Reader->AddOutput(m_VideoOut.get());
    if (!m_Reader->StartReading())
    {
        ReportError(m_Reader->GetError(), std::string(), "prepareReader");
        DropReader();
        return false;
    }
    ReleaseSampling();
    InitVideoSampling(&m_VideoSampling);
    m_SamplingReady = true;
    return true;
}

// Called by the renderer's side as often as it likes: the player's clock decides whether frames
// are read. When nothing newer is due, the texture of the last sampled frame is returned again.
intptr_t VideoPlayer::CurFrameTexture()
{
    if (m_Reader == nullptr)
        return 0;
    const intptr_t previous = m_SamplingReady ? LastSampledVideoTexture(&m_VideoSampling) : 0;
    const HostMediaTime now = m_Player != nullptr ? m_Player->GetCurrentTime() : kZeroTime;
    if (s_AudioRouteChanged && m_Player != nullptr && m_Player->GetRate() == 0.0f)
        m_Player->SetRate(1.0f);
    // The clock has not moved since the last call, or the reader has no more to give: the last
    // picture stays.
    if (SameTime(now, m_CurTime) || m_Reader->GetStatus() != MediaAssetReader::kStatusReading)
        return previous;

    m_CurTime = now;
    // Reads until a frame lies beyond the clock. With frames at 0, 40 and 80 ms and the clock at
    // 50 ms, the first two are skipped and the one at 80 is shown; at 60 ms nothing is read,
    // because 80 is still ahead.
    while (CompareMediaTimes(m_CurFrameTimestamp, m_CurTime) <= 0)
    {
        // The old buffer is let go before the next is asked for, so the player holds one at a
        // time.
        m_SampleBuffer.reset();
        m_SampleBuffer = m_VideoOut->CopyNextSampleBuffer();
        if (m_SampleBuffer == nullptr)
        {
            ReleaseSampling();
            return 0;
        }
        ++m_FramesRead;
        m_CurFrameTimestamp = m_SampleBuffer->presentationTime;
        // The reader stopped after handing over this frame, so the frame is kept and shown instead
        // of asking for another.
        if (m_Reader->GetStatus() != MediaAssetReader::kStatusReading)
            break;
    }
    // Samples a frame only when it is later than the last one shown, so one frame is not turned
    // into a texture twice.
    if (CompareMediaTimes(m_LastFrameTimestamp, m_CurFrameTimestamp) < 0)
    {
        m_LastFrameTimestamp = m_CurFrameTimestamp;
        int32_t width = 0, height = 0;
        const intptr_t texture = SampleVideoFrame(&m_VideoSampling, *m_SampleBuffer, &width, &height);
        m_VideoWidth = float(width);
        m_VideoHeight = float(height);
        return texture;
    }
    return previous;
}

bool VideoPlayer::IsPlaying() const
{
    return m_PlayerReady && m_Player != nullptr && m_Player->GetRate() != 0.0f;
}

// The ready flag also vouches for m_Player here and in Resume, since UnloadPlayer clears both.
void VideoPlayer::Pause()
{
    if (m_PlayerReady && m_Player->GetRate() != 0.0f)
        m_Player->Pause();
}

void VideoPlayer::Resume()
{
    if (m_PlayerReady && m_Player->GetRate() == 0.0f)
        m_Player->Play();
}

void VideoPlayer::Rewind()
{
    SeekToTimestamp(kZeroTime);
}

void VideoPlayer::SeekTo(float seconds)
{
    // Not a number and negative times start from the beginning; times past the end stop at it.
    double target = std::isfinite(seconds) && seconds > 0.0f ? double(seconds) : 0.0;
    const double end = MediaTimeSeconds(m_Duration);
    // Before the player is ready the duration is still zero, and clamping to it would turn every
    // seek into a rewind.
    if (m_PlayerReady && target > end)
        target = end;
    // Fractions are cut off: 7.9 seeks to 7, and a time past the end of a 12.5 second movie lands
    // on 12.
    SeekToTimestamp(HostMediaTime { int64_t(std::floor(target)), 1, 1, 0 });
}

void VideoPlayer::SeekToTimestamp(const HostMediaTime& time)
{
    if (m_Player != nullptr)
        m_Player->SeekToTime(time);
    // The reader itself is not moved. After a jump from 5 to 30 seconds, the loop in
    // CurFrameTexture reads past the frames in between until one lies beyond 30.
    m_CurFrameTimestamp = m_LastFrameTimestamp = time;
}

// Gives every audio track the same volume. The mix belongs to the current item, so a movie loaded
// later needs the call again.
bool VideoPlayer::SetAudioVolume(float volume)
{
    if (!m_PlayerReady)
        return false;
    std::vector<MediaPlayerItem::AudioMixEntry> mix;
    for (const MediaTrack& track : m_Asset->TracksWithMediaType(kMediaTypeAudio))
        mix.push_back(MediaPlayerItem::AudioMixEntry { track.trackID, volume });
    m_PlayerItem->SetAudioMix(std::move(mix));
    return true;
}

void VideoPlayer::GetVideoSize(float* width, float* height) const
{
    *width = m_VideoWidth;
    *height = m_VideoHeight;
}

float VideoPlayer::DurationSeconds() const
{
    return (m_Duration.flags & 1) != 0 ? float(MediaTimeSeconds(m_Duration)) : 0.0f;
}

// Takes everything down so that LoadVideo can start afresh; the delegate and the count of frames
// read are kept. It can be called with nothing loaded.
void VideoPlayer::UnloadPlayer()
{
    ReleaseSampling();
    DropReader();
    HostNotificationCenter& center = HostNotificationCenter::Default();
    if (m_Player != nullptr)
    {
        center.RemoveObserver(this, kMediaAudioRouteChange);
        if (m_PlayerItem != nullptr)
            m_PlayerItem->ObserveStatus(nullptr);
        // The callbacks are cleared before the player is paused and destroyed, so the teardown is
        // not reported back as a change of item.
        m_Player->ObserveCurrentItem(nullptr);
        m_Player->Pause();
        m_Player.reset();
    }
    center.RemoveObserver(this, kMediaPlayerItemDidPlayToEndTime);
    if (m_PlayerItem != nullptr)
        m_PlayerItem->ObserveStatus(nullptr);
    m_PlayerItem.reset();
    m_Asset.reset();
    m_VideoWidth = m_VideoHeight = 0.0f;
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = kZeroTime;
    // With the flags down, playback and volume calls return false until another movie becomes
    // ready.
    m_PlayerReady = m_AssetReady = m_ItemReady = false;
}
