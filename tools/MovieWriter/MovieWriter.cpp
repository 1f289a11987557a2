// The test movies' encoder: Theora frames of flat colours and a Vorbis tone, paged into one Ogg file.
#include "tools/MovieWriter/MovieWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
    const int kToneRate = 44100;

    // Without flush only pages libogg considers full come out, and the rest waits for more
    // packets; with flush the waiting packets are forced out, which also makes the next packet
    // start a new page. A page points into the stream's own memory, so its bytes are copied before
    // the next call.
    void AppendPages(ogg_stream_state& stream, std::vector<uint8_t>& out, bool flush)
    {
        ogg_page page;
        while (flush ? ogg_stream_flush(&stream, &page) != 0 : ogg_stream_pageout(&stream, &page) != 0)
        {
            out.insert(out.end(), page.header, page.header + page.header_len);
            out.insert(out.end(), page.body, page.body + page.body_len);
        }
    }

    // Call Start once, then WriteUntil with growing totals, then Finish. The libvorbis states keep
    // pointers to one another (dsp to info, block to dsp), so the struct must stay where it is
    // after Start.
    struct ToneEncoder
    {
        vorbis_info info;
        vorbis_comment comment;
        vorbis_dsp_state dsp;
        vorbis_block block;
        ogg_stream_state stream;
        // Samples handed to the encoder since the start, not since the last call.
        long written = 0;

        bool Start(std::vector<uint8_t>& out)
        {
            vorbis_info_init(&info);
            if (vorbis_encode_init_vbr(&info, 1, kToneRate, 0.3f) != 0)
                return false;
            vorbis_comment_init(&comment);
            vorbis_analysis_init(&dsp, &info);
            vorbis_block_init(&dsp, &block);
            // Serial 2 keeps the tone apart from the video stream, which uses 1; streams in one
            // Ogg file need different serials.
            ogg_stream_init(&stream, 2);
            ogg_packet identification, commentHeader, code;
            vorbis_analysis_headerout(&dsp, &comment, &identification, &commentHeader, &code);
            ogg_stream_packetin(&stream, &identification);
            // The identification header must have the first page to itself.
            AppendPages(stream, out, true);
            // These two headers stay queued. The caller flushes them before the first samples, so
            // that audio data begins on a fresh page and the video's first page can come before
            // them.
            ogg_stream_packetin(&stream, &commentHeader);
            ogg_stream_packetin(&stream, &code);
            return true;
        }

        // Takes out each block the encoder has ready; libvorbis holds samples back until it has
        // enough for one, so a call may produce nothing. The packets pass through the bitrate
        // manager, which is why vorbis_analysis gets no packet of its own.
        void Drain(std::vector<uint8_t>& out)
        {
            while (vorbis_analysis_blockout(&dsp, &block) == 1)
            {
                vorbis_analysis(&block, nullptr);
                vorbis_bitrate_addblock(&block);
                ogg_packet packet;
                while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
                    ogg_stream_packetin(&stream, &packet);
            }
            AppendPages(stream, out, false);
        }

        // The tone up to the sample count.
        void WriteUntil(long samples, std::vector<uint8_t>& out)
        {
            // The count is a running total: at 4 frames per second the calls ask for 11025, then
            // 22050, and the second adds 11025 samples. A total already reached adds nothing.
            if (samples <= written)
                return;
            const long count = samples - written;
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            // The phase comes from the absolute sample number, so the sine runs on without a jump
            // between calls. That is why written changes only after this loop.
            for (long i = 0; i < count; ++i)
                buffer[0][i] = 0.25f * std::sin(2.0f * 3.14159265f * 440.0f * float(written + i) / float(kToneRate));
            vorbis_analysis_wrote(&dsp, int(count));
            written = samples;
            Drain(out);
        }

        void Finish(std::vector<uint8_t>& out)
        {
            // A count of zero tells libvorbis the input has ended, so Drain can get the last,
            // partly filled blocks and the end-of-stream mark.
            vorbis_analysis_wrote(&dsp, 0);
            Drain(out);
            AppendPages(stream, out, true);
            // The info goes last because the encoder state refers to it.
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
            vorbis_comment_clear(&comment);
            vorbis_info_clear(&info);
        }
    };

    uint8_t ToByte(double value)
    {
        // Clamps before the cast, since a value outside 0 to 255 would not fit the byte: 300 gives
        // 255 and -3 gives 0.
        return uint8_t(std::lround(std::fmin(255.0, std::fmax(0.0, value))));
    }
}

// Channels stay within 40 to 219 for frame numbers from 0 up. Frame 0 is (40, 40, 130) and frame 1
// is (107, 141, 167); the smallest step between neighbours is 37, in blue. The colours repeat
// after 180 frames.
void TestMovieFrameColor(int32_t frame, uint8_t rgb[3])
{
    // Neighbouring frames differ by far more than the codec's error in every channel.
    rgb[0] = uint8_t(40 + (frame * 67) % 180);
    rgb[1] = uint8_t(40 + (frame * 101) % 180);
    rgb[2] = uint8_t(40 + (frame * 37 + 90) % 180);
}

// Builds the whole movie in memory. The order of pages matters: first pages of both streams,
// remaining headers, then video and tone in turn. On failure error is set and out may already hold
// some pages, so use out only when the result is true.
bool WriteTestMovie(const TestMovieOptions& options, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    if (options.width < 2 || options.height < 2 || options.width > 4096 || options.height > 4096 || options.frames < 1 ||
        options.framesPerSecond < 1 || (options.pixelFormat != TH_PF_420 && options.pixelFormat != TH_PF_422 && options.pixelFormat != TH_PF_444))
    {
        error = "The movie's size, frame count, rate or pixel format is out of range.";
        return false;
    }
    // Length of the whole movie in samples: 4 frames at 2 per second give 88200. The video path
    // reaches the same total with its last frame.
    const long toneSamples = long(double(options.frames) / options.framesPerSecond * kToneRate);
    ToneEncoder tone;

    // A movie without video gets the tone whatever options.tone says.
    if (options.noVideo)
    {
        if (!tone.Start(out))
        {
            error = "The Vorbis encoder refused the tone.";
            return false;
        }
        // Sends out the two headers Start left queued.
        AppendPages(tone.stream, out, true);
        tone.WriteUntil(toneSamples, out);
        tone.Finish(out);
        return true;
    }

    th_info info;
    th_info_init(&info);
    // Theora codes frames in multiples of 16, so the size is rounded up: 100 becomes 112, 96
    // stays. The picture size below keeps the requested numbers, and players show just that part.
    info.frame_width = uint32_t((options.width + 15) & ~15);
    info.frame_height = uint32_t((options.height + 15) & ~15);
    info.pic_width = uint32_t(options.width);
    info.pic_height = uint32_t(options.height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = uint32_t(options.framesPerSecond);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = th_pixel_fmt(options.pixelFormat);
    // A target bitrate of 0 makes the encoder go by quality, and 63 is the top of its range.
    info.target_bitrate = 0;
    info.quality = 63;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    if (encoder == nullptr)
    {
        th_info_clear(&info);
        error = "The Theora encoder refused the movie's settings.";
        return false;
    }
    ogg_stream_state video;
    ogg_stream_init(&video, 1);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    // The first header packet alone on the first page, then the audio's first page, then the rest.
    bool first = true;
    // Each call yields one header and 0 means none are left. All of them have to be taken before
    // the first frame goes in.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0)
    {
        ogg_stream_packetin(&video, &packet);
        // Ogg wants the opening page of every stream ahead of any other page, so the tone starts
        // right here, between the first video header and the rest.
        if (first)
        {
            AppendPages(video, out, true);
            if (options.tone && !tone.Start(out))
            {
                error = "The Vorbis encoder refused the tone.";
                return false;
            }
            first = false;
        }
    }
    // Flushing both streams ends the headers on their own pages before any frame or audio data.
    AppendPages(video, out, true);
    if (options.tone)
        AppendPages(tone.stream, out, true);

    // 4:2:0 halves both chroma sizes, 4:2:2 only the width and 4:4:4 neither: a 112 by 112 frame
    // has chroma planes of 56 by 56, 56 by 112 and 112 by 112.
    const int chromaWidth = options.pixelFormat == TH_PF_444 ? int(info.frame_width) : int(info.frame_width) / 2;
    const int chromaHeight = options.pixelFormat == TH_PF_420 ? int(info.frame_height) / 2 : int(info.frame_height);
    // The planes cover the rounded-up frame, so the padding carries the same colour as the
    // picture.
    std::vector<uint8_t> luma(size_t(info.frame_width) * info.frame_height);
    std::vector<uint8_t> cb(size_t(chromaWidth) * chromaHeight), cr(cb.size());
    for (int32_t frame = 0; frame < options.frames; ++frame)
    {
        uint8_t rgb[3];
        TestMovieFrameColor(frame, rgb);
        // BT.601 studio range.
        const double r = rgb[0], g = rgb[1], b = rgb[2];
        // One value fills each plane because the frame is a single colour. Frame 0, (40, 40, 130),
        // gives luma 59, Cb 168 and Cr 122.
        std::memset(luma.data(), ToByte(16.0 + (65.738 * r + 129.057 * g + 25.064 * b) / 256.0), luma.size());
        std::memset(cb.data(), ToByte(128.0 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256.0), cb.size());
        std::memset(cr.data(), ToByte(128.0 + (112.439 * r - 94.154 * g - 18.285 * b) / 256.0), cr.size());
        th_ycbcr_buffer planes;
        // Planes go in the order Y, Cb, Cr, and the stride equals the width since rows are packed
        // without gaps.
        planes[0] = { int(info.frame_width), int(info.frame_height), int(info.frame_width), luma.data() };
        planes[1] = { chromaWidth, chromaHeight, chromaWidth, cb.data() };
        planes[2] = { chromaWidth, chromaHeight, chromaWidth, cr.data() };
        if (th_encode_ycbcr_in(encoder, planes) != 0)
        {
            error = "The Theora encoder refused a frame.";
            return false;
        }
        // The flag is 1 for the last frame only, which lets Theora mark the end of the stream.
        while (th_encode_packetout(encoder, frame + 1 == options.frames ? 1 : 0, &packet) > 0)
            ogg_stream_packetin(&video, &packet);
        AppendPages(video, out, false);
        // Brings the tone up to the end of this frame, so audio and video pages lie near each
        // other in the file.
        if (options.tone)
            tone.WriteUntil(long(double(frame + 1) / options.framesPerSecond * kToneRate), out);
    }
    // Forces out the packets still waiting for a full page.
    AppendPages(video, out, true);
    if (options.tone)
        tone.Finish(out);
    ogg_stream_clear(&video);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
    return true;
}

bool WriteTestMovieFile(const TestMovieOptions& options, const std::string& path, std::string& error)
{
    std::vector<uint8_t> bytes;
    // Encodes before opening the file, so a refused movie leaves an existing file untouched.
    if (!WriteTestMovie(options, bytes, error))
        return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        error = "Cannot write " + path;
        return false;
    }
    // A short write still goes on to fclose, and the result of fclose counts too, because buffered
    // bytes may fail to reach the disk only then.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        error = "Cannot write " + path;
        return false;
    }
    return true;
}
