// The two outputs: the null output (a real-time thread, or stepped by its caller) and an SDL2
// audio device, whose device add and remove events become the device-list callback.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "Platform/AudioKit/AudioKitInternal.h"
#include "Platform/KitLoader/KitLibrary.h"

namespace AudioKit
{
    namespace
    {
        // SDL is opened by the first SDL output: a program that plays through the null output never
        // loads it and the sound server and display libraries it pulls in.
#define ORVIX_AUDIOKIT_SDL_FUNCTIONS(X) \
    X(SDL_AddEventWatch) X(SDL_CloseAudioDevice) X(SDL_DelEventWatch) X(SDL_GetError) X(SDL_GetNumAudioDevices) X(SDL_InitSubSystem) \
    X(SDL_OpenAudioDevice) X(SDL_PauseAudioDevice) X(SDL_QuitSubSystem)
        // The members and the strings in kFunctionNames are made from one list, so both stand in
        // the same order. Calling another SDL function through Sdl() means adding its name to that
        // list.
        struct SDLAudioFunctions
        {
            ORVIX_AUDIOKIT_SDL_FUNCTIONS(ORVIX_KIT_TABLE_MEMBER)
        };

        // Null when SDL cannot be opened (logged once).
        const SDLAudioFunctions* GetSDLAudioFunctions()
        {
            static const char* const kFileNames[] = { "libSDL2-2.0.so.0" };
            static const char* const kFunctionNames[] = { ORVIX_AUDIOKIT_SDL_FUNCTIONS(ORVIX_KIT_TABLE_NAME) };
            return OpenKitLibraryOnce<SDLAudioFunctions>("SDL audio output", kFileNames, kFunctionNames);
        }
#undef ORVIX_AUDIOKIT_SDL_FUNCTIONS

        // Only once GetSDLAudioFunctions answered a table.
        const SDLAudioFunctions& Sdl()
        {
            return *GetSDLAudioFunctions();
        }

        class NullOutput final : public Output
        {
        public:
            NullOutput(System& system, bool stepped) : m_System(system), m_Stepped(stepped) {}
            ~NullOutput() override { Stop(); }

            RESULT Start() override
            {
                if (m_Stepped)
                    return OK;
                m_Running.store(true);
                // m_Running is set first, or Run could find it false and return at once. Stop has
                // to come between two starts: assigning over a thread that is still joinable ends
                // the program.
                m_Thread = std::thread([this]() { Run(); });
                return OK;
            }

            void Stop() override
            {
                // Does nothing harmful before Start or a second time, as there is then no thread
                // to join. The calling thread must not hold the System lock: Run may be waiting
                // for it, and the join would never return.
                m_Running.store(false);
                if (m_Thread.joinable())
                    m_Thread.join();
            }

            bool Stepped() const override { return m_Stepped; }

        private:
            void Run()
            {
                std::vector<float> block(static_cast<size_t>(m_System.BlockLength()) * static_cast<size_t>(m_System.OutputChannelCount()));
                const auto period = std::chrono::duration<double>(static_cast<double>(m_System.BlockLength()) / static_cast<double>(m_System.SampleRate()));
                auto next = std::chrono::steady_clock::now();
                while (m_Running.load())
                {
                    // The deadline moves on from the last deadline, not from the present time, so
                    // late wake-ups do not add up. A block of 480 frames at 48000 Hz gives 10 ms;
                    // after a 25 ms stall the overdue blocks are mixed without sleeping.
                    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
                    std::this_thread::sleep_until(next);
                    std::lock_guard<std::recursive_mutex> lock(m_System.Lock());
                    // Stop may have cleared the flag while this thread slept or waited for the
                    // lock; the second look keeps another block from being mixed.
                    if (!m_Running.load())
                        break;
                    m_System.MixBlockLocked(block.data());
                }
            }

            System& m_System;
            bool m_Stepped;
            std::atomic<bool> m_Running{ false };
            std::thread m_Thread;
        };

        class SDLOutput final : public Output
        {
        public:
            explicit SDLOutput(System& system) : m_System(system) {}
            ~SDLOutput() override { Stop(); }

            RESULT Start() override
            {
                // The table is tested first because Sdl() dereferences it unchecked.
                if (GetSDLAudioFunctions() == nullptr || Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
                    return ERR_OUTPUT_START;
                m_SubsystemStarted = true;
                SDL_AudioSpec want{};
                want.freq = m_System.SampleRate();
                want.format = AUDIO_F32SYS;
                want.channels = static_cast<Uint8>(m_System.OutputChannelCount());
                want.samples = static_cast<Uint16>(m_System.BlockLength());
                want.callback = &SDLOutput::Fill;
                want.userdata = this;
                SDL_AudioSpec have{};
                // With no changes allowed, SDL converts to whatever the hardware wants, so Fill
                // can count on floats at the rate and channel count asked for. The device opens
                // paused: Fill does not run until Resume, which leaves time to set up m_Block.
                m_Device = Sdl().SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
                if (m_Device == 0)
                {
                    Stop();
                    return ERR_OUTPUT_START;
                }
                m_Block.assign(static_cast<size_t>(m_System.BlockLength()) * static_cast<size_t>(m_System.OutputChannelCount()), 0.0f);
                // A full count means nothing is left to hand out, so the first Fill mixes a fresh
                // block instead of playing the zeros.
                m_Used = m_Block.size();
                Sdl().SDL_AddEventWatch(&SDLOutput::Watch, this);
                m_Watching = true;
                return OK;
            }

            void Resume() override
            {
                // SDL holds its device lock around each callback, and the callback takes the kit's.
                if (m_Device != 0)
                    Sdl().SDL_PauseAudioDevice(m_Device, 0);
            }

            void Stop() override
            {
                // Undoes Start in reverse, each step only if its flag or device id says it was
                // done. That lets Start call it halfway through, and keeps Sdl() untouched when
                // the library never opened.
                if (m_Watching)
                    Sdl().SDL_DelEventWatch(&SDLOutput::Watch, this);
                m_Watching = false;
                // Closing waits for a running callback, which may want the System lock, so the
                // calling thread must not hold that lock.
                if (m_Device != 0)
                    Sdl().SDL_CloseAudioDevice(m_Device);
                m_Device = 0;
                if (m_SubsystemStarted)
                    Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
                m_SubsystemStarted = false;
            }

            bool Stepped() const override { return false; }

        private:
            static void SDLCALL Fill(void* user, Uint8* stream, int bytes)
            {
                SDLOutput& self = *static_cast<SDLOutput*>(user);
                float* out = reinterpret_cast<float*>(stream);
                // Counts single floats over all channels, not frames. With a block of 1024 floats,
                // a request for 1536 takes one whole block and 512 of the next; m_Used stays at
                // 512 and the following request starts there.
                size_t wanted = static_cast<size_t>(bytes) / sizeof(float);
                // The device may ask for other sizes than one block: whole blocks are mixed and the
                // rest is kept for the next request.
                while (wanted > 0)
                {
                    if (self.m_Used == self.m_Block.size())
                    {
                        // Held for the mix only; the copy below needs no lock because, once
                        // playing, just this callback touches m_Block and m_Used.
                        std::lock_guard<std::recursive_mutex> lock(self.m_System.Lock());
                        self.m_System.MixBlockLocked(self.m_Block.data());
                        self.m_Used = 0;
                    }
                    const size_t take = std::min(wanted, self.m_Block.size() - self.m_Used);
                    std::memcpy(out, self.m_Block.data() + self.m_Used, take * sizeof(float));
                    self.m_Used += take;
                    out += take;
                    wanted -= take;
                }
            }

            static int SDLCALL Watch(void* user, SDL_Event* event)
            {
                // The type is tested before adevice is read, since the event is a union. Capture
                // devices are passed over.
                if ((event->type == SDL_AUDIODEVICEADDED || event->type == SDL_AUDIODEVICEREMOVED) && event->adevice.iscapture == 0)
                    static_cast<SDLOutput*>(user)->m_System.RaiseDeviceListChanged();
                return 0;
            }

            System& m_System;
            SDL_AudioDeviceID m_Device = 0;
            bool m_SubsystemStarted = false;
            bool m_Watching = false;
            std::vector<float> m_Block;
            size_t m_Used = 0;
        };
    }

    Output* CreateNullOutput(System& system, bool stepped)
    {
        // Null when memory runs out; otherwise the caller owns the output and must call Start on
        // it.
        return new (std::nothrow) NullOutput(system, stepped);
    }

    Output* CreateSDLOutput(System& system)
    {
        return new (std::nothrow) SDLOutput(system);
    }

    int CountSDLOutputDevices(std::string* whyNone)
    {
        if (GetSDLAudioFunctions() == nullptr)
        {
            if (whyNone != nullptr)
                *whyNone = "SDL could not be opened";
            return 0;
        }
        if (Sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        {
            if (whyNone != nullptr)
                *whyNone = Sdl().SDL_GetError();
            return 0;
        }
        // Zero asks for playback devices. SDL may answer -1 when it cannot list them, which the
        // return below turns into 0.
        const int count = Sdl().SDL_GetNumAudioDevices(0);
        if (count <= 0 && whyNone != nullptr)
        {
            // The text is copied into whyNone before the subsystem is released.
            const char* error = Sdl().SDL_GetError();
            *whyNone = error != nullptr && error[0] != '\0' ? error : "SDL's audio driver lists no output device";
        }
        // SDL counts its subsystem starts, so this gives back only the one made above and leaves a
        // playing SDLOutput running.
        Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return count > 0 ? count : 0;
    }
}
