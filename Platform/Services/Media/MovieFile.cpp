// Reading Ogg Theora movies: the pages into per-stream packets, the Theora and Vorbis headers, and
// the frames decoded and converted on request.
#include "Platform/Services/Media/MovieFile.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "Platform/KitLoader/KitLibrary.h"

namespace
{
// Each list is expanded twice, once into a table's members and once into the array of names looked
// up for it, so members and names stay in the same order. A function called through a table must
// first be added to its list.
#define MOVIE_OGG_FUNCTIONS(X) \
    X(ogg_sync_init) X(ogg_sync_clear) X(ogg_sync_buffer) X(ogg_sync_wrote) X(ogg_sync_pageout) X(ogg_page_serialno) \
    X(ogg_page_bos) X(ogg_stream_init) X(ogg_stream_clear) X(ogg_stream_pagein) X(ogg_stream_packetout)
#define MOVIE_THEORA_FUNCTIONS(X) \
    X(th_info_init) X(th_info_clear) X(th_comment_init) X(th_comment_clear) X(th_decode_headerin) X(th_decode_alloc) \
    X(th_decode_free) X(th_setup_free) X(th_decode_packetin) X(th_decode_ycbcr_out)
#define MOVIE_VORBIS_FUNCTIONS(X) \
    X(vorbis_info_init) X(vorbis_info_clear) X(vorbis_comment_init) X(vorbis_comment_clear) X(vorbis_synthesis_headerin)

    struct OggTable { MOVIE_OGG_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER) };
    struct TheoraTable { MOVIE_THEORA_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER) };
    struct VorbisTable { MOVIE_VORBIS_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER) };
    const char* const kOggNames[] = { MOVIE_OGG_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
    const char* const kTheoraNames[] = { MOVIE_THEORA_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
    const char* const kVorbisNames[] = { MOVIE_VORBIS_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
    const char* const kOggFiles[] = { "libogg.so.0", "libogg.so" };
    const char* const kTheoraFiles[] = { "libtheoradec.so.1", "libtheoradec.so" };
    const char* const kVorbisFiles[] = { "libvorbis.so.0", "libvorbis.so" };

    const OggTable* Ogg() { return OpenKitLibraryOnce<OggTable>("media", kOggFiles, kOggNames); }
    const TheoraTable* Theora() { return OpenKitLibraryOnce<TheoraTable>("media", kTheoraFiles, kTheoraNames); }
    const VorbisTable* Vorbis() { return OpenKitLibraryOnce<VorbisTable>("media", kVorbisFiles, kVorbisNames); }

    // A picture side and the coded frame's area are limited separately: a frame of 8192 by 2048
    // holds exactly 4096 * 4096 pixels and passes, while 8192 by 4096 is refused.
    const int32_t kMaxMovieSide = 8192;
    const int64_t kMaxMoviePixels = int64_t(4096) * 4096;
    const size_t kMaxStreams = 16;

    // An owned copy of one Ogg packet. libogg's own packets point into its stream state, which
    // ReadHeaders clears long before the frames are decoded.
    struct StoredPacket
    {
        std::vector<uint8_t> data;
        int64_t granulepos = -1;
        int64_t packetno = 0;
        bool bos = false;
        bool eos = false;
    };

    // The result borrows the packet's bytes, so the StoredPacket must stay alive and unchanged
    // while it is in use. An empty packet becomes a null pointer with zero bytes, which the Theora
    // decoder takes as a repeat of the previous frame.
    ogg_packet AsOggPacket(StoredPacket& packet)
    {
        ogg_packet op {};
        op.packet = packet.data.empty() ? nullptr : packet.data.data();
        op.bytes = long(packet.data.size());
        op.b_o_s = packet.bos ? 1 : 0;
        op.e_o_s = packet.eos ? 1 : 0;
        op.granulepos = packet.granulepos;
        op.packetno = packet.packetno;
        return op;
    }

    uint8_t Clamp8(int value)
    {
        return uint8_t(std::clamp(value, 0, 255));
    }
}

bool AreMovieLibrariesAvailable()
{
    return Ogg() != nullptr && Theora() != nullptr && Vorbis() != nullptr;
}

// The video stream's packets, headers included, with the Theora state needed to decode them. The
// setup is kept after the decoder is made because Rewind builds a new decoder from it.
struct MovieFile::Streams
{
    std::vector<StoredPacket> videoPackets;
    size_t videoHeaderCount = 0;
    th_info info {};
    bool infoReady = false;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;

    ~Streams()
    {
        const TheoraTable* theora = Theora();
        if (theora == nullptr)
            return;
        if (decoder != nullptr)
            theora->th_decode_free(decoder);
        if (setup != nullptr)
            theora->th_setup_free(setup);
        // An info that was never filled in from a stream holds nothing to release, so the flag
        // decides whether it is cleared.
        if (infoReady)
            theora->th_info_clear(&info);
    }
};

// Defined here, where Streams is a complete type, so that destroying a movie can run its
// destructor.
MovieFile::~MovieFile() = default;

// Takes over the file's bytes and parses the whole file before returning. On failure the
// half-built movie is destroyed, which frees whatever Theora state ReadHeaders had already handed
// to m_Streams.
std::unique_ptr<MovieFile> MovieFile::Open(std::vector<uint8_t> bytes, std::string& error)
{
    if (!AreMovieLibrariesAvailable())
    {
        error = "The movie libraries (libogg, libtheoradec, libvorbis) are not available.";
        return nullptr;
    }
    std::unique_ptr<MovieFile> movie(new MovieFile());
    movie->m_Bytes = std::move(bytes);
    movie->m_Streams = std::make_unique<Streams>();
    if (!movie->ReadHeaders(error))
        return nullptr;
    return movie;
}

bool MovieFile::ReadHeaders(std::string& error)
{
    const OggTable& ogg = *Ogg();
    const TheoraTable& theora = *Theora();
    const VorbisTable& vorbis = *Vorbis();

    // Every page into its stream's packets.
    struct Stream
    {
        ogg_stream_state state {};
        std::vector<StoredPacket> packets;
    };
    // Keyed by serial number, so the later pass visits streams in serial order and not in the
    // order they appear in the file.
    std::map<int, Stream> streams;
    ogg_sync_state sync {};
    ogg.ogg_sync_init(&sync);
    if (!m_Bytes.empty())
    {
        // The whole file goes in as one buffer, so a page request answered with 0 below means the
        // end of the data, not that more must be fed in.
        char* buffer = ogg.ogg_sync_buffer(&sync, long(m_Bytes.size()));
        if (buffer != nullptr)
        {
            std::memcpy(buffer, m_Bytes.data(), m_Bytes.size());
            ogg.ogg_sync_wrote(&sync, long(m_Bytes.size()));
        }
    }
    ogg_page page {};
    for (;;)
    {
        // Negative: bytes skipped to find the next page, which the next call answers.
        const int found = ogg.ogg_sync_pageout(&sync, &page);
        if (found == 0)
            break;
        if (found < 0)
            continue;
        const int serial = ogg.ogg_page_serialno(&page);
        auto it = streams.find(serial);
        if (it == streams.end())
        {
            // Pages of a stream beyond the limit are dropped, while those of streams already known
            // are still read.
            if (streams.size() >= kMaxStreams)
                continue;
            // The state is initialised after it is placed in the map, so libogg sets it up at its
            // final address. Later insertions into the map do not move it.
            it = streams.emplace(serial, Stream()).first;
            ogg.ogg_stream_init(&it->second.state, serial);
        }
        if (ogg.ogg_stream_pagein(&it->second.state, &page) != 0)
            continue;
        ogg_packet packet {};
        int result;
        while ((result = ogg.ogg_stream_packetout(&it->second.state, &packet)) != 0)
        {
            // A negative result reports a gap in the stream's data. The next call carries on with
            // the packets after it.
            if (result < 0)
                continue;
            StoredPacket stored;
            if (packet.bytes > 0 && packet.packet != nullptr)
                stored.data.assign(packet.packet, packet.packet + packet.bytes);
            // libogg gives -1 for a packet that is not the last one completed on its page, so many
            // stored packets carry no position.
            stored.granulepos = packet.granulepos;
            stored.packetno = packet.packetno;
            stored.bos = packet.b_o_s != 0;
            stored.eos = packet.e_o_s != 0;
            it->second.packets.push_back(std::move(stored));
        }
    }
    ogg.ogg_sync_clear(&sync);
    // The packets are copies: the stream states go now, whatever the streams turn out to be.
    for (auto& entry : streams)
        ogg.ogg_stream_clear(&entry.second.state);

    // Which stream is which: the first packet of each tells.
    int videoStreams = 0, audioStreams = 0;
    for (auto& entry : streams)
    {
        Stream& stream = entry.second;
        if (stream.packets.empty())
            continue;
        th_info info;
        th_comment comment;
        theora.th_info_init(&info);
        theora.th_comment_init(&comment);
        th_setup_info* setup = nullptr;
        size_t headers = 0;
        bool isTheora = false;
        // The packets are offered in order until one is not a header. With three headers and then
        // frames, the fourth packet answers 0 and headers stays at 3, which is also the index of
        // the first frame's packet.
        for (StoredPacket& stored : stream.packets)
        {
            ogg_packet op = AsOggPacket(stored);
            const int answer = theora.th_decode_headerin(&info, &comment, &setup, &op);
            if (answer > 0)
            {
                isTheora = true;
                ++headers;
                continue;
            }
            // 0: the first video packet; below: not Theora (or a broken header).
            if (answer == 0 && isTheora)
                break;
            // Zeroing the count makes the check for three headers below fail, so a stream that
            // began as Theora and then broke is reported as damaged.
            if (answer < 0 && isTheora)
                headers = 0;
            break;
        }
        theora.th_comment_clear(&comment);
        if (isTheora)
        {
            ++videoStreams;
            if (videoStreams == 1 && headers >= 3 && setup != nullptr)
            {
                // This plain copy hands the info's inner allocations and the setup over to
                // m_Streams. The continue then skips the clean-up below, which would otherwise
                // free them while they are still in use.
                m_Streams->info = info;
                m_Streams->infoReady = true;
                m_Streams->setup = setup;
                m_Streams->videoHeaderCount = headers;
                m_Streams->videoPackets = std::move(stream.packets);
                continue;
            }
            if (setup != nullptr)
                theora.th_setup_free(setup);
            theora.th_info_clear(&info);
            if (videoStreams == 1)
            {
                error = "The Theora stream's headers are incomplete or damaged.";
                return false;
            }
            // A further Theora stream is released but stays counted, and the check after the loop
            // turns that count into an error.
            continue;
        }
        if (setup != nullptr)
            theora.th_setup_free(setup);
        theora.th_info_clear(&info);

        vorbis_info audioInfo;
        vorbis_comment audioComment;
        vorbis.vorbis_info_init(&audioInfo);
        vorbis.vorbis_comment_init(&audioComment);
        bool isVorbis = false;
        size_t audioHeaders = 0;
        // Vorbis has exactly three header packets, in a fixed order. One accepted header is enough
        // to count the stream as Vorbis, but all three are needed before its format is used.
        for (size_t i = 0; i < stream.packets.size() && i < 3; ++i)
        {
            ogg_packet op = AsOggPacket(stream.packets[i]);
            if (vorbis.vorbis_synthesis_headerin(&audioInfo, &audioComment, &op) != 0)
                break;
            isVorbis = true;
            ++audioHeaders;
        }
        if (isVorbis)
        {
            ++audioStreams;
            if (audioHeaders == 3 && audioInfo.rate > 0 && audioInfo.channels > 0)
            {
                m_Info.hasAudio = true;
                m_Info.audioChannels = audioInfo.channels;
                m_Info.audioRate = int32_t(std::min<long>(audioInfo.rate, 1000000));
                // The last granule position is the audio's length in samples.
                for (auto packet = stream.packets.rbegin(); packet != stream.packets.rend(); ++packet)
                {
                    if (packet->granulepos > 0)
                    {
                        // For example, a last position of 96000 at 48000 Hz gives 2 seconds. The
                        // maximum keeps the longer of sound and picture, as the video's length is
                        // merged in the same way further down.
                        m_Info.duration = std::max(m_Info.duration, double(packet->granulepos) / double(m_Info.audioRate));
                        break;
                    }
                }
            }
        }
        vorbis.vorbis_comment_clear(&audioComment);
        vorbis.vorbis_info_clear(&audioInfo);
    }
    // Streams that are neither Theora nor Vorbis are not counted, so they do not make a file
    // unplayable.
    if (videoStreams > 1 || audioStreams > 1)
    {
        error = "A movie holds one Theora stream and at most one Vorbis stream.";
        return false;
    }
    if (videoStreams == 0)
    {
        // A movie without video is playable (with a zero size) when its audio's headers read.
        if (m_Info.hasAudio)
            return true;
        error = audioStreams == 1 ? "The Vorbis stream's headers are incomplete or damaged." : "The file holds no Theora stream.";
        return false;
    }

    const th_info& info = m_Streams->info;
    // The area is multiplied in 64 bits so that large coded sizes cannot overflow. Rejecting a
    // zero numerator or denominator here keeps the frame rate finite and above zero for the
    // divisions that follow.
    if (info.pic_width == 0 || info.pic_height == 0 || info.pic_width > uint32_t(kMaxMovieSide) || info.pic_height > uint32_t(kMaxMovieSide) ||
        int64_t(info.frame_width) * info.frame_height > kMaxMoviePixels || info.fps_numerator == 0 || info.fps_denominator == 0 ||
        (info.pixel_fmt != TH_PF_420 && info.pixel_fmt != TH_PF_422 && info.pixel_fmt != TH_PF_444))
    {
        error = "The Theora stream's picture size, rate or pixel format cannot be played.";
        return false;
    }
    m_Streams->decoder = theora.th_decode_alloc(&info, m_Streams->setup);
    if (m_Streams->decoder == nullptr)
    {
        error = "The Theora decoder refused the stream's headers.";
        return false;
    }
    m_Info.hasVideo = true;
    m_Info.width = int32_t(info.pic_width);
    m_Info.height = int32_t(info.pic_height);
    m_Info.pixelFormat = int32_t(info.pixel_fmt);
    m_Info.frameRate = double(info.fps_numerator) / double(info.fps_denominator);
    // Each packet after the headers counts as one frame, empty repeat packets included. 903
    // packets with 3 headers make 900 frames, or 30 seconds at 30 frames a second. The headers
    // were counted from this same list, so the subtraction cannot go below zero.
    m_Info.frameCount = int32_t(std::min<size_t>(m_Streams->videoPackets.size() - m_Streams->videoHeaderCount, size_t(INT32_MAX)));
    m_Info.duration = std::max(m_Info.duration, double(m_Info.frameCount) / m_Info.frameRate);
    // Places the read position after the headers, so that the first decode call gets a frame and
    // not a header packet.
    Rewind();
    return true;
}

double MovieFile::FrameTime(int64_t frame) const
{
    return m_Info.frameRate > 0.0 ? double(frame) / m_Info.frameRate : 0.0;
}

// m_NextPacket counts from the start of the stored list and m_NextFrame from the first frame, so
// both are reset together. If no new decoder can be made, the pointer stays null and
// DecodeNextFrame returns null from then on.
void MovieFile::Rewind()
{
    m_NextPacket = m_Streams->videoHeaderCount;
    m_NextFrame = 0;
    // The decoder starts over from the first key frame.
    if (m_Streams->decoder != nullptr)
    {
        const TheoraTable& theora = *Theora();
        theora.th_decode_free(m_Streams->decoder);
        m_Streams->decoder = theora.th_decode_alloc(&m_Streams->info, m_Streams->setup);
    }
}

// Moves forward only; an earlier time needs Rewind first. It stops before the frame showing at the
// given time: at 25 frames a second and 0.5 seconds, frames 0 to 11 are consumed and the next is
// frame 12, which starts at 0.48.
void MovieFile::SkipTo(double seconds)
{
    while (m_Info.hasVideo && m_NextPacket < m_Streams->videoPackets.size() && FrameTime(m_NextFrame + 1) <= seconds)
    {
        // Skipped frames are decoded too, since a Theora frame may be built from the ones before
        // it.
        if (DecodeNextFrame() == nullptr)
            break;
    }
}

// Returns null both at the end and on failure; error is written on failure alone, so a caller that
// must tell them apart passes an empty string and checks it.
HostSampleBufferRef MovieFile::DecodeNextFrame(std::string* error)
{
    if (!m_Info.hasVideo || m_Streams->decoder == nullptr || m_NextPacket >= m_Streams->videoPackets.size())
        return nullptr;
    const TheoraTable& theora = *Theora();
    ogg_packet op = AsOggPacket(m_Streams->videoPackets[m_NextPacket++]);
    ogg_int64_t granule = 0;
    const int result = theora.th_decode_packetin(m_Streams->decoder, &op, &granule);
    // Positive results pass as well: Theora reports a repeated frame that way, and the decoder's
    // current picture is then delivered again with the new time.
    if (result < 0)
    {
        if (error != nullptr)
            *error = "A Theora frame does not decode.";
        // Moving to the end makes a failure final: later calls return null without an error until
        // Rewind, rather than decoding frames that depend on the broken one.
        m_NextPacket = m_Streams->videoPackets.size();
        return nullptr;
    }
    th_ycbcr_buffer planes;
    if (theora.th_decode_ycbcr_out(m_Streams->decoder, planes) != 0)
    {
        if (error != nullptr)
            *error = "A Theora frame has no picture.";
        m_NextPacket = m_Streams->videoPackets.size();
        return nullptr;
    }
    // The planes come as Y, Cb, Cr and point into the decoder's own memory, which the next packet
    // may overwrite, so they are converted into the image before returning.
    MoviePlane converted[3];
    for (int i = 0; i < 3; ++i)
        converted[i] = MoviePlane { planes[i].data, planes[i].stride, planes[i].width, planes[i].height };
    std::shared_ptr<HostPixelBuffer> image = HostPixelBuffer::Make(m_Info.width, m_Info.height);
    if (!ConvertYCbCrToBGRA(converted, m_Info.pixelFormat, int32_t(m_Streams->info.pic_x), int32_t(m_Streams->info.pic_y), *image))
    {
        if (error != nullptr)
            *error = "A Theora frame's planes do not hold its picture.";
        m_NextPacket = m_Streams->videoPackets.size();
        return nullptr;
    }
    auto sample = std::make_shared<HostSampleBuffer>();
    sample->image = image;
    // The frame's start, in microseconds.
    sample->presentationTime = HostMediaTime { int64_t(std::llround(FrameTime(m_NextFrame) * 1e6)), 1000000, 1, 0 };
    // Advanced after the time stamp is taken, so the first frame starts at 0. At 30 frames a
    // second, frame 10 is stamped 333333.
    ++m_NextFrame;
    return sample;
}

bool ConvertYCbCrToBGRA(const MoviePlane planes[3], int32_t pixelFormat, int32_t pictureX, int32_t pictureY, HostPixelBuffer& out)
{
    // Halves chroma coordinates by shifting: 4:2:0 in both directions, 4:2:2 across only, 4:4:4 in
    // neither.
    const int xShift = pixelFormat == TH_PF_444 ? 0 : 1;
    const int yShift = pixelFormat == TH_PF_420 ? 1 : 0;
    if (pixelFormat != TH_PF_420 && pixelFormat != TH_PF_422 && pixelFormat != TH_PF_444)
        return false;
    if (pictureX < 0 || pictureY < 0 || out.width <= 0 || out.height <= 0)
        return false;
    const MoviePlane& luma = planes[0];
    // The picture may be a window inside a larger coded frame, so its offset counts towards the
    // bounds. The stride's absolute value is compared because rows may be stored bottom-up, with a
    // negative stride.
    if (luma.data == nullptr || int64_t(pictureX) + out.width > luma.width || int64_t(pictureY) + out.height > luma.height ||
        std::abs(luma.stride) < luma.width)
        return false;
    for (int i = 1; i < 3; ++i)
    {
        const MoviePlane& chroma = planes[i];
        // Compares the index of the last chroma sample used. A picture 5 wide at offset 0 ends at
        // luma column 4, hence chroma column 2, and needs a chroma plane at least 3 wide.
        if (chroma.data == nullptr || ((int64_t(pictureX) + out.width - 1) >> xShift) >= chroma.width ||
            ((int64_t(pictureY) + out.height - 1) >> yShift) >= chroma.height || std::abs(chroma.stride) < chroma.width)
            return false;
    }
    for (int32_t y = 0; y < out.height; ++y)
    {
        // The picture offset is added before the chroma shift, so an odd offset still pairs each
        // pixel with its own chroma sample.
        const int32_t sourceY = pictureY + y;
        const uint8_t* yRow = luma.data + ptrdiff_t(sourceY) * luma.stride;
        const uint8_t* cbRow = planes[1].data + ptrdiff_t(sourceY >> yShift) * planes[1].stride;
        const uint8_t* crRow = planes[2].data + ptrdiff_t(sourceY >> yShift) * planes[2].stride;
        uint8_t* target = out.Row(y);
        for (int32_t x = 0; x < out.width; ++x)
        {
            const int32_t sourceX = pictureX + x;
            // Whole-number arithmetic scaled by 256; adding 128 before the shift by 8 rounds to
            // nearest. With neutral chroma of 128, a luma of 16 gives 0 and 235 gives 255.
            const int c = (int(yRow[sourceX]) - 16) * 298;
            const int d = int(cbRow[sourceX >> xShift]) - 128;
            const int e = int(crRow[sourceX >> xShift]) - 128;
            // Bytes are written as blue, green, red, alpha. Clamping is needed even for ordinary
            // colours: Y 81, Cb 90, Cr 240 gives red 255, green 0 and a blue of -1, which would
            // wrap to 255 if cast directly.
            target[0] = Clamp8((c + 516 * d + 128) >> 8);
            target[1] = Clamp8((c - 100 * d - 208 * e + 128) >> 8);
            target[2] = Clamp8((c + 409 * e + 128) >> 8);
            target[3] = 255;
            target += 4;
        }
    }
    return true;
}
