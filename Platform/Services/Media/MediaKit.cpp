// Assets, items, players and readers over movie files.
#include "Platform/Services/Media/MediaKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Platform/Host/Headless/HeadlessClock.h"
#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostHTTP.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostTimers.h"

const char* const kMediaPlayerItemDidPlayToEndTime = "AVPlayerItemDidPlayToEndTimeNotification";
const char* const kMediaAudioRouteChange = kHostAudioRouteChangeNotification;

namespace
{
    // Fixed IDs are enough because an asset lists at most one track of each type.
    const int32_t kVideoTrackID = 1;
    const int32_t kAudioTrackID = 2;
    const size_t kMaxMovieBytes = size_t(512) << 20;

    // The lock guards both members, which the loading thread and the callers' threads share.
    struct KitState
    {
        std::mutex lock;
        int32_t maxTextureSize = 0;
        std::unique_ptr<HostOperationQueue> loads;
    };

    KitState& State()
    {
        static KitState state;
        return state;
    }

    // Made on demand, because WaitForLoads takes the queue away; the reference holds only until
    // then.
    HostOperationQueue& Loads()
    {
        KitState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        if (state.loads == nullptr)
            state.loads = std::make_unique<HostOperationQueue>();
        return *state.loads;
    }

    int32_t MaxTextureSize()
    {
        KitState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        return state.maxTextureSize;
    }

    // A text shorter than the prefix compares unequal, so no length check is needed first.
    bool StartsWith(const std::string& text, const char* prefix)
    {
        return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
    }

    // NaN and both infinities become 0 before the clamp, which would let a NaN through to the
    // rounding. Halves round up: 0.5 gives 127.5 and so 128.
    uint8_t ToColorByte(float value)
    {
        return uint8_t(std::lround(std::clamp(std::isfinite(value) ? value : 0.0f, 0.0f, 1.0f) * 255.0f));
    }

    // Appends to out, and checks the limit before each block is added, so out never grows past
    // kMaxMovieBytes through this function. After a "too large" failure it still holds the blocks
    // read so far.
    bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error)
    {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr)
        {
            error = "The file \"" + path + "\" could not be opened.";
            return false;
        }
        uint8_t buffer[65536];
        size_t count;
        while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        {
            if (out.size() + count > kMaxMovieBytes)
            {
                std::fclose(file);
                error = "The file \"" + path + "\" is too large for a movie.";
                return false;
            }
            out.insert(out.end(), buffer, buffer + count);
        }
        std::fclose(file);
        return true;
    }
}

HostMediaTime MediaTimeFromSeconds(double seconds, int32_t timescale)
{
    if (!std::isfinite(seconds) || timescale <= 0)
        return HostMediaTime { 0, 1, 0, 0 };
    return HostMediaTime { int64_t(std::floor(seconds * timescale)), timescale, 1, 0 };
}

// An invalid time reads as 0 seconds, so callers that must tell it from a real zero have to test
// the flag themselves, as SetTimeRange does.
double MediaTimeSeconds(const HostMediaTime& time)
{
    if ((time.flags & 1) == 0 || time.timescale <= 0)
        return 0.0;
    return double(time.value) / double(time.timescale);
}

// Compares in seconds, so timescales may differ: 300/600 equals 1/2. An invalid time equals zero.
int CompareMediaTimes(const HostMediaTime& a, const HostMediaTime& b)
{
    const double x = MediaTimeSeconds(a), y = MediaTimeSeconds(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

// ---- assets ----

std::shared_ptr<MediaAsset> MediaAsset::Make(const std::string& url)
{
    if (StartsWith(url, "file://") && url.size() > 7)
        return std::shared_ptr<MediaAsset>(new MediaAsset(url, true));
    if (StartsWith(url, "http://") || StartsWith(url, "https://"))
        return std::shared_ptr<MediaAsset>(new MediaAsset(url, false));
    return nullptr;
}

// The keys do not select what is loaded, as LoadNow always loads everything; they decide which
// keys StatusOfValue will answer for, and each call replaces the previous set. The operation holds
// the asset alive until it has run. The completion runs on the loading queue, so a caller that
// touches main-thread state has to post from it, as PrepareToPlay does.
void MediaAsset::LoadValuesAsynchronously(const std::vector<std::string>& keys, std::function<void()> completion)
{
    std::shared_ptr<MediaAsset> self = shared_from_this();
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_RequestedKeys = keys;
    }
    Loads().AddOperation([self, completion = std::move(completion)]() {
        self->LoadNow();
        if (completion)
            completion();
    });
}

// Reads and parses without the lock, then stores all results under it, so other threads see either
// the old state or the whole new one. Bytes that were read but are no movie leave m_Error empty:
// the status is then loaded while IsPlayable is false.
void MediaAsset::LoadNow()
{
    std::vector<uint8_t> bytes;
    std::string error;
    bool read = false;
    if (m_File)
        read = ReadWholeFile(m_URL.substr(7), bytes, error);
    else
    {
        HostHTTPRequest request;
        request.url = m_URL;
        HostHTTPResponse response;
        std::string body;
        read = SendSynchronousHTTPRequest(request, response, body, error);
        // An answer outside 200 to 299 counts as a failed read, so the body of a 404 page is never
        // parsed as a movie.
        if (read && (response.statusCode < 200 || response.statusCode >= 300))
        {
            read = false;
            error = "The server answered " + std::to_string(response.statusCode) + ".";
        }
        if (read)
            bytes.assign(body.begin(), body.end());
    }
    MovieFileInfo info;
    bool playable = false;
    if (read)
    {
        std::string reason;
        // The bytes are not moved in here, because they are stored below for OpenMovie to parse
        // again.
        std::unique_ptr<MovieFile> movie = MovieFile::Open(bytes, reason);
        if (movie != nullptr)
        {
            info = movie->GetInfo();
            const int32_t limit = MaxTextureSize();
            // A limit of 0 or less means no limit. A movie exactly as large as the limit passes,
            // but one side above it makes the asset unplayable.
            playable = limit <= 0 || (info.width <= limit && info.height <= limit);
        }
    }
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Loaded = true;
    m_Error = read ? std::string() : error;
    m_Bytes = std::move(bytes);
    m_Info = info;
    m_Playable = playable;
}

// One load answers for every key, so requested keys share the same status and error. A key that
// the latest request did not name is unknown even when the asset is loaded. The error is written
// only when the status is failed.
int MediaAsset::StatusOfValue(const std::string& key, std::string* error) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    const bool requested = std::find(m_RequestedKeys.begin(), m_RequestedKeys.end(), key) != m_RequestedKeys.end();
    if (!requested)
        return kMediaLoadUnknown;
    if (!m_Loaded)
        return kMediaLoadLoading;
    if (!m_Error.empty())
    {
        if (error != nullptr)
            *error = m_Error;
        return kMediaLoadFailed;
    }
    return kMediaLoadLoaded;
}

bool MediaAsset::IsPlayable() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Playable;
}

std::vector<MediaTrack> MediaAsset::TracksWithMediaType(int32_t mediaType) const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    std::vector<MediaTrack> tracks;
    if (mediaType == kMediaTypeVideo && m_Info.hasVideo)
        tracks.push_back(MediaTrack { kVideoTrackID, kMediaTypeVideo, float(m_Info.width), float(m_Info.height) });
    if (mediaType == kMediaTypeAudio && m_Info.hasAudio)
        tracks.push_back(MediaTrack { kAudioTrackID, kMediaTypeAudio, 0.0f, 0.0f });
    return tracks;
}

HostMediaTime MediaAsset::GetDuration() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return MediaTimeFromSeconds(m_Info.duration, 600);
}

// Each caller gets a movie of its own, so a reader and a full-screen player over the same asset do
// not disturb each other's decoding position. The bytes are copied under the lock and parsed after
// it is released.
std::unique_ptr<MovieFile> MediaAsset::OpenMovie(std::string& error) const
{
    std::vector<uint8_t> bytes;
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        if (!m_Loaded || !m_Playable)
        {
            error = "The asset is not loaded or cannot be played.";
            return nullptr;
        }
        bytes = m_Bytes;
    }
    return MovieFile::Open(std::move(bytes), error);
}

// ---- items ----

std::shared_ptr<MediaPlayerItem> MediaPlayerItem::Make(const std::shared_ptr<MediaAsset>& asset)
{
    if (asset == nullptr)
        return nullptr;
    std::shared_ptr<MediaPlayerItem> item(new MediaPlayerItem());
    item->m_Asset = asset;
    item->m_Self = std::make_shared<MediaPlayerItem*>(item.get());
    std::weak_ptr<MediaPlayerItem*> self = item->m_Self;
    // The status settles on a later turn, which gives the caller time to attach an observer. The
    // task holds only a weak reference to the pointer cell, so an item destroyed before that turn
    // is left alone.
    GetMainRunLoop().Post([self]() {
        if (auto live = self.lock(); live && *live != nullptr)
            (*live)->Settle();
    });
    return item;
}

MediaPlayerItem::~MediaPlayerItem()
{
    if (m_Self != nullptr)
        *m_Self = nullptr;
}

// Judges the asset as it stands at this moment and is not repeated by the item. The load must
// therefore have finished, with "tracks" among its keys, before the item is made; an asset still
// loading makes the item fail. The general error text covers the cases where StatusOfValue gave
// none, such as a loaded asset that is not playable.
void MediaPlayerItem::Settle()
{
    std::string error;
    const int tracks = m_Asset->StatusOfValue("tracks", &error);
    if (tracks == kMediaLoadLoaded && m_Asset->IsPlayable())
        m_Status = kStatusReadyToPlay;
    else
    {
        m_Status = kStatusFailed;
        m_Error = !error.empty() ? error : "The item cannot be played.";
    }
    if (m_StatusObserver)
        m_StatusObserver(m_Status);
}

// The observer is told the present status at once, so one attached after Settle misses nothing. An
// empty function removes it.
void MediaPlayerItem::ObserveStatus(std::function<void(int)> observer)
{
    m_StatusObserver = std::move(observer);
    if (m_StatusObserver)
        m_StatusObserver(m_Status);
}

HostMediaTime MediaPlayerItem::GetDuration() const
{
    return m_Status == kStatusReadyToPlay ? m_Asset->GetDuration() : HostMediaTime { 0, 1, 0, 0 };
}

// ---- players ----

struct MediaPlayer::Source final : HostRunLoopSource
{
    // Holds a plain pointer to its player, so the player's destructor has to take it off the run
    // loop.
    explicit Source(MediaPlayer* player) : owner(player) {}
    void Poll() override { owner->Poll(); }
    MediaPlayer* owner;
};

MediaPlayer::MediaPlayer(std::shared_ptr<MediaPlayerItem> item) : m_Item(std::move(item)), m_Source(std::make_unique<Source>(this))
{
    m_AnchorClock = HostTimers::GetClock().Now();
    GetMainRunLoop().AddSource(*m_Source);
}

MediaPlayer::~MediaPlayer()
{
    GetMainRunLoop().RemoveSource(*m_Source);
}

// Position and end mark start afresh, but the rate stays, so a running player carries on with the
// new item from 0.
void MediaPlayer::ReplaceCurrentItem(std::shared_ptr<MediaPlayerItem> item)
{
    m_Item = std::move(item);
    m_AnchorPosition = 0.0;
    m_AnchorClock = HostTimers::GetClock().Now();
    m_EndPosted = false;
    if (m_ItemObserver)
        m_ItemObserver(m_Item.get());
}

void MediaPlayer::ObserveCurrentItem(std::function<void(MediaPlayerItem*)> observer)
{
    m_ItemObserver = std::move(observer);
    if (m_ItemObserver)
        m_ItemObserver(m_Item.get());
}

// Nothing advances the position; it is worked out from the last anchor whenever it is asked for.
// Anchored at 2.0 with rate 1.5, 4,000,000,000 ns later it is 2.0 + 6.0 = 8.0, or 7.0 if the ready
// item lasts 7 seconds. Until the item is ready its duration is unknown and no upper cap applies.
// A negative rate stops at 0.
double MediaPlayer::PositionSeconds() const
{
    const uint64_t now = HostTimers::GetClock().Now();
    double position = m_AnchorPosition + double(m_Rate) * double(now - m_AnchorClock) / 1e9;
    const double end = m_Item != nullptr ? MediaTimeSeconds(m_Item->GetDuration()) : 0.0;
    if (m_Item != nullptr && m_Item->GetStatus() == MediaPlayerItem::kStatusReadyToPlay)
        position = std::min(position, end);
    return std::max(position, 0.0);
}

// Has to run before the rate changes, because PositionSeconds applies the current rate to all the
// time since the anchor. Without it, pausing 4 seconds after an anchor at 0 would throw the
// position back to 0.
void MediaPlayer::Anchor()
{
    m_AnchorPosition = PositionSeconds();
    m_AnchorClock = HostTimers::GetClock().Now();
}

void MediaPlayer::SetRate(float rate)
{
    Anchor();
    m_Rate = std::isfinite(rate) ? rate : 0.0f;
}

HostMediaTime MediaPlayer::GetCurrentTime() const
{
    return MediaTimeFromSeconds(PositionSeconds(), 600);
}

// An invalid or negative time seeks to the start. Clearing m_EndPosted lets the end be announced
// again after a seek.
void MediaPlayer::SeekToTime(const HostMediaTime& time)
{
    m_AnchorPosition = std::max(0.0, MediaTimeSeconds(time));
    m_AnchorClock = HostTimers::GetClock().Now();
    m_EndPosted = false;
    // Kept within the item, as the position is read.
    m_AnchorPosition = PositionSeconds();
}

void MediaPlayer::Poll()
{
    if (m_Rate == 0.0f || m_Item == nullptr || m_Item->GetStatus() != MediaPlayerItem::kStatusReadyToPlay || m_EndPosted)
        return;
    const double end = MediaTimeSeconds(m_Item->GetDuration());
    if (PositionSeconds() < end)
        return;
    // Marked and stopped before the post, so an observer that seeks back and plays again from
    // inside the notification is not undone afterwards. SetRate also anchors the position at the
    // end. Until a seek or a new item clears the mark, the end is not posted again.
    m_EndPosted = true;
    SetRate(0.0f);
    HostNotificationCenter::Default().Post(kMediaPlayerItemDidPlayToEndTime, m_Item.get());
}

// ---- readers ----

MediaAssetReaderTrackOutput::MediaAssetReaderTrackOutput(const MediaTrack& track, uint32_t pixelFormat)
    : m_Track(track), m_PixelFormat(pixelFormat)
{
}

// Null when no reader is attached, which includes a reader destroyed since.
HostSampleBufferRef MediaAssetReaderTrackOutput::CopyNextSampleBuffer()
{
    return m_Reader != nullptr ? m_Reader->Next() : nullptr;
}

// The asset must be loaded and playable already, since OpenMovie does not start a load. The error
// is written only when null is returned.
std::unique_ptr<MediaAssetReader> MediaAssetReader::Make(const std::shared_ptr<MediaAsset>& asset, std::string* error)
{
    std::string reason;
    std::unique_ptr<MovieFile> movie = asset != nullptr ? asset->OpenMovie(reason) : nullptr;
    if (movie == nullptr)
    {
        if (error != nullptr)
            *error = asset != nullptr ? reason : "No asset.";
        return nullptr;
    }
    std::unique_ptr<MediaAssetReader> reader(new MediaAssetReader());
    reader->m_Asset = asset;
    reader->m_Movie = std::move(movie);
    return reader;
}

// Cuts the output's pointer back to this reader, so an output that lives longer answers null
// instead of reaching a destroyed object.
MediaAssetReader::~MediaAssetReader()
{
    if (m_Output != nullptr)
        m_Output->m_Reader = nullptr;
}

void MediaAssetReader::SetTimeRange(const HostMediaTime& start, const HostMediaTime& duration)
{
    m_Start = MediaTimeSeconds(start);
    // -1 stands for no end, so an invalid duration reads to the end of the movie. A start of 2 and
    // a duration of 3 seconds give an end of 5.
    m_End = (duration.flags & 1) != 0 ? m_Start + MediaTimeSeconds(duration) : -1.0;
}

// A reader takes a single output, for BGRA video, and only before it has started.
bool MediaAssetReader::CanAddOutput(const MediaAssetReaderTrackOutput* output) const
{
    return output != nullptr && m_Output == nullptr && m_Status == kStatusUnknown && output->m_Track.mediaType == kMediaTypeVideo &&
        m_Movie->GetInfo().hasVideo && output->m_PixelFormat == kHostPixelFormatBGRA;
}

// An output that does not fit is ignored without an error; callers learn of it from CanAddOutput,
// or from StartReading failing when no output was added.
void MediaAssetReader::AddOutput(MediaAssetReaderTrackOutput* output)
{
    if (!CanAddOutput(output))
        return;
    m_Output = output;
    output->m_Reader = this;
}

// A reader starts once. Calling this in any state other than unknown, even while reading, moves it
// to failed.
bool MediaAssetReader::StartReading()
{
    if (m_Status != kStatusUnknown || m_Output == nullptr)
    {
        m_Status = kStatusFailed;
        m_Error = "The reader has no output to read into.";
        return false;
    }
    m_Movie->Rewind();
    m_Movie->SkipTo(m_Start);
    m_Status = kStatusReading;
    return true;
}

// A reader that has completed or failed keeps that outcome.
void MediaAssetReader::CancelReading()
{
    if (m_Status == kStatusReading || m_Status == kStatusUnknown)
        m_Status = kStatusCancelled;
}

HostSampleBufferRef MediaAssetReader::Next()
{
    if (m_Status != kStatusReading)
        return nullptr;
    std::string error;
    HostSampleBufferRef sample = m_Movie->DecodeNextFrame(&error);
    // No frame and no error text is the normal end; error text means failure. A frame past the
    // range also completes the reading and is dropped. With an end of 5.0 a frame at exactly 5.0
    // is still handed out, as the margin of 1e-9 keeps rounding from cutting it, while one at 5.04
    // is not.
    if (sample == nullptr || (m_End >= 0.0 && MediaTimeSeconds(sample->presentationTime) >= m_End + 1e-9))
    {
        m_Status = error.empty() ? kStatusCompleted : kStatusFailed;
        m_Error = error;
        return nullptr;
    }
    return sample;
}

// ---- the kit ----

void MediaKit::SetMaxTextureSize(int32_t size)
{
    KitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Read during each load, so an asset that is already loaded keeps its verdict until it is
    // loaded again.
    state.maxTextureSize = size;
}

void MediaKit::PostAudioRouteChange()
{
    HostNotificationCenter::Default().Post(kMediaAudioRouteChange, nullptr);
}

void MediaKit::WaitForLoads()
{
    // The loading thread ends with the wait (what it holds of the transport's libraries goes with
    // it); the next load starts a new one.
    std::unique_ptr<HostOperationQueue> loads;
    {
        KitState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        // Only the queue is taken under the lock; the wait has to come after its release. LoadNow
        // takes the same lock through MaxTextureSize, so waiting while holding it would deadlock
        // with a running load.
        loads = std::move(state.loads);
    }
    if (loads != nullptr)
        loads->WaitUntilAllOperationsAreFinished();
}

// ---- full-screen movies ----

const char* const kMoviePlayerPlaybackDidFinish = "MPMoviePlayerPlaybackDidFinishNotification";
const char* const kMoviePlayerDidExitFullscreen = "MPMoviePlayerDidExitFullscreenNotification";

struct MoviePlayerController::Source final : HostRunLoopSource
{
    explicit Source(MoviePlayerController* controller) : owner(controller) {}
    void Poll() override { owner->Poll(); }
    MoviePlayerController* owner;
};

// Null for a URL that MediaAsset::Make refuses. Loading starts only with PrepareToPlay.
std::unique_ptr<MoviePlayerController> MoviePlayerController::Make(const std::string& url)
{
    std::shared_ptr<MediaAsset> asset = MediaAsset::Make(url);
    if (asset == nullptr)
        return nullptr;
    return std::unique_ptr<MoviePlayerController>(new MoviePlayerController(std::move(asset)));
}

MoviePlayerController::MoviePlayerController(std::shared_ptr<MediaAsset> asset)
    : m_Asset(std::move(asset)), m_Source(std::make_unique<Source>(this)), m_Self(std::make_shared<MoviePlayerController*>(this))
{
    m_View.AddSubview(&m_Background);
    SetBackgroundColor(0.0f, 0.0f, 0.0f, 1.0f);
    GetMainRunLoop().AddSource(*m_Source);
}

// The pointer cell is emptied first, so a load that finishes later finds no controller to give an
// item to.
MoviePlayerController::~MoviePlayerController()
{
    *m_Self = nullptr;
    GetMainRunLoop().RemoveSource(*m_Source);
    m_Background.RemoveFromSuperview();
    m_View.RemoveFromSuperview();
}

// One pixel stretched over the background view serves for any size.
void MoviePlayerController::SetBackgroundColor(float red, float green, float blue, float alpha)
{
    HostImage colour;
    colour.width = colour.height = 1;
    colour.rgba = { ToColorByte(red), ToColorByte(green), ToColorByte(blue), ToColorByte(alpha) };
    m_Background.SetContent(std::move(colour), kHostContentScaleToFill);
}

// Redraws the frame on show in the new mode. Before the first frame the mode is only stored, and
// ShowFrameAt applies it later.
void MoviePlayerController::SetScalingMode(int32_t mode)
{
    m_ScalingMode = mode;
    if (m_Frame != nullptr)
        ShowFrameAt(m_Player != nullptr ? MediaTimeSeconds(m_Player->GetCurrentTime()) : 0.0);
}

// Asks for the load once; further calls do nothing. The path from here is load, then a post to the
// main run loop that makes the item, then the item settling on a later turn, then Poll making the
// player. The item is made only after the load because Settle would fail it otherwise.
void MoviePlayerController::PrepareToPlay()
{
    if (m_Preparing || m_Player != nullptr)
        return;
    m_Preparing = true;
    std::weak_ptr<MoviePlayerController*> self = m_Self;
    m_Asset->LoadValuesAsynchronously({ "tracks", "playable" }, [self]() {
        GetMainRunLoop().Post([self]() {
            // The controller is looked up only here, on the main run loop, since it may have been
            // destroyed while the load was running.
            auto live = self.lock();
            if (!live || *live == nullptr)
                return;
            MoviePlayerController& controller = **live;
            controller.m_Item = MediaPlayerItem::Make(controller.m_Asset);
        });
    });
}

// Without effect until Poll has made the player; whether playback starts at that point is decided
// by m_Autoplay.
void MoviePlayerController::Play()
{
    if (m_Player != nullptr)
        m_Player->Play();
}

void MoviePlayerController::Pause()
{
    if (m_Player != nullptr)
        m_Player->Pause();
}

// Reports the finish even when no player was made yet. As Poll draws nothing once finished, the
// picture on show stays although the player is rewound.
void MoviePlayerController::Stop()
{
    if (m_Player != nullptr)
    {
        m_Player->Pause();
        m_Player->SeekToTime(HostMediaTime { 0, 1, 1, 0 });
    }
    PostFinished();
}

void MoviePlayerController::ExitFullscreen()
{
    HostNotificationCenter::Default().Post(kMoviePlayerDidExitFullscreen, this);
}

// A failed item, the end of the movie and Stop all come through here, and the mark keeps it to one
// notification. It is set before the post, so an observer that calls Stop does not cause a second
// one.
void MoviePlayerController::PostFinished()
{
    if (m_Finished)
        return;
    m_Finished = true;
    HostNotificationCenter::Default().Post(kMoviePlayerPlaybackDidFinish, this);
}

// Decodes forwards only, until the frame on show lasts beyond the given time. At 25 frames a
// second a frame at 0.20 lasts until 0.24, so a time of 0.25 moves on to the next. An earlier time
// keeps the present frame, and when decoding yields no more the last one stays.
void MoviePlayerController::ShowFrameAt(double seconds)
{
    if (m_Movie == nullptr)
        return;
    // Frames in order up to the one showing at the time.
    while (m_Frame == nullptr || MediaTimeSeconds(m_Frame->presentationTime) + 1.0 / m_Movie->GetInfo().frameRate <= seconds)
    {
        HostSampleBufferRef next = m_Movie->DecodeNextFrame();
        if (next == nullptr)
            break;
        m_Frame = next;
    }
    if (m_Frame == nullptr)
        return;
    const HostPixelBuffer& frame = *m_Frame->image;
    HostImage picture;
    picture.width = frame.width;
    picture.height = frame.height;
    picture.rgba.resize(size_t(frame.width) * frame.height * 4);
    frame.CopyAsRGBA(picture.rgba.data());
    // Any mode other than the two named ones shows the whole picture with its proportions kept.
    const HostContentMode mode = m_ScalingMode == kMovieScalingModeFill ? kHostContentScaleToFill
        : m_ScalingMode == kMovieScalingModeAspectFill                  ? kHostContentScaleAspectFill
                                                                        : kHostContentScaleAspectFit;
    m_View.SetContent(std::move(picture), mode);
}

void MoviePlayerController::Poll()
{
    // The background fills the view whatever its frame.
    m_Background.frame = HostRect { 0.0f, 0.0f, m_View.frame.width, m_View.frame.height };
    if (m_Finished)
        return;
    if (m_Player == nullptr)
    {
        // Waits until the item exists and has settled; a controller that was not prepared stays
        // here.
        if (m_Item == nullptr || m_Item->GetStatus() == MediaPlayerItem::kStatusUnknown)
            return;
        if (m_Item->GetStatus() == MediaPlayerItem::kStatusFailed)
        {
            PostFinished();
            return;
        }
        std::string error;
        // This movie supplies the pictures while the player only keeps the time. If it cannot be
        // opened, ShowFrameAt draws nothing and the clock still runs to the end.
        m_Movie = m_Asset->OpenMovie(error);
        m_Player = std::make_unique<MediaPlayer>(m_Item);
        if (m_Autoplay)
            m_Player->Play();
    }
    const double now = MediaTimeSeconds(m_Player->GetCurrentTime());
    ShowFrameAt(now);
    // Checked after drawing, so the last picture is in the view when the finish is posted. An item
    // of zero length finishes on this first pass.
    if (now >= MediaTimeSeconds(m_Item->GetDuration()))
        PostFinished();
}
