// Sounds: opening through the file callbacks or from memory, at an offset, decoded by libsndfile's
// virtual I/O into samples, kept coded for compressed samples, or read as streams.
#include <ogg/ogg.h>
#include <sndfile.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Platform/AudioKit/AudioKitInternal.h"
#include "Platform/KitLoader/KitLibrary.h"

namespace AudioKit
{
    namespace
    {
        // libsndfile is opened by the first sound that is decoded: a program that never plays a
        // sound never loads it and its codec libraries.
#define ORVIX_AUDIOKIT_SNDFILE_FUNCTIONS(X) X(sf_close) X(sf_open_virtual) X(sf_readf_float) X(sf_seek)
        // The members here and the name array in GetSndfileFunctions expand from the same list, so
        // a function added to that list appears in both, in the same order.
        struct SndfileFunctions
        {
            ORVIX_AUDIOKIT_SNDFILE_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER)
        };

        // Null when libsndfile cannot be opened (logged once).
        const SndfileFunctions* GetSndfileFunctions()
        {
            static const char* const kFileNames[] = { "libsndfile.so.1" };
            static const char* const kFunctionNames[] = { ORVIX_AUDIOKIT_SNDFILE_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
            return OpenKitLibraryOnce<SndfileFunctions>("Audio decoding", kFileNames, kFunctionNames);
        }
#undef ORVIX_AUDIOKIT_SNDFILE_FUNCTIONS

        // Only once a decoder is open, which needed the table first.
        const SndfileFunctions& Sndfile()
        {
            return *GetSndfileFunctions();
        }

        // More frames than this are refused for a decoded sample (1 GiB of floats).
        constexpr uint64_t kMaxSampleFloats = uint64_t(1) << 28;
        // Frames taken per read when a sound's length is unknown or its claimed size is over the
        // limit. The chunk buffer is this times the channel count: 4096 * 2 = 8192 floats for
        // stereo.
        constexpr uint64_t kReadChunkFrames = 4096;

        // The callbacks from here to SourceTell show a ByteSource to libsndfile as a file of its
        // own. Positions run from 0 to length, and base is added only where bytes are fetched, so
        // a sound that starts at an offset inside a larger file or block looks as if it began at
        // 0.
        sf_count_t SourceLength(void* user)
        {
            return static_cast<sf_count_t>(static_cast<ByteSource*>(user)->length);
        }

        // Moves only the stored position; the file behind the source is not touched until
        // SourceRead. With length 1000 and position 200, a SEEK_CUR of -300 gives -100, which is
        // refused with -1 and leaves the position at 200.
        sf_count_t SourceSeek(sf_count_t offset, int whence, void* user)
        {
            ByteSource& source = *static_cast<ByteSource*>(user);
            // A whence other than SEEK_CUR or SEEK_END counts from the start.
            int64_t target = offset;
            if (whence == SEEK_CUR)
                target += static_cast<int64_t>(source.position);
            else if (whence == SEEK_END)
                target += static_cast<int64_t>(source.length);
            // The end itself is a valid target: SEEK_END with 0 lands on length, and the next read
            // returns 0 bytes.
            if (target < 0 || static_cast<uint64_t>(target) > source.length)
                return -1;
            source.position = static_cast<uint64_t>(target);
            return target;
        }

        // Returns the bytes delivered, which may be fewer than asked for. The end of the source
        // and a failing callback both give 0, and the position then stays where it was.
        sf_count_t SourceRead(void* buffer, sf_count_t count, void* user)
        {
            ByteSource& source = *static_cast<ByteSource*>(user);
            if (count <= 0 || source.position >= source.length)
                return 0;
            // Keeps a read inside the source even when the file or block goes on after it: with
            // length 1000 and position 900, a request for 4096 bytes becomes 100.
            const uint64_t wanted = std::min<uint64_t>(static_cast<uint64_t>(count), source.length - source.position);
            if (source.memory != nullptr)
            {
                std::memcpy(buffer, source.memory + source.base + source.position, static_cast<size_t>(wanted));
                source.position += wanted;
                return static_cast<sf_count_t>(wanted);
            }
            const uint64_t absolute = source.base + source.position;
            // The file callbacks take 32-bit positions and sizes. Without this test the casts
            // below would wrap and fetch bytes from the wrong place.
            if (absolute > 0xFFFFFFFFu || wanted > 0xFFFFFFFFu)
                return 0;
            // SourceSeek changes only the stored position, so the file has to be placed before
            // every read.
            if (source.seek(source.file, static_cast<unsigned int>(absolute), nullptr) != OK)
                return 0;
            unsigned int read = 0;
            const RESULT result = source.read(source.file, buffer, static_cast<unsigned int>(wanted), &read, nullptr);
            // End of file is not a failure here: DefaultRead reports it together with the bytes of
            // a short read, and those bytes must be kept.
            if (result != OK && result != ERR_FILE_EOF)
                return 0;
            // Holds the count reported by the callback to what was asked for, so the position
            // cannot pass length.
            read = std::min<unsigned int>(read, static_cast<unsigned int>(wanted));
            source.position += read;
            return static_cast<sf_count_t>(read);
        }

        // Fills the write slot of the table; sources are opened with SFM_READ only, and this
        // accepts no bytes.
        sf_count_t SourceWrite(const void*, sf_count_t, void*)
        {
            return 0;
        }

        sf_count_t SourceTell(void* user)
        {
            return static_cast<sf_count_t>(static_cast<ByteSource*>(user)->position);
        }

        // The initialiser is positional and must keep the order of SF_VIRTUAL_IO: length, seek,
        // read, write, tell. It is not const because sf_open_virtual takes a pointer to a
        // non-const table.
        SF_VIRTUAL_IO kVirtualIO = { &SourceLength, &SourceSeek, &SourceRead, &SourceWrite, &SourceTell };

        // libogg and libvorbis, which libsndfile itself decodes Ogg Vorbis with, for the header check below.
#define ORVIX_AUDIOKIT_OGG_FUNCTIONS(X) \
    X(ogg_sync_init) X(ogg_sync_clear) X(ogg_sync_buffer) X(ogg_sync_wrote) X(ogg_sync_pageout) X(ogg_page_serialno) \
    X(ogg_stream_init) X(ogg_stream_clear) X(ogg_stream_pagein) X(ogg_stream_packetout) X(ogg_stream_packetpeek)
#define ORVIX_AUDIOKIT_VORBIS_FUNCTIONS(X) \
    X(vorbis_info_init) X(vorbis_info_clear) X(vorbis_comment_init) X(vorbis_comment_clear) X(vorbis_synthesis_headerin)
        // The Ogg functions and the Vorbis functions come from two libraries, so each has a table
        // of its own. VorbisHeadersReadable asks for them only after it has found an Ogg page
        // mark, so other formats do not need them.
        struct OggFunctions
        {
            ORVIX_AUDIOKIT_OGG_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER)
        };
        struct VorbisFunctions
        {
            ORVIX_AUDIOKIT_VORBIS_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER)
        };
        const OggFunctions* GetOggFunctions()
        {
            static const char* const kFileNames[] = { "libogg.so.0" };
            static const char* const kFunctionNames[] = { ORVIX_AUDIOKIT_OGG_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
            return OpenKitLibraryOnce<OggFunctions>("Audio decoding", kFileNames, kFunctionNames);
        }
        const VorbisFunctions* GetVorbisFunctions()
        {
            static const char* const kFileNames[] = { "libvorbis.so.0" };
            static const char* const kFunctionNames[] = { ORVIX_AUDIOKIT_VORBIS_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
            return OpenKitLibraryOnce<VorbisFunctions>("Audio decoding", kFileNames, kFunctionNames);
        }
#undef ORVIX_AUDIOKIT_OGG_FUNCTIONS
#undef ORVIX_AUDIOKIT_VORBIS_FUNCTIONS

        // Compares up to 4 bytes at a position; a larger count, or a source that ends too early,
        // gives false. It moves the position, so the caller has to set it again before it reads
        // on.
        bool SourceBytesAre(ByteSource& source, uint64_t at, const char* expected, size_t count)
        {
            uint8_t bytes[4];
            source.position = at;
            return count <= sizeof(bytes) && SourceRead(bytes, static_cast<sf_count_t>(count), &source) == static_cast<sf_count_t>(count) &&
                std::memcmp(bytes, expected, count) == 0;
        }

        // Where libsndfile looks for the container: past any ID3 tags at the start, each a 10-byte
        // header and a size of four 7-bit bytes.
        uint64_t ContainerStart(ByteSource& source)
        {
            uint64_t start = 0;
            // The bound ends the scan after 64 tags, however many more follow.
            for (int tags = 0; tags < 64; ++tags)
            {
                uint8_t header[10];
                source.position = start;
                // A short read, another signature or a version byte outside 2 to 4 ends the scan,
                // and start stays at the first byte that is not part of a tag.
                if (SourceRead(header, sizeof(header), &source) != sizeof(header) || std::memcmp(header, "ID3", 3) != 0 || header[3] < 2 || header[3] > 4)
                    break;
                // The top bit of each size byte is dropped. Bytes 00 00 02 01 give (2 << 7) | 1 =
                // 257, and with the 10-byte header the next tag or the container is looked for 267
                // bytes further on.
                const uint64_t size = (uint64_t(header[6] & 0x7F) << 21) | (uint64_t(header[7] & 0x7F) << 14) | (uint64_t(header[8] & 0x7F) << 7) | uint64_t(header[9] & 0x7F);
                // A tag that would reach or pass the end of the source leaves no room for a
                // container, so it is not skipped.
                if (start + size + 10 >= source.length)
                    break;
                start += size + 10;
            }
            return start;
        }

        // libsndfile (1.2.0) leaks libvorbis's stream info, its comments and its code books whenever
        // it gives up on an Ogg Vorbis stream's three headers: its reader sets up the close that frees
        // them only once the headers were read. The same headers are read here first, with the same
        // libraries, and a stream whose headers do not all read (the first not alone on a first page
        // that begins the stream, a hole, a header libvorbis refuses, the end before the third) is
        // refused before libsndfile sees it. Anything that is not Ogg Vorbis passes.
        bool VorbisHeadersReadable(ByteSource& source)
        {
            // Both this call and the next move the position, which is why it is set again on each
            // path below.
            const uint64_t start = ContainerStart(source);
            const bool isOgg = SourceBytesAre(source, start, "OggS", 4);
            // libsndfile reads from where the source stands.
            source.position = 0;
            if (!isOgg)
                return true;
            const OggFunctions* ogg = GetOggFunctions();
            const VorbisFunctions* vorbis = GetVorbisFunctions();
            // Without both libraries the headers cannot be checked, so the stream is refused;
            // Decoder::Open reports that as ERR_FORMAT.
            if (ogg == nullptr || vorbis == nullptr)
                return false;
            source.position = start;
            // The stream state needs a serial number, which is known only once the first page is
            // read. Until then it is merely zeroed, and streamStarted records whether it has to be
            // cleared at the end.
            ogg_sync_state sync{};
            ogg_stream_state stream{};
            vorbis_info info;
            vorbis_comment comment;
            ogg->ogg_sync_init(&sync);
            vorbis->vorbis_info_init(&info);
            vorbis->vorbis_comment_init(&comment);
            bool streamStarted = false;
            // Stays false unless a path below proves otherwise, so leaving the loop early means
            // refusal.
            bool readable = false;
            int headers = 0;
            for (bool done = false; !done;)
            {
                ogg_page page{};
                // Gives a positive value for a whole page, 0 when more bytes are needed, and a
                // negative value when bytes were skipped to find the next page. After a skip the
                // search simply goes on.
                const int found = ogg->ogg_sync_pageout(&sync, &page);
                if (found < 0)
                    continue;
                if (found == 0)
                {
                    constexpr long kChunk = 4096;
                    char* buffer = ogg->ogg_sync_buffer(&sync, kChunk);
                    // A missing buffer is handled like the end of the source.
                    const sf_count_t read = buffer != nullptr ? SourceRead(buffer, kChunk, &source) : 0;
                    if (read <= 0)
                    {
                        // No page at all is no Ogg stream for libsndfile either.
                        readable = !streamStarted;
                        break;
                    }
                    ogg->ogg_sync_wrote(&sync, static_cast<long>(read));
                    continue;
                }
                if (!streamStarted)
                {
                    // The first page picks the logical stream to follow by its serial number.
                    ogg->ogg_stream_init(&stream, ogg->ogg_page_serialno(&page));
                    streamStarted = true;
                }
                else if (ogg->ogg_page_serialno(&page) != stream.serialno)
                {
                    // Pages of other streams interleaved in the same file are passed over; only
                    // the first stream's headers are checked.
                    continue;
                }
                // A page the stream does not accept leaves the outer loop with readable still
                // false.
                if (ogg->ogg_stream_pagein(&stream, &page) != 0)
                    break;
                // One page can complete several packets, or none when a packet runs on into the
                // next page. A 0 from packetout goes back to the outer loop for another page, with
                // the header count kept.
                for (;;)
                {
                    ogg_packet packet{};
                    const int out = ogg->ogg_stream_packetout(&stream, &packet);
                    if (out == 0)
                        break;
                    // A negative value reports a gap in the packet data, so a header may be lost.
                    if (out < 0)
                    {
                        done = true;
                        break;
                    }
                    if (headers == 0)
                    {
                        // A stream of another codec is libsndfile's to read or refuse.
                        if (packet.bytes < 7 || std::memcmp(packet.packet, "\x01vorbis", 7) != 0)
                        {
                            readable = true;
                            done = true;
                            break;
                        }
                        // The identification header must carry the beginning-of-stream flag and be
                        // the only packet on its page. Peeking with a null packet only asks
                        // whether another one is waiting and does not consume it.
                        if (!packet.b_o_s || ogg->ogg_stream_packetpeek(&stream, nullptr) != 0)
                        {
                            done = true;
                            break;
                        }
                    }
                    // Takes the three headers in order into the same info and comment, returning 0
                    // for each one it accepts.
                    if (vorbis->vorbis_synthesis_headerin(&info, &comment, &packet) != 0)
                    {
                        done = true;
                        break;
                    }
                    // The third header completes the set. The break leaves only the packet loop;
                    // done is what ends the page loop.
                    if (++headers == 3)
                    {
                        readable = true;
                        done = true;
                        break;
                    }
                }
            }
            // Every way out of the loop comes through here, so whatever the headers allocated is
            // freed whether or not they were accepted.
            vorbis->vorbis_comment_clear(&comment);
            vorbis->vorbis_info_clear(&info);
            if (streamStarted)
                ogg->ogg_stream_clear(&stream);
            ogg->ogg_sync_clear(&sync);
            // Back to the very start and not to the container: libsndfile is given the source with
            // its leading tags and skips them itself.
            source.position = 0;
            return readable;
        }

        // Lets createSound refuse a suggested tracker type before it allocates a sound or opens a
        // file.
        bool IsTrackerType(SOUND_TYPE type)
        {
            return type == SOUND_TYPE_IT || type == SOUND_TYPE_MOD || type == SOUND_TYPE_S3M || type == SOUND_TYPE_XM;
        }

        // The sample encoding for headerless data. 0 stands for a format that cannot be read raw,
        // which Decoder::Open turns into ERR_INVALID_PARAM.
        int RawSubtype(SOUND_FORMAT format)
        {
            switch (format)
            {
                case SOUND_FORMAT_PCM8: return SF_FORMAT_PCM_S8;
                case SOUND_FORMAT_PCM16: return SF_FORMAT_PCM_16;
                case SOUND_FORMAT_PCM24: return SF_FORMAT_PCM_24;
                case SOUND_FORMAT_PCM32: return SF_FORMAT_PCM_32;
                case SOUND_FORMAT_PCMFLOAT: return SF_FORMAT_FLOAT;
                default: return 0;
            }
        }

        // Gives the format that getFormat reports; decoding produces floats whatever it says.
        // Encodings without a case of their own, such as the compressed ones, are reported as
        // 16-bit.
        SOUND_FORMAT FormatOfSubtype(int subtype)
        {
            switch (subtype)
            {
                case SF_FORMAT_PCM_S8:
                case SF_FORMAT_PCM_U8: return SOUND_FORMAT_PCM8;
                case SF_FORMAT_PCM_24: return SOUND_FORMAT_PCM24;
                case SF_FORMAT_PCM_32: return SOUND_FORMAT_PCM32;
                case SF_FORMAT_FLOAT:
                case SF_FORMAT_DOUBLE: return SOUND_FORMAT_PCMFLOAT;
                default: return SOUND_FORMAT_PCM16;
            }
        }

        // The container decides the type, except for Ogg, where the encoding is needed to tell
        // Opus apart; any other Ogg encoding is reported as Ogg Vorbis. Decoder::Open refuses a
        // container that ends as SOUND_TYPE_UNKNOWN.
        SOUND_TYPE TypeOfFormat(int format)
        {
            switch (format & SF_FORMAT_TYPEMASK)
            {
                case SF_FORMAT_WAV:
                case SF_FORMAT_WAVEX:
                case SF_FORMAT_RF64: return SOUND_TYPE_WAV;
                case SF_FORMAT_AIFF: return SOUND_TYPE_AIFF;
                case SF_FORMAT_FLAC: return SOUND_TYPE_FLAC;
                case SF_FORMAT_OGG: return (format & SF_FORMAT_SUBMASK) == SF_FORMAT_OPUS ? SOUND_TYPE_OPUS : SOUND_TYPE_OGGVORBIS;
                case SF_FORMAT_MPEG: return SOUND_TYPE_MPEG;
                case SF_FORMAT_RAW: return SOUND_TYPE_RAW;
                default: return SOUND_TYPE_UNKNOWN;
            }
        }

        // This and the three functions after it stand in for the file callbacks when the system
        // has no open callback. The handle they pass around is a FILE pointer.
        RESULT DefaultOpen(const char* name, int, unsigned int* filesize, void** handle, void**)
        {
            // Not blocking in open() and a regular file only: a named pipe in a sound's place is refused.
            const int descriptor = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (descriptor < 0)
                return ERR_FILE_NOTFOUND;
            struct stat info;
            if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode))
            {
                ::close(descriptor);
                return ERR_FILE_BAD;
            }
            // On success the FILE takes over the descriptor, and fclose closes both. Until then
            // each failure has to close the descriptor itself.
            std::FILE* file = ::fdopen(descriptor, "rb");
            if (file == nullptr)
            {
                ::close(descriptor);
                return ERR_FILE_NOTFOUND;
            }
            std::fseek(file, 0, SEEK_END);
            const long size = std::ftell(file);
            std::fseek(file, 0, SEEK_SET);
            // ftell gives -1 on failure, and a size above 32 bits would not fit the callback's
            // filesize.
            if (size < 0 || static_cast<unsigned long>(size) > 0xFFFFFFFFul)
            {
                std::fclose(file);
                return ERR_FILE_BAD;
            }
            *filesize = static_cast<unsigned int>(size);
            *handle = file;
            return OK;
        }

        RESULT DefaultClose(void* handle, void*)
        {
            return std::fclose(static_cast<std::FILE*>(handle)) == 0 ? OK : ERR_FILE_BAD;
        }

        // A short read returns ERR_FILE_EOF with the bytes it did get, and *read is set in either
        // case.
        RESULT DefaultRead(void* handle, void* buffer, unsigned int size, unsigned int* read, void*)
        {
            *read = static_cast<unsigned int>(std::fread(buffer, 1, size, static_cast<std::FILE*>(handle)));
            return *read < size ? ERR_FILE_EOF : OK;
        }

        RESULT DefaultSeek(void* handle, unsigned int position, void*)
        {
            return std::fseek(static_cast<std::FILE*>(handle), static_cast<long>(position), SEEK_SET) == 0 ? OK : ERR_FILE_SEEK;
        }
    }

    // ---- decoders (an opened decoder owns its source's file; a failed open leaves it to the caller) ----------------------------------------------------------------------------

    RESULT Decoder::Open(const ByteSource& source, const CREATESOUNDEXINFO* exinfo, bool raw, Decoder** decoder)
    {
        *decoder = nullptr;
        // Comes first because Sndfile() dereferences the table without a check, and the destructor
        // and the read methods rely on it.
        if (GetSndfileFunctions() == nullptr)
            return ERR_PLUGIN_MISSING;
        Decoder* created = KitNew<Decoder>();
        if (created == nullptr)
            return ERR_MEMORY;
        created->source = source;
        created->source.position = 0;
        // libsndfile expects a zero format when it is to detect the format itself; only raw data
        // has the fields filled in beforehand.
        SF_INFO info{};
        if (raw)
        {
            // Raw data has no header to describe it, so the encoding, channels and rate must come
            // from exinfo. A null exinfo gives subtype 0 and is refused before the other fields
            // are read.
            const int subtype = exinfo != nullptr ? RawSubtype(exinfo->format) : 0;
            if (subtype == 0 || exinfo->numchannels < 1 || exinfo->numchannels > 8 || exinfo->defaultfrequency < 1 || exinfo->defaultfrequency > 768000)
            {
                // The destructor closes any file the source still holds. Clearing it first leaves
                // the file to the caller, which closes it after a failure; otherwise it would be
                // closed twice.
                created->source.file = nullptr;
                KitDelete(created);
                return ERR_INVALID_PARAM;
            }
            info.format = SF_FORMAT_RAW | subtype;
            info.channels = exinfo->numchannels;
            info.samplerate = exinfo->defaultfrequency;
        }
        // libsndfile keeps the source pointer for later reads, so it must be given the copy inside
        // the decoder and not the caller's parameter. Raw data skips the Ogg header check.
        SNDFILE* file = !raw && !VorbisHeadersReadable(created->source) ? nullptr : Sndfile().sf_open_virtual(&kVirtualIO, SFM_READ, &info, &created->source);
        if (file == nullptr)
        {
            // A decoder that failed to open leaves the file to the caller.
            created->source.file = nullptr;
            KitDelete(created);
            return ERR_FORMAT;
        }
        // From here on, deleting the decoder also closes the libsndfile handle.
        created->m_File = file;
        created->type = TypeOfFormat(info.format);
        created->format = FormatOfSubtype(info.format & SF_FORMAT_SUBMASK);
        created->channels = info.channels;
        created->rate = info.samplerate;
        // A length that is unknown or negative becomes 0, which makes OpenSource decode a sample
        // in chunks until the data ends.
        created->frames = info.frames > 0 ? static_cast<uint64_t>(info.frames) : 0;
        // Applies the limits for raw input to what a file's header says: 1 to 8 channels and 1 to
        // 768000 Hz. OpenSource can therefore divide by the channel count.
        if (created->type == SOUND_TYPE_UNKNOWN || info.channels < 1 || info.channels > 8 || info.samplerate < 1 || info.samplerate > 768000)
        {
            // A decoder that failed to open leaves the file to the caller.
            created->source.file = nullptr;
            KitDelete(created);
            return ERR_FORMAT;
        }
        *decoder = created;
        return OK;
    }

    Decoder::~Decoder()
    {
        // The libsndfile handle is closed before the file its callbacks read from.
        if (m_File != nullptr)
            Sndfile().sf_close(static_cast<SNDFILE*>(m_File));
        // A source in memory has no file, and its block is not freed here; it belongs to whoever
        // made the source.
        if (source.file != nullptr && source.close != nullptr)
            source.close(source.file, nullptr);
    }

    // Counts are in frames, so out must hold count times channels floats: 4096 stereo frames need
    // 8192. The end of the data and an error both give 0.
    uint64_t Decoder::Read(float* out, uint64_t count)
    {
        const sf_count_t read = Sndfile().sf_readf_float(static_cast<SNDFILE*>(m_File), out, static_cast<sf_count_t>(count));
        return read > 0 ? static_cast<uint64_t>(read) : 0;
    }

    bool Decoder::Seek(uint64_t frame)
    {
        // Succeeds only when libsndfile lands on exactly the frame asked for.
        return Sndfile().sf_seek(static_cast<SNDFILE*>(m_File), static_cast<sf_count_t>(frame), SEEK_SET) == static_cast<sf_count_t>(frame);
    }

    // ---- sounds ------------------------------------------------------------------------------

    RESULT System::createStream(const char* nameOrData, uint32_t mode, CREATESOUNDEXINFO* exinfo, Sound** sound)
    {
        // Clears both sample bits so that the stream bit alone decides how the sound is kept, then
        // leaves all the rest to createSound.
        return createSound(nameOrData, (mode | MODE_CREATESTREAM) & ~static_cast<uint32_t>(MODE_CREATESAMPLE | MODE_CREATECOMPRESSEDSAMPLE), exinfo, sound);
    }

    RESULT System::createSound(const char* nameOrData, uint32_t mode, CREATESOUNDEXINFO* exinfo, Sound** sound)
    {
        AUDIOKIT_ENTER("System::createSound");
        if (sound == nullptr || nameOrData == nullptr)
            return ERR_INVALID_PARAM;
        *sound = nullptr;
        if ((mode & MODE_OPENUSER) != 0)
            return ERR_UNSUPPORTED;
        // A memory block carries no size of its own, so exinfo has to supply one.
        if ((mode & MODE_OPENMEMORY) != 0 && (exinfo == nullptr || exinfo->length == 0))
            return ERR_INVALID_PARAM;
        // Sound banks are not read, and tracker modules are not played.
        if (exinfo != nullptr && (exinfo->suggestedsoundtype == SOUND_TYPE_SOUNDBANK || IsTrackerType(exinfo->suggestedsoundtype)))
            return ERR_FORMAT;
        // A unique_lock, because the blocking path below has to let go of it while the sound is
        // opened.
        std::unique_lock<std::recursive_mutex> lock(m_Lock);
        if (!m_Initialized)
            return ERR_UNINITIALIZED;
        Sound* created = KitNew<Sound>(*this, mode);
        if (created == nullptr)
            return ERR_MEMORY;
        // The sound gets its own copy of the callbacks while the lock is held, so opening it later
        // needs neither the lock nor the system's current settings.
        created->m_FileOpen = m_FileOpen;
        created->m_FileClose = m_FileClose;
        created->m_FileRead = m_FileRead;
        created->m_FileSeek = m_FileSeek;
        if ((mode & MODE_NONBLOCKING) == 0)
        {
            // Opening may read and decode a whole file, so other threads must be able to use the
            // system meanwhile. The sound is not in m_Sounds yet, so a failed one can be deleted
            // without being taken out of the list.
            lock.unlock();
            const RESULT result = created->Open(nameOrData, exinfo);
            lock.lock();
            if (result != OK)
            {
                KitDelete(created);
                return result;
            }
            m_Sounds.push_back(created);
            *sound = created;
            return OK;
        }
        // A non-blocking open copies what it needs: the caller's name and info may be gone when it runs.
        const bool memory = (mode & MODE_OPENMEMORY) != 0;
        // The name is left empty for memory input, whose bytes need not end in a zero; they are
        // copied by length below.
        std::string name = memory ? std::string() : std::string(nameOrData);
        CREATESOUNDEXINFO info = exinfo != nullptr ? *exinfo : CREATESOUNDEXINFO{};
        const bool hasInfo = exinfo != nullptr;
        std::vector<uint8_t> bytes;
        if (memory)
            bytes.assign(reinterpret_cast<const uint8_t*>(nameOrData), reinterpret_cast<const uint8_t*>(nameOrData) + exinfo->length);
        // The sound is listed and handed out before its thread starts. OK here means only that the
        // opening was started; its outcome comes from getOpenState.
        m_Sounds.push_back(created);
        *sound = created;
        // The thread owns the copies of name, info and bytes, and they go away when it ends.
        // Nothing kept in the sound may point into them, which is why OpenSource makes a further
        // copy for a stream from memory. release() joins this thread.
        created->m_Opener = std::thread([created, name = std::move(name), info, hasInfo, bytes = std::move(bytes), memory]() {
            const char* source = memory ? reinterpret_cast<const char*>(bytes.data()) : name.c_str();
            created->Open(source, hasInfo ? &info : nullptr);
        });
        return OK;
    }

    // Runs on the caller's thread for a blocking open and on m_Opener for a non-blocking one.
    RESULT Sound::Open(const char* nameOrData, const CREATESOUNDEXINFO* exinfo)
    {
        const RESULT result = OpenSource(nameOrData, exinfo);
        // The result is written before the state publishes it: a reader that sees the error state
        // on another thread reads the result that goes with it.
        m_OpenResult = result;
        m_OpenState.store(result == OK ? OPENSTATE_READY : OPENSTATE_ERROR);
        return result;
    }

    // Builds a ByteSource from memory or a file, opens a decoder on it, then keeps the sound in
    // one of three ways: the open decoder for a stream, the coded bytes for a compressed sample,
    // or decoded floats. On failure, what is already stored in the members is left to the
    // destructor.
    RESULT Sound::OpenSource(const char* nameOrData, const CREATESOUNDEXINFO* exinfo)
    {
        ByteSource source;
        const uint64_t offset = exinfo != nullptr ? exinfo->fileoffset : 0;
        const uint64_t givenLength = exinfo != nullptr ? exinfo->length : 0;
        if ((m_Mode & MODE_OPENMEMORY) != 0)
        {
            // The offset must leave at least one byte, or the subtraction below would give 0 or
            // wrap. A block of 1000 bytes with offset 44 gives a source of 956.
            if (offset >= givenLength)
            {
                return ERR_INVALID_PARAM;
            }
            source.memory = reinterpret_cast<const uint8_t*>(nameOrData);
            source.base = offset;
            source.length = givenLength - offset;
            if ((m_Mode & MODE_CREATESTREAM) != 0)
            {
                // A stream reads as it plays: it keeps its own copy of the caller's block.
                m_Coded = static_cast<uint8_t*>(KitAllocate(static_cast<size_t>(source.length), MEMORY_STREAM_FILE));
                if (m_Coded == nullptr)
                {
                    return ERR_MEMORY;
                }
                std::memcpy(m_Coded, source.memory + source.base, static_cast<size_t>(source.length));
                m_CodedSize = static_cast<size_t>(source.length);
                source.memory = m_Coded;
                // The copy begins at the offset already; keeping the old base would apply the
                // offset twice.
                source.base = 0;
            }
        }
        else
        {
            FILE_OPENCALLBACK open = m_FileOpen;
            source.close = m_FileClose;
            source.read = m_FileRead;
            source.seek = m_FileSeek;
            // The open callback decides for the whole set: without it all four defaults are used,
            // so a handle is not passed to functions of the other set.
            if (open == nullptr)
            {
                open = &DefaultOpen;
                source.close = &DefaultClose;
                source.read = &DefaultRead;
                source.seek = &DefaultSeek;
            }
            unsigned int size = 0;
            void* handle = nullptr;
            void* userdata = nullptr;
            const RESULT opened = open(nameOrData, 0, &size, &handle, &userdata);
            if (opened != OK)
            {
                return opened;
            }
            source.file = handle;
            // An offset past the end would wrap the subtractions below. No decoder owns the handle
            // yet, so it has to be closed here.
            if (offset > size)
            {
                source.close(handle, nullptr);
                return ERR_FILE_EOF;
            }
            source.base = offset;
            // A length of 0 means up to the end of the file. For a file of 5000 bytes and offset
            // 1000, lengths 0 and 9000 both give 4000, and length 500 gives 500.
            source.length = givenLength != 0 ? std::min<uint64_t>(givenLength, size - offset) : size - offset;
        }

        const bool raw = (m_Mode & MODE_OPENRAW) != 0;
        Decoder* decoder = nullptr;
        RESULT result = Decoder::Open(source, exinfo, raw, &decoder);
        if (result != OK)
        {
            // A failed Decoder::Open leaves the file here; after a successful one the decoder
            // closes it. Memory sources have a null file.
            if (source.file != nullptr)
                source.close(source.file, nullptr);
            return result;
        }
        m_Type = decoder->type;
        m_Format = decoder->format;
        m_Channels = decoder->channels;
        m_Rate = decoder->rate;
        m_DefaultFrequency = static_cast<float>(decoder->rate);

        if ((m_Mode & MODE_CREATESTREAM) != 0)
        {
            // The decoder stays open with its file or its memory copy until the sound is
            // destroyed. The frame count is 0 when the decoder does not know the length.
            m_Frames = decoder->frames;
            m_Stream = decoder;
        }
        else if ((m_Mode & MODE_CREATECOMPRESSEDSAMPLE) != 0)
        {
            // The coded bytes stay in memory; every voice decodes them on its own.
            m_Frames = decoder->frames;
            // Takes the whole source from its first byte, headers included, so that the bytes can
            // be opened again as a sound of their own.
            m_Coded = static_cast<uint8_t*>(KitAllocate(static_cast<size_t>(decoder->source.length), MEMORY_SAMPLEDATA));
            m_CodedSize = static_cast<size_t>(decoder->source.length);
            ByteSource& copy = decoder->source;
            // Opening the decoder has moved the position. The decoder is not read from again, so
            // only its source is reused for this copy.
            copy.position = 0;
            const bool whole = m_Coded != nullptr && SourceRead(m_Coded, static_cast<sf_count_t>(m_CodedSize), &copy) == static_cast<sf_count_t>(m_CodedSize);
            // Closes the file too; from here on the sound needs only m_Coded.
            KitDelete(decoder);
            if (!whole)
                result = m_Coded == nullptr ? ERR_MEMORY : ERR_FILE_BAD;
        }
        else if (decoder->frames > 0 && decoder->frames * static_cast<uint64_t>(m_Channels) <= kMaxSampleFloats)
        {
            // The length is known: one read straight into the sample memory.
            m_Samples = KitAllocateFloats(static_cast<size_t>(decoder->frames * static_cast<uint64_t>(m_Channels)), MEMORY_SAMPLEDATA);
            // m_Frames takes the count that was really read, so a header that claims more frames
            // than the data holds does not lengthen the sound.
            if (m_Samples == nullptr)
                result = ERR_MEMORY;
            else
                m_Frames = decoder->Read(m_Samples, decoder->frames);
            KitDelete(decoder);
        }
        else
        {
            // Reached when the length is unknown or its claim is over the limit. The limit is then
            // applied to what is really decoded, and no memory is reserved from the claim.
            std::vector<float> frames;
            std::vector<float> chunk(static_cast<size_t>(kReadChunkFrames) * static_cast<size_t>(m_Channels));
            for (;;)
            {
                const uint64_t read = decoder->Read(chunk.data(), kReadChunkFrames);
                if (read == 0)
                    break;
                // Tested before the chunk is added, so the vector never grows past the limit of
                // 268435456 floats, which is 134217728 stereo frames.
                if (frames.size() + read * static_cast<uint64_t>(m_Channels) > kMaxSampleFloats)
                {
                    result = ERR_MEMORY;
                    break;
                }
                // Only the frames just read are added: 100 stereo frames take the first 200 floats
                // of the chunk, and the rest is left from earlier reads.
                frames.insert(frames.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(read * static_cast<uint64_t>(m_Channels)));
            }
            KitDelete(decoder);
            // A sound that decodes to nothing still opens with OK, with no sample memory and 0
            // frames.
            if (result == OK && !frames.empty())
            {
                m_Samples = KitAllocateFloats(frames.size(), MEMORY_SAMPLEDATA);
                if (m_Samples == nullptr)
                    result = ERR_MEMORY;
                else
                    std::memcpy(m_Samples, frames.data(), frames.size() * sizeof(float));
            }
            m_Frames = frames.size() / static_cast<size_t>(m_Channels);
        }
        return result;
    }

    Sound::~Sound()
    {
        KitFree(m_Samples, MEMORY_SAMPLEDATA);
        // The category has to match the one used at allocation. setMode cannot change the stream
        // bit, so the mode still tells which of the two it was.
        KitFree(m_Coded, (m_Mode & MODE_CREATESTREAM) != 0 ? MEMORY_STREAM_FILE : MEMORY_SAMPLEDATA);
        KitDelete(m_Stream);
    }

    RESULT Sound::release()
    {
        AUDIOKIT_ENTER("Sound::release");
        // Waits for a non-blocking open to finish, since its thread writes to this object. The
        // wait comes before the lock, so a slow open does not hold up other users of the system.
        if (m_Opener.joinable())
            m_Opener.join();
        std::lock_guard<std::recursive_mutex> lock(m_System.m_Lock);
        // Walks a copy of the voice list, so the loop does not depend on m_Voices staying
        // unchanged while voices are ended. Voices that play this sound have to end before it is
        // deleted.
        for (Voice* voice : std::vector<Voice*>(m_System.m_Voices))
            if (voice->sound == this)
                m_System.EndVoiceLocked(*voice, false);
        m_System.m_Sounds.erase(std::remove(m_System.m_Sounds.begin(), m_System.m_Sounds.end(), this), m_System.m_Sounds.end());
        // The sound is gone after this line and the caller must not use the pointer again. The
        // lock is still valid, as it belongs to the system and not to the sound.
        KitDelete(this);
        return OK;
    }

    RESULT Sound::getLength(unsigned int* length, TIMEUNIT unit)
    {
        AUDIOKIT_ENTER("Sound::getLength");
        if (length == nullptr)
            return ERR_INVALID_PARAM;
        // The opening thread writes the frame count, rate and channels, so they are not read
        // before the state has left loading.
        if (m_OpenState.load() == OPENSTATE_LOADING)
            return ERR_NOTREADY;
        // Results are held to the 32-bit maximum. For 132300 stereo frames at 44100 Hz, PCM gives
        // 132300, MS gives 3000, rounded down, and PCMBYTES gives 132300 * 2 * 4 = 1058400. The
        // bytes are those of decoded floats, not of the format that getFormat reports.
        if (unit == TIMEUNIT_PCM)
            *length = static_cast<unsigned int>(std::min<uint64_t>(m_Frames, 0xFFFFFFFFu));
        else if (unit == TIMEUNIT_MS)
            *length = static_cast<unsigned int>(std::min<uint64_t>(m_Frames * 1000u / static_cast<uint64_t>(std::max(1, m_Rate)), 0xFFFFFFFFu));
        else if (unit == TIMEUNIT_PCMBYTES)
            *length = static_cast<unsigned int>(std::min<uint64_t>(m_Frames * static_cast<uint64_t>(m_Channels) * 4u, 0xFFFFFFFFu));
        else
            return ERR_INVALID_PARAM;
        return OK;
    }

    RESULT Sound::getFormat(SOUND_TYPE* type, SOUND_FORMAT* format, int* channels, int* bits)
    {
        AUDIOKIT_ENTER("Sound::getFormat");
        if (m_OpenState.load() == OPENSTATE_LOADING)
            return ERR_NOTREADY;
        if (type != nullptr)
            *type = m_Type;
        if (format != nullptr)
            *format = m_Format;
        if (channels != nullptr)
            *channels = m_Channels;
        // 32-bit integers and floats share the final 32, as does any format not named here.
        if (bits != nullptr)
            *bits = m_Format == SOUND_FORMAT_PCM8 ? 8 : m_Format == SOUND_FORMAT_PCM24 ? 24 : m_Format == SOUND_FORMAT_PCM16 ? 16 : 32;
        return OK;
    }

    // Each output may be null when the caller does not want it. Opening sets the frequency to the
    // sound's own rate, and setDefaults can replace it.
    RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
    {
        AUDIOKIT_ENTER("Sound::getDefaults");
        if (frequency != nullptr)
            *frequency = m_DefaultFrequency;
        if (volume != nullptr)
            *volume = m_DefaultVolume;
        if (pan != nullptr)
            *pan = m_DefaultPan;
        if (priority != nullptr)
            *priority = m_DefaultPriority;
        return OK;
    }

    RESULT Sound::setDefaults(float frequency, float volume, float pan, int priority)
    {
        AUDIOKIT_ENTER("Sound::setDefaults");
        // All checks come before the first assignment, so a refused call leaves the four defaults
        // as they were. The finite check matters for the pan, because a NaN passes through clamp
        // unchanged.
        if (!std::isfinite(frequency) || !std::isfinite(volume) || !std::isfinite(pan))
            return ERR_NOT_FINITE;
        if (priority < 0 || priority > 256)
            return ERR_INVALID_PARAM;
        m_DefaultFrequency = frequency;
        // Volume and pan are brought into range instead of refused: a volume of -0.5 becomes 0 and
        // a pan of 3 becomes 1. Volume has no upper limit.
        m_DefaultVolume = std::max(0.0f, volume);
        m_DefaultPan = std::clamp(pan, -1.0f, 1.0f);
        m_DefaultPriority = priority;
        return OK;
    }

    RESULT Sound::setMode(uint32_t mode)
    {
        AUDIOKIT_ENTER("Sound::setMode");
        // These bits record how the sound was opened and what it holds, so a later call cannot
        // change them; the destructor depends on the stream bit. Calling setMode(0) on a stream
        // clears its other flags but leaves it a stream.
        const uint32_t kept = MODE_CREATESTREAM | MODE_CREATESAMPLE | MODE_CREATECOMPRESSEDSAMPLE | MODE_OPENMEMORY | MODE_OPENRAW | MODE_NONBLOCKING;
        m_Mode = (m_Mode & kept) | (mode & ~kept);
        return OK;
    }

    RESULT Sound::getMode(uint32_t* mode)
    {
        AUDIOKIT_ENTER("Sound::getMode");
        return WriteOut(mode, m_Mode);
    }

    RESULT Sound::getOpenState(OPENSTATE* state, unsigned int* percentbuffered, bool* starving)
    {
        AUDIOKIT_ENTER("Sound::getOpenState");
        // Read once, so that the state, the percentage and the return value all describe the same
        // moment.
        const OPENSTATE now = static_cast<OPENSTATE>(m_OpenState.load());
        if (state != nullptr)
            *state = now;
        // There is no progress in between: 100 once ready, and 0 while loading or after an error.
        if (percentbuffered != nullptr)
            *percentbuffered = now == OPENSTATE_READY ? 100 : 0;
        if (starving != nullptr)
            *starving = false;
        // The stored result is read only in the error state, which is published after the result
        // was written. While loading, the call returns OK.
        return now == OPENSTATE_ERROR ? m_OpenResult : OK;
    }

    // Sounds here have no parts: the count is 0, and getSubSound refuses any index to match.
    RESULT Sound::getNumSubSounds(int* count)
    {
        AUDIOKIT_ENTER("Sound::getNumSubSounds");
        if (count == nullptr)
            return ERR_INVALID_PARAM;
        *count = 0;
        return OK;
    }

    RESULT Sound::getSubSound(int, Sound** subsound)
    {
        AUDIOKIT_ENTER("Sound::getSubSound");
        // Cleared even though the call fails, so the caller is not left with an old pointer.
        if (subsound != nullptr)
            *subsound = nullptr;
        return ERR_SUBSOUNDS;
    }

    RESULT Sound::setUserData(void* userdata)
    {
        AUDIOKIT_ENTER("Sound::setUserData");
        // The pointer is only stored and handed back; the destructor does not free it, so what it
        // points to stays the caller's.
        m_UserData = userdata;
        return OK;
    }

    RESULT Sound::getUserData(void** userdata)
    {
        AUDIOKIT_ENTER("Sound::getUserData");
        return WriteOut(userdata, m_UserData);
    }

    RESULT Sound::getSystemObject(System** system)
    {
        AUDIOKIT_ENTER("Sound::getSystemObject");
        return WriteOut(system, &m_System);
    }
}
