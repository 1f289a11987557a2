// Fuzz target: arbitrary bytes as a recorded-event feed. A refused feed names a line and leaves no
// events; an accepted one has frames from 1 that never go back, and plays to the end without hooks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Host/Headless/HostEventFeed.h"
#include "fuzz/Support/FuzzSeeds.h"

namespace
{
    // The list mixes feeds meant to play with malformed ones. Either kind is a useful start,
    // because the target accepts both outcomes and checks different promises for each.
    void WriteHostEventFeedSeeds(FuzzSeedWriter& writer)
    {
        writer.Add("fingers", "# a tap and a drag\n1 finger down 0 0.5 0.5\n1 finger up 0 0.5 0.5\n2 finger down 1 0.1 0.2\n3 finger move 1 0.3 0.2\n"
                              "4 finger up 1 0.3 0.2\n5 mouse down 0.5 0.5\n6 mouse up 0.5 0.5\n");
        writer.Add("controllers", "1 controller add 0 basic\n1 controller add 1 extended\n2 button 0 up down\n2 axis 1 leftx 0.595\n"
                                  "3 button 1 start down\n4 button 1 start up\n5 controller remove 0\n");
        writer.Add("keyboard", "1 text hello w\xC3\xB6rld\n2 key backspace\n3 key return\n4 key escape\n5 key newline\n");
        // Carriage returns before the newlines put the other common line ending into the corpus.
        writer.Add("lifecycle", "1 accel 0 -1 0\r\n2 resign\r\n3 activate\r\n4 terminate\r\n");
        // Frame 5 followed by frame 4 is the order that the frame check below rules out for an
        // accepted feed.
        writer.Add("backwards", "5 resign\n4 activate\n");
        writer.Add("bad-axis", "1 axis 0 leftx 2\n");
        writer.Add("force-touch", "1 finger down 0 0 0 force 0.5 6.67 radius 10 1.5\n2 finger move 0 0.2 0.1 radius 12 2\n"
                                  "3 finger up 0 0.2 0.1 force 0 0\n4 capability available\n5 capability undetermined\n"
                                  "6 capability unavailable\n");
        writer.Add("bad-force", "1 finger down 0 0 0 force 0.5\n2 finger down 1 0 0 radius 1 2 radius 1 2\n");
        writer.Add("screens", "1 screen connect 800 600\n3 screen connect 1024 768 2\n5 screen disconnect 2\n6 screen disconnect 1\n");
        writer.Add("screen-main", "1 screen disconnect 0\n");
        writer.Add("screen-no-size", "1 screen connect 800\n");
        writer.Add("screen-huge", "1 screen connect 1e30 1e30\n2 screen connect 16384 16384 16\n");
        writer.Add("screen-bad-index", "1 screen disconnect 99999999999\n2 screen disconnect -3\n");
        writer.Add("audio-route", "1 audio route\n2 audio\n3 audio route speaker\n");
    }
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    WriteFuzzSeedsIfAsked(argc, argv, WriteHostEventFeedSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The view borrows the fuzzer's buffer, which has no terminating zero, so the reader must stay
    // within size.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<HostFeedEvent> events;
    std::string error;
    const bool read = ReadHostEventFeed(text, events, error);
    if (!read && (events.size() != 0 || error.rfind("line ", 0) != 0))
        std::abort();
    if (read && !error.empty())
        std::abort();
    // Starting at 1 makes the first comparison reject frame 0 and negative frames. Equal frames
    // are allowed: 1, 1, 4 passes, while 1, 4, 3 aborts at the 3.
    int64_t last = 1;
    for (const HostFeedEvent& event : events)
    {
        if (event.frame < last)
            std::abort();
        last = event.frame;
    }
    // No hooks and no application: playing only walks the events.
    HostEventFeedPlayer player(std::move(events));
    // The loop has shown that last is the highest frame, so one call must use up the whole feed.
    // An empty feed leaves last at 1 and must finish as well.
    player.PlayFrame(last, 0, nullptr);
    if (!player.IsFinished())
        std::abort();
    return 0;
}
