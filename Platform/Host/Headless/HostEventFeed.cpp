// The recorded-event feed's reader and player.
#include "Platform/Host/Headless/HostEventFeed.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "Platform/Host/HostApplication.h"
#include "Platform/Host/HostFileRead.h"
#include "Platform/Host/HostGameControllers.h"
#include "Platform/Host/HostInputHooks.h"
#include "Platform/Host/HostNotificationCenter.h"
#include "Platform/Host/HostMotionManager.h"
#include "Platform/Host/HostRunLoop.h"
#include "Platform/Host/HostScreenEvents.h"

namespace
{
    // Turns the text of a feed into a vector of events, then plays them back by frame.
    // ReadHostEventFeed cuts the text into lines and gives each to a LineReader; ReadEvent picks
    // the syntax by the word after the frame number and fills one HostFeedEvent. The first bad
    // line ends the read. HostEventFeedPlayer walks the finished vector with a cursor: input goes
    // straight to the hooks, while lifecycle, screen and audio route events are posted to the run
    // loop. The name tables tie the two halves together, since a word's position becomes the
    // number that is delivered.
    const char* const kButtonNames[kHostButtonCount] = { "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
        "leftshoulder", "rightshoulder", "up", "down", "left", "right" };
    // The position here is the axis number the hook receives: "righty" gives 3. Reordering the
    // names changes what existing feeds do.
    const char* const kAxisNames[kHostAxisCount] = { "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger" };
    // PlayFrame casts the position to HostEditKey, so the order must match that enum.
    const char* const kEditKeyNames[] = { "return", "escape", "backspace", "newline" };
    // Sane bounds for hand-written files; nothing legitimate comes near them.
    const int64_t kMaxFrame = int64_t(1) << 40;
    // A recorded session of hours is a few megabytes; the bound keeps a wrong path from filling memory.
    const size_t kMaxEventFeedBytes = 64u * 1024u * 1024u;

    // Splits off the next blank-separated word; empty at the end.
    std::string_view NextWord(std::string_view& rest)
    {
        size_t start = rest.find_first_not_of(" \t");
        if (start == std::string_view::npos)
        {
            // Only blanks are left. Emptying the rest as well makes each further call answer an
            // empty word, which the callers take as the end of the line.
            rest = std::string_view();
            return rest;
        }
        rest.remove_prefix(start);
        const size_t end = rest.find_first_of(" \t");
        const std::string_view word = rest.substr(0, end);
        // The blank after the word stays in the rest; the text event counts on finding it there.
        // When no blank follows, `end` is npos and the word was everything that remained.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
        return word;
    }

    // Takes the word only if strtoll used every character and the value fits: "12x" stops at the x
    // and is refused. `out` is left alone on failure.
    bool ParseInteger(std::string_view word, int64_t& out)
    {
        // Twenty characters are enough for the longest 64-bit value, -9223372036854775808, with
        // its sign.
        if (word.empty() || word.size() > 20)
            return false;
        // strtoll needs a terminated string, and a view into the middle of a line has no
        // terminator after the word.
        const std::string copy(word);
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old value would
        // look like a failure.
        errno = 0;
        const long long value = std::strtoll(copy.c_str(), &end, 10);
        if (errno != 0 || end != copy.c_str() + copy.size())
            return false;
        out = value;
        return true;
    }

    // Works as ParseInteger does, but range is judged by the result: strtof accepts "nan" and
    // "inf" and turns "1e50" into infinity, and isfinite refuses all three. Later range checks can
    // therefore count on ordinary numbers.
    bool ParseFloat(std::string_view word, float& out)
    {
        if (word.empty() || word.size() > 32)
            return false;
        const std::string copy(word);
        char* end = nullptr;
        const float value = std::strtof(copy.c_str(), &end);
        if (end != copy.c_str() + copy.size() || !std::isfinite(value))
            return false;
        out = value;
        return true;
    }

    // Exact, case-sensitive search that answers the position or -1. N comes from the array itself,
    // so a table can grow without a separate count.
    template<size_t N>
    int32_t IndexOf(const char* const (&names)[N], std::string_view word)
    {
        for (size_t i = 0; i < N; ++i)
            if (word == names[i])
                return int32_t(i);
        return -1;
    }

    // A cursor over one line. Each typed read consumes a word and, on failure, leaves a message in
    // the caller's string and answers false, so reads can be chained with && and || and stop at
    // the first problem. The line's text and the error string are only borrowed and must outlive
    // the reader.
    class LineReader
    {
    public:
        LineReader(std::string_view rest, std::string& error) : m_Rest(rest), m_Error(error) {}

        std::string_view Word() { return NextWord(m_Rest); }
        std::string_view Rest() const { return m_Rest; }
        // The answer is false in every case, so a caller can report and give up in one return
        // statement.
        bool Fail(const std::string& what)
        {
            m_Error = what;
            return false;
        }
        // The word is consumed even when it is refused. At the end of the line it is empty, and
        // the message then reads: found "".
        bool Integer(const char* what, int64_t& out)
        {
            const std::string_view word = Word();
            return ParseInteger(word, out) || Fail(std::string("expected ") + what + ", found \"" + std::string(word) + "\"");
        }
        bool Float(const char* what, float& out)
        {
            const std::string_view word = Word();
            return ParseFloat(word, out) || Fail(std::string("expected ") + what + ", found \"" + std::string(word) + "\"");
        }
        // On an unknown word `out` becomes -1, so its value may be used only after a true answer.
        template<size_t N>
        bool Choice(const char* what, const char* const (&names)[N], int32_t& out)
        {
            const std::string_view word = Word();
            out = IndexOf(names, word);
            return out >= 0 || Fail(std::string("unknown ") + what + " \"" + std::string(word) + "\"");
        }
        // Succeeds only when nothing but blanks is left, so a surplus argument is an error and is
        // not silently dropped.
        bool End()
        {
            const std::string_view extra = Word();
            return extra.empty() || Fail("unexpected \"" + std::string(extra) + "\" at the end");
        }

    private:
        std::string_view m_Rest;
        std::string& m_Error;
    };

    // PlayFrame casts the position to HostFingerEvent::Phase, so the order must match that enum.
    const char* const kPhaseNames[] = { "down", "move", "up" };
    // "up" comes first so that the position is 0 for released and 1 for pressed; PlayFrame passes
    // on `phase != 0`.
    const char* const kUpDown[] = { "up", "down" };
    // "extended" must stay at 1, because PlayFrame tells the hook of an extended controller by a
    // nonzero phase.
    const char* const kProfiles[] = { "basic", "extended" };
    const char* const kControllerActions[] = { "add", "remove" };
    const char* const kCapabilityNames[] = { "available", "unavailable", "undetermined" };
    const char* const kScreenActions[] = { "connect", "disconnect" };
    // A screen's side in pixels, and its scale, within what a display surface can be made of.
    const float kMaxScreenPixels = 16384.0f;
    // The bound is also written out as 16 in the error text of ReadEvent, as 16384 is for the
    // pixel limit; change them together.
    const float kMaxScreenScale = 16.0f;
    // More screens than any desk holds.
    const int64_t kMaxScreenIndex = 64;

    // Expects the reader to stand just after the frame number and the event to be newly made,
    // since fields a branch does not set keep their defaults. Apart from text, which takes the
    // rest of the line, each branch accepts a line only when all its words are used. After a false
    // answer the event may be half filled, and the caller drops it.
    bool ReadEvent(LineReader& line, HostFeedEvent& event)
    {
        const std::string_view kind = line.Word();
        int32_t choice = 0;
        if (kind == "finger" || kind == "mouse")
        {
            event.kind = HostFeedEvent::kFinger;
            if (!line.Choice("finger phase", kPhaseNames, choice))
                return false;
            event.phase = choice;
            if (kind == "finger")
            {
                // A finger is told apart by `finger` and leaves `touch` at 0; the mouse sets
                // `touch` and leaves `finger` at 0. "5 finger down 3 0.5 0.25" gives phase 0,
                // finger 3 and the position 0.5, 0.25.
                if (!line.Integer("a finger number", event.finger))
                    return false;
            }
            else
            {
                event.touch = kHostMouseTouchID;
            }
            if (!line.Float("x", event.values[0]) || !line.Float("y", event.values[1]))
                return false;
            // Optional measurements, each named once, in any order.
            for (std::string_view word = line.Word(); !word.empty(); word = line.Word())
            {
                // The known flag is part of the test, so a second "force" on the same line matches
                // neither branch and falls through to the error below. The same holds for
                // "radius".
                if (word == "force" && !event.forceKnown)
                {
                    if (!line.Float("a force", event.force[0]) || !line.Float("a maximum force", event.force[1]))
                        return false;
                    if (event.force[0] < 0.0f || event.force[1] < 0.0f)
                        return line.Fail("negative force");
                    event.forceKnown = true;
                }
                else if (word == "radius" && !event.radiusKnown)
                {
                    if (!line.Float("a radius", event.radius[0]) || !line.Float("a radius tolerance", event.radius[1]))
                        return false;
                    if (event.radius[0] < 0.0f || event.radius[1] < 0.0f)
                        return line.Fail("negative radius");
                    event.radiusKnown = true;
                }
                else
                {
                    return line.Fail("unexpected \"" + std::string(word) + "\" at the end");
                }
            }
            // No End() is needed: the loop stops only when the line has no more words.
            return true;
        }
        if (kind == "capability")
        {
            event.kind = HostFeedEvent::kForceTouchCapability;
            if (!line.Choice("capability", kCapabilityNames, choice))
                return false;
            // The words have their own order, so they are mapped by hand and not cast.
            // "undetermined", the last one, becomes the unknown value.
            event.phase = choice == 0 ? kHostForceTouchAvailable : (choice == 1 ? kHostForceTouchUnavailable : kHostForceTouchUnknown);
            return line.End();
        }
        if (kind == "text")
        {
            event.kind = HostFeedEvent::kText;
            std::string_view rest = line.Rest();
            // Just the one separator goes; further blanks belong to the text. "7 text", two blanks
            // and "hi" deliver "hi" with one blank before it. With nothing after the keyword the
            // text is empty and is still an event.
            if (!rest.empty() && (rest[0] == ' ' || rest[0] == '\t'))
                rest.remove_prefix(1);
            // The copy is needed because the view points into the feed's text, which
            // LoadHostEventFeed frees on return.
            event.text = std::string(rest);
            return true;
        }
        if (kind == "key")
        {
            event.kind = HostFeedEvent::kEditKey;
            return line.Choice("key", kEditKeyNames, event.index) && line.End();
        }
        if (kind == "controller")
        {
            // Both actions carry the controller number, so it is read before they part; only "add"
            // goes on to a profile.
            if (!line.Choice("controller action", kControllerActions, choice) || !line.Integer("a controller number", event.touch))
                return false;
            if (choice == 1)
            {
                event.kind = HostFeedEvent::kControllerRemoved;
                return line.End();
            }
            event.kind = HostFeedEvent::kControllerAdded;
            if (!line.Choice("controller profile", kProfiles, event.phase))
                return false;
            return line.End();
        }
        if (kind == "button")
        {
            event.kind = HostFeedEvent::kControllerButton;
            // The reads run left to right through &&, in the order of the words on the line. "9
            // button 2 b down" gives touch 2, index 1 and phase 1.
            return line.Integer("a controller number", event.touch) && line.Choice("button", kButtonNames, event.index) &&
                line.Choice("button state", kUpDown, event.phase) && line.End();
        }
        if (kind == "axis")
        {
            event.kind = HostFeedEvent::kControllerAxis;
            if (!line.Integer("a controller number", event.touch) || !line.Choice("axis", kAxisNames, event.index) ||
                !line.Float("an axis value", event.values[0]))
                return false;
            // Both ends are allowed. A plain comparison is enough because ParseFloat has already
            // refused NaN.
            if (event.values[0] < -1.0f || event.values[0] > 1.0f)
                return line.Fail("axis value outside -1..1");
            return line.End();
        }
        if (kind == "accel")
        {
            event.kind = HostFeedEvent::kAcceleration;
            return line.Float("x", event.values[0]) && line.Float("y", event.values[1]) && line.Float("z", event.values[2]) && line.End();
        }
        if (kind == "resign" || kind == "activate" || kind == "terminate")
        {
            event.kind = kind == "resign" ? HostFeedEvent::kResignActive : (kind == "activate" ? HostFeedEvent::kBecomeActive : HostFeedEvent::kTerminate);
            return line.End();
        }
        if (kind == "audio")
        {
            event.kind = HostFeedEvent::kAudioRouteChange;
            const std::string_view what = line.Word();
            if (what != "route")
                return line.Fail("expected \"route\" after \"audio\", found \"" + std::string(what) + "\"");
            return line.End();
        }
        if (kind == "screen")
        {
            if (!line.Choice("screen action", kScreenActions, choice))
                return false;
            if (choice == 1)
            {
                event.kind = HostFeedEvent::kScreenDisconnected;
                int64_t index = 0;
                if (!line.Integer("a screen index", index))
                    return false;
                // Zero is tested ahead of the range so that it gets a message of its own.
                if (index == 0)
                    return line.Fail("screen 0 is the main screen, which cannot be disconnected");
                if (index < 0 || index > kMaxScreenIndex)
                    return line.Fail("screen index " + std::to_string(index) + " outside 1.." + std::to_string(kMaxScreenIndex));
                // The range check above makes this narrowing lossless.
                event.index = int32_t(index);
                return line.End();
            }
            event.kind = HostFeedEvent::kScreenConnected;
            // Set before the optional word is read, so that a line without a scale keeps 1.
            event.values[2] = 1.0f;
            if (!line.Float("a screen width", event.values[0]) || !line.Float("a screen height", event.values[1]))
                return false;
            const std::string_view scale = line.Word();
            // Float() would refuse a missing word, so the word is taken by hand and parsed only if
            // there is one. Any words after it are left for End() to reject.
            if (!scale.empty() && !ParseFloat(scale, event.values[2]))
                return line.Fail("expected a screen scale, found \"" + std::string(scale) + "\"");
            if (!(event.values[2] > 0.0f) || event.values[2] > kMaxScreenScale)
                return line.Fail("screen scale outside (0, 16]");
            // The upper limit is on pixels, so each side is multiplied by the scale first: 8192
            // points at scale 2 make exactly 16384 and pass, while 8193 points fail.
            for (int side = 0; side < 2; ++side)
                if (!(event.values[side] >= 1.0f) || event.values[side] * event.values[2] > kMaxScreenPixels)
                    return line.Fail("screen size outside 1..16384 pixels a side");
            return line.End();
        }
        return line.Fail("unknown event \"" + std::string(kind) + "\"");
    }
}

// Goes through the text once, shortening the view by a line each time. An empty text is a valid
// feed with no events.
bool ReadHostEventFeed(std::string_view text, std::vector<HostFeedEvent>& out, std::string& errorText)
{
    out.clear();
    errorText.clear();
    // Starts at the lowest frame allowed, so the order check cannot refuse the first event.
    int64_t lastFrame = 1;
    size_t lineNumber = 0;
    while (!text.empty())
    {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // what an editor shows.
        ++lineNumber;
        const size_t end = text.find('\n');
        std::string_view lineText = text.substr(0, end);
        // The newline goes with its line. A last line without one gives npos, and the whole
        // remainder is taken.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Files with CRLF line ends would otherwise carry the carriage return into the last word
        // or into the text of a text event.
        if (!lineText.empty() && lineText.back() == '\r')
            lineText.remove_suffix(1);

        std::string error;
        LineReader line(lineText, error);
        // A second view looks ahead at the first word, so the reader still stands before the frame
        // number. Leading blanks are passed over, which means an indented '#' also starts a
        // comment.
        std::string_view rest = lineText;
        const std::string_view first = NextWord(rest);
        if (first.empty() || first[0] == '#')
            continue;
        HostFeedEvent event;
        bool ok = line.Integer("a frame number", event.frame);
        if (ok && (event.frame < 1 || event.frame > kMaxFrame))
            ok = line.Fail("frame " + std::to_string(event.frame) + " is not a frame number (1 or more)");
        // Equal frames are fine, so several events can share a frame and keep their file order.
        // PlayFrame needs this order because it stops at the first event that lies ahead.
        if (ok && event.frame < lastFrame)
            ok = line.Fail("frame " + std::to_string(event.frame) + " comes after frame " + std::to_string(lastFrame));
        ok = ok && ReadEvent(line, event);
        if (!ok)
        {
            // Drops the events already read, so a caller cannot play half of a broken feed.
            out.clear();
            errorText = "line " + std::to_string(lineNumber) + ": " + error;
            return false;
        }
        lastFrame = event.frame;
        out.push_back(std::move(event));
    }
    return true;
}

bool LoadHostEventFeed(const std::string& path, std::vector<HostFeedEvent>& out, std::string& errorText)
{
    std::string text;
    std::string problem;
    // Each result other than kRead counts as a failure. The reason is added to the message only if
    // the reader gave one.
    if (ReadHostFile(path, kMaxEventFeedBytes, text, problem) != HostFileReadResult::kRead)
    {
        out.clear();
        errorText = "cannot read the event feed \"" + path + "\"" + (problem.empty() ? "" : ": " + problem);
        return false;
    }
    return ReadHostEventFeed(text, out, errorText);
}

// Delivery follows the cursor and not an exact frame match, so skipped frames are caught up: if
// frame 3 was never played, PlayFrame(4) delivers the events of 3 and then those of 4. Playing the
// same frame again repeats nothing.
void HostEventFeedPlayer::PlayFrame(int64_t frame, uint32_t timeMilliseconds, HostApplication* application)
{
    const HostInputHooks& hooks = GetHostInputHooks();
    while (m_Next < m_Events.size() && m_Events[m_Next].frame <= frame)
    {
        // The cursor moves on before delivery, so an event counts as delivered even when its hook
        // is null and it is dropped. The reference stays good because playing does not change the
        // vector.
        const HostFeedEvent& event = m_Events[m_Next++];
        switch (event.kind)
        {
            case HostFeedEvent::kFinger:
                if (hooks.finger != nullptr)
                {
                    HostFingerEvent finger = {};
                    finger.phase = HostFingerEvent::Phase(event.phase);
                    finger.touchID = event.touch;
                    finger.fingerID = event.finger;
                    finger.x = event.values[0];
                    finger.y = event.values[1];
                    finger.pressure = 1.0f;
                    // Events delivered by one call all get the same timestamp, including those
                    // caught up from earlier frames.
                    finger.timestamp = timeMilliseconds;
                    finger.forceKnown = event.forceKnown;
                    finger.force = event.force[0];
                    finger.maximumPossibleForce = event.force[1];
                    finger.radiusKnown = event.radiusKnown;
                    finger.majorRadius = event.radius[0];
                    finger.majorRadiusTolerance = event.radius[1];
                    hooks.finger(finger);
                }
                break;
            case HostFeedEvent::kText:
                if (hooks.text != nullptr)
                    hooks.text(event.text.c_str());
                break;
            case HostFeedEvent::kEditKey:
                if (hooks.editKey != nullptr)
                    hooks.editKey(HostEditKey(event.index));
                break;
            case HostFeedEvent::kControllerAdded:
                if (hooks.controllerAdded != nullptr)
                    hooks.controllerAdded(int32_t(event.touch), event.phase != 0);
                break;
            case HostFeedEvent::kControllerRemoved:
                if (hooks.controllerRemoved != nullptr)
                    hooks.controllerRemoved(int32_t(event.touch));
                break;
            case HostFeedEvent::kControllerButton:
                if (hooks.controllerButton != nullptr)
                    hooks.controllerButton(int32_t(event.touch), event.index, event.phase != 0);
                break;
            case HostFeedEvent::kControllerAxis:
                if (hooks.controllerAxis != nullptr)
                    hooks.controllerAxis(int32_t(event.touch), event.index, event.values[0]);
                break;
            case HostFeedEvent::kForceTouchCapability:
                if (hooks.forceTouchCapability != nullptr)
                    hooks.forceTouchCapability(event.phase);
                break;
            case HostFeedEvent::kAcceleration:
                // Goes straight to the host's motion state and not through a hook, so it needs no
                // null test. The reading takes effect at once, ahead of anything posted in the
                // same call.
                SetHostAccelerometerReading(event.values[0], event.values[1], event.values[2]);
                break;
            case HostFeedEvent::kResignActive:
            case HostFeedEvent::kBecomeActive:
            case HostFeedEvent::kTerminate:
                if (application != nullptr)
                {
                    const HostFeedEvent::Kind kind = event.kind;
                    // Runs later, when the run loop gets to it. The kind is captured by value, but
                    // the application only as a pointer, so it must still exist by then.
                    application->GetRunLoop().Post([application, kind]() {
                        if (kind == HostFeedEvent::kResignActive)
                            application->ResignActive();
                        else if (kind == HostFeedEvent::kBecomeActive)
                            application->BecomeActive();
                        else
                            application->Terminate();
                    });
                }
                break;
            case HostFeedEvent::kScreenConnected:
            case HostFeedEvent::kScreenDisconnected:
                if (application != nullptr)
                {
                    // The whole event is copied because `event` refers into the player's vector,
                    // and the player may be gone before the posted work runs.
                    const HostFeedEvent screen = event;
                    application->GetRunLoop().Post([screen]() {
                        // The slots are looked up when the work runs, so hooks set or cleared
                        // after posting are respected. An empty slot drops the event.
                        const HostScreenHooks& screens = GetHostScreenHooks();
                        if (screen.kind == HostFeedEvent::kScreenConnected && screens.connect != nullptr)
                            screens.connect(screen.values[0], screen.values[1], screen.values[2], -1);
                        else if (screen.kind == HostFeedEvent::kScreenDisconnected && screens.disconnect != nullptr)
                            screens.disconnect(screen.index);
                    });
                }
                break;
            case HostFeedEvent::kAudioRouteChange:
                // Posted twice over: first to the run loop, then from there to the notification
                // centre, so observers hear of it in order with the lifecycle and screen events.
                if (application != nullptr)
                    application->GetRunLoop().Post([application]() { application->GetNotificationCenter().Post(kHostAudioRouteChangeNotification); });
                break;
        }
    }
}
