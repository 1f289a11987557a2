// Which of a clip's events an advance of its time passes, and in what order.
#include "Runtime/AnimationClips/AnimationEvent.h"

void VisitEventsInInterval(AnimationEvent* events, size_t count, float from, float to, bool reverse, AnimationEventVisitor visit, void* userData)
{
    if (from == to || count == 0)
        return;
    if (!reverse)
    {
        if (from < to)
        {
            for (size_t i = 0; i < count; ++i)
            {
                // Sorted times let the first event past `to` end the walk: from 0.2 to 0.5, events
                // at 0.2, 0.5 and 0.8 give only 0.5.
                if (events[i].time > to)
                    break;
                if (events[i].time > from)
                    visit(events[i], userData);
            }
            return;
        }
        // The end of the clip comes before its start: from 0.9 to 0.1 visits 0.95, then 0.05.
        for (size_t i = 0; i < count; ++i)
        {
            if (events[i].time > from)
                visit(events[i], userData);
        }
        for (size_t i = 0; i < count; ++i)
        {
            if (events[i].time < to)
                visit(events[i], userData);
        }
        return;
    }
    if (to < from)
    {
        // The index is unsigned, so it is tested before it is decremented; the body sees count - 1
        // down to 0.
        for (size_t i = count; i-- > 0;)
        {
            if (events[i].time < from && events[i].time >= to)
                visit(events[i], userData);
            if (events[i].time <= to)
                break;
        }
        return;
    }
    // The mirror of the forward wrap: from 0.1 to 0.9 visits 0.05, then 0.95.
    for (size_t i = count; i-- > 0;)
    {
        if (events[i].time < from)
            visit(events[i], userData);
    }
    for (size_t i = count; i-- > 0;)
    {
        if (events[i].time > to)
            visit(events[i], userData);
    }
}
