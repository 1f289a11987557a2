// Fuzz target: arbitrary bytes as a sequence of SDL events (keys, mouse buttons and moves, the
// wheel, a touchscreen's fingers, controller events, text, focus changes) through the SDL host's
// translation, as Poll hands them over. The hooks keep what went down: a key goes down only while
// up and up only while down, every code is in the key table, every position is finite, and after
// the window loses the focus no key is down and every finger that began has ended.
#include <SDL.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Host/HostInputHooks.h"
#include "Platform/Host/SDL/SDLHost.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    std::vector<int32_t> s_SDLFuzzHeldKeys;
    std::vector<std::pair<int64_t, int64_t>> s_SDLFuzzLiveFingers;

    void SDLFuzzKey(const HostKeyEvent& key)
    {
        if (key.code <= 0 || key.code >= 570)
            std::abort();
        size_t index = 0;
        while (index < s_SDLFuzzHeldKeys.size() && s_SDLFuzzHeldKeys[index] != key.code)
            ++index;
        const bool held = index < s_SDLFuzzHeldKeys.size();
        if (key.down == held)
            std::abort();
        if (key.down)
            s_SDLFuzzHeldKeys.push_back(key.code);
        else
            s_SDLFuzzHeldKeys.erase(s_SDLFuzzHeldKeys.begin() + std::ptrdiff_t(index));
    }

    // As the shell keeps them: a down of a live finger moves it, a move or lift of an unknown one
    // is dropped.
    void SDLFuzzFinger(const HostFingerEvent& finger)
    {
        if (!std::isfinite(finger.x) || !std::isfinite(finger.y) || !std::isfinite(finger.force))
            std::abort();
        if (finger.forceKnown && (finger.force < 0.0f || finger.force > finger.maximumPossibleForce))
            std::abort();
        const std::pair<int64_t, int64_t> id(finger.touchID, finger.fingerID);
        size_t index = 0;
        while (index < s_SDLFuzzLiveFingers.size() && s_SDLFuzzLiveFingers[index] != id)
            ++index;
        const bool live = index < s_SDLFuzzLiveFingers.size();
        if (finger.phase == HostFingerEvent::kDown && !live)
            s_SDLFuzzLiveFingers.push_back(id);
        else if ((finger.phase == HostFingerEvent::kUp || finger.phase == HostFingerEvent::kCancelled) && live)
            s_SDLFuzzLiveFingers.erase(s_SDLFuzzLiveFingers.begin() + std::ptrdiff_t(index));
    }

    void SDLFuzzText(const char* utf8)
    {
        if (utf8 == nullptr)
            std::abort();
    }

    // Symbols worth hitting often: the modifiers (Ctrl makes the mouse's second finger), the editing
    // keys and a few plain ones; any other symbol comes from the bytes themselves.
    const int32_t kSDLFuzzSymbols[] = { SDLK_LCTRL, SDLK_RCTRL, SDLK_LSHIFT, SDLK_ESCAPE, SDLK_RETURN, SDLK_BACKSPACE, SDLK_a, SDLK_LEFT,
        SDLK_KP_ENTER, SDLK_F15, SDLK_PERCENT, SDLK_UNKNOWN };

    class SDLFuzzBytes
    {
    public:
        SDLFuzzBytes(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
        bool Empty() const { return m_At >= m_Size; }
        uint8_t Byte() { return m_At < m_Size ? m_Data[m_At++] : 0; }
        int32_t Int32()
        {
            uint32_t value = 0;
            for (int i = 0; i < 4; ++i)
                value = value << 8 | Byte();
            return int32_t(value);
        }
        float Float()
        {
            const int32_t bits = Int32();
            float value = 0.0f;
            std::memcpy(&value, &bits, sizeof(value));
            return value;
        }

    private:
        const uint8_t* m_Data;
        size_t m_Size;
        size_t m_At = 0;
    };

    void SDLFuzzFocusLost(SDLHost& host)
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        event.window.windowID = host.WindowID();
        host.HandleEvent(&event);
        if (!s_SDLFuzzHeldKeys.empty() || !s_SDLFuzzLiveFingers.empty())
            std::abort();
    }

    // One event from the bytes.
    void SDLFuzzEvent(SDLHost& host, SDLFuzzBytes& bytes)
    {
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        const uint8_t kind = bytes.Byte();
        event.common.timestamp = uint32_t(bytes.Int32());
        switch (kind % 11)
        {
            case 0:
            case 1:
            {
                const uint8_t pick = bytes.Byte();
                event.type = kind % 11 == 0 ? SDL_KEYDOWN : SDL_KEYUP;
                event.key.keysym.sym = pick < sizeof(kSDLFuzzSymbols) / sizeof(kSDLFuzzSymbols[0]) ? kSDLFuzzSymbols[pick] : bytes.Int32();
                event.key.keysym.mod = uint16_t(bytes.Int32());
                event.key.repeat = bytes.Byte() & 1;
                break;
            }
            case 2:
            case 3:
                event.type = kind % 11 == 2 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                event.button.button = bytes.Byte() % 6;
                event.button.which = (bytes.Byte() & 1) != 0 ? SDL_TOUCH_MOUSEID : 0;
                event.button.x = bytes.Int32();
                event.button.y = bytes.Int32();
                break;
            case 4:
                event.type = SDL_MOUSEMOTION;
                event.motion.state = uint32_t(bytes.Byte());
                event.motion.which = (bytes.Byte() & 1) != 0 ? SDL_TOUCH_MOUSEID : 0;
                event.motion.x = bytes.Int32();
                event.motion.y = bytes.Int32();
                break;
            case 5:
                event.type = SDL_MOUSEWHEEL;
                event.wheel.x = bytes.Int32();
                event.wheel.y = bytes.Int32();
                break;
            case 6:
            {
                const uint8_t phase = bytes.Byte();
                event.type = phase % 3 == 0 ? SDL_FINGERDOWN : (phase % 3 == 1 ? SDL_FINGERMOTION : SDL_FINGERUP);
                // Few devices and fingers, so that downs, moves and lifts meet; -1 is SDL's mouse.
                event.tfinger.touchId = int8_t(bytes.Byte()) % 3;
                event.tfinger.fingerId = bytes.Byte() % 4;
                event.tfinger.x = bytes.Float();
                event.tfinger.y = bytes.Float();
                event.tfinger.pressure = bytes.Float();
                break;
            }
            case 7:
                event.type = bytes.Byte() % 2 == 0 ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
                event.cbutton.which = bytes.Int32();
                event.cbutton.button = bytes.Byte();
                break;
            case 8:
                event.type = bytes.Byte() % 2 == 0 ? SDL_CONTROLLERAXISMOTION : SDL_CONTROLLERDEVICEREMOVED;
                event.caxis.which = bytes.Int32();
                event.caxis.axis = bytes.Byte();
                event.caxis.value = int16_t(bytes.Int32());
                break;
            case 9:
                event.type = SDL_TEXTINPUT;
                for (size_t i = 0; i < sizeof(event.text.text); ++i)
                    event.text.text[i] = char(bytes.Byte());
                break;
            default:
                event.type = SDL_WINDOWEVENT;
                event.window.windowID = host.WindowID();
                event.window.event = bytes.Byte() % 2 == 0 ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                {
                    SDLFuzzFocusLost(host);
                    return;
                }
                break;
        }
        host.HandleEvent(&event);
    }

    std::string SDLFuzzSeed(std::initializer_list<int> bytes)
    {
        std::string seed;
        for (int b : bytes)
            seed.push_back(char(b));
        return seed;
    }

    void WriteSDLEventSeeds(FuzzSeedWriter& writer)
    {
        // Ctrl down, left button down, a move, focus lost.
        writer.Add("ctrl-click", SDLFuzzSeed({ 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 1, 0, 0, 0, 0, 80, 0, 0, 0, 100, 4, 0, 0, 0, 3, 1,
                                                 0, 0, 0, 0, 90, 0, 0, 0, 100, 10, 0, 0, 0, 4, 0 }));
        // The right button held while the left taps, then a finger with pressure.
        writer.Add("hold-and-tap", SDLFuzzSeed({ 2, 0, 0, 0, 1, 3, 0, 0, 0, 0, 10, 0, 0, 0, 10, 2, 0, 0, 0, 2, 1, 0, 0, 0, 0, 50, 0, 0, 0, 50,
                                                   3, 0, 0, 0, 3, 1, 0, 0, 0, 0, 50, 0, 0, 0, 50, 6, 0, 0, 0, 5, 0, 1, 2, 63, 0, 0, 0, 63, 0, 0, 0,
                                                   62, 128, 0, 0 }));
        writer.Add("keys", SDLFuzzSeed({ 0, 0, 0, 0, 1, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 7, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 6, 0, 0, 0,
                                          0, 0 }));
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteSDLEventSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // No window: positions are taken against a size of 1, and nothing reaches SDL itself.
    HostInputHooks& hooks = GetHostInputHooks();
    hooks = HostInputHooks();
    hooks.key = &SDLFuzzKey;
    hooks.finger = &SDLFuzzFinger;
    hooks.text = &SDLFuzzText;
    s_SDLFuzzHeldKeys.clear();
    s_SDLFuzzLiveFingers.clear();
    {
        SDLHost host;
        SDLFuzzBytes bytes(data, size);
        for (int events = 0; events < 4096 && !bytes.Empty(); ++events)
            SDLFuzzEvent(host, bytes);
        SDLFuzzFocusLost(host);
    }
    hooks = HostInputHooks();
    return 0;
}
