// A recorded-event feed: a small text file of frame-stamped input and lifecycle events that the
// headless host plays before each frame, in place of a window system. One event per line:
//
//   <frame> finger down|move|up <finger> <x> <y> [force <force> <maximum>] [radius <radius> <tolerance>]
//                                                     x, y normalised 0..1, origin top-left; the
//                                                     optional pressure and contact size (view points)
//                                                     are what the hardware measured
//   <frame> capability available|unavailable|undetermined   the view's force-touch capability
//   <frame> mouse down|move|up <x> <y>                the left button, as one more finger
//   <frame> text <UTF-8 text to the end of the line>
//   <frame> key return|escape|backspace|newline      newline types a line feed
//   <frame> controller add <id> basic|extended
//   <frame> controller remove <id>
//   <frame> button <id> a|b|x|y|back|guide|start|leftstick|rightstick|leftshoulder|rightshoulder|up|down|left|right down|up
//   <frame> axis <id> leftx|lefty|rightx|righty|lefttrigger|righttrigger <value -1..1>
//   <frame> accel <x> <y> <z>                          in g
//   <frame> resign|activate|terminate
//   <frame> screen connect <width> <height> [<scale>]  a screen of that many points (at most 16384
//                                                     pixels a side), scale 1 unless given
//   <frame> screen disconnect <index>                 by its place in screen order; 0, the main
//                                                     screen, never goes
//   <frame> audio route                               the audio output route changed (headphones
//                                                     in or out)
//
// Frames count the host's repaints from 1 and never go back. Blank lines and lines starting with
// '#' are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class HostApplication;

struct HostFeedEvent
{
    enum Kind : int32_t
    {
        kFinger,
        kText,
        kEditKey,
        kControllerAdded,
        kControllerRemoved,
        kControllerButton,
        kControllerAxis,
        kAcceleration,
        kResignActive,
        kBecomeActive,
        kTerminate,
        kForceTouchCapability,
        kScreenConnected,
        kScreenDisconnected,
        kAudioRouteChange,
    };

    int64_t frame = 0;
    Kind kind = kFinger;
    // Finger: the host finger phase; button: 1 down, 0 up; controller added: 1 extended; capability:
    // a HostForceTouchCapability value.
    int32_t phase = 0;
    // Finger: its touch and finger IDs; controller events: the controller in `touch`.
    int64_t touch = 0;
    int64_t finger = 0;
    // Button, axis or edit-key number; a disconnected screen's place.
    int32_t index = 0;
    float values[3] = {};
    // Finger: the measured force and maximum, the major radius and its tolerance, when given.
    bool forceKnown = false;
    bool radiusKnown = false;
    float force[2] = {};
    float radius[2] = {};
    std::string text;
};

// Every line read, or false with "line N: <what is wrong>" and out cleared.
bool ReadHostEventFeed(std::string_view text, std::vector<HostFeedEvent>& out, std::string& errorText);
// The file's events; a file that cannot be read names its path.
bool LoadHostEventFeed(const std::string& path, std::vector<HostFeedEvent>& out, std::string& errorText);

class HostEventFeedPlayer
{
public:
    explicit HostEventFeedPlayer(std::vector<HostFeedEvent> events) : m_Events(std::move(events)) {}

    // Delivers, in file order, every event not yet delivered whose frame is not after `frame`:
    // input through the input hook slots (finger timestamps from timeMilliseconds), accelerometer
    // readings to the host's motion state, and lifecycle events posted to the application's run
    // loop so that they arrive between frames as the window system's would, and so are screens
    // coming and going (through the host's screen slots) and audio route changes (posted to the
    // application's notification centre). Null application: the lifecycle, screen and route
    // events are dropped.
    void PlayFrame(int64_t frame, uint32_t timeMilliseconds, HostApplication* application);
    bool IsFinished() const { return m_Next >= m_Events.size(); }
    size_t GetDeliveredCount() const { return m_Next; }

private:
    std::vector<HostFeedEvent> m_Events;
    size_t m_Next = 0;
};
