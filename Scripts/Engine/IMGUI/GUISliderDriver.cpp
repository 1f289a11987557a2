// The slider record's operation: press, drag, release and paint of a slider or scrollbar thumb, the
// page steps of a press on the track repeating while the pointer is held.
#include "Scripts/Engine/IMGUI/GUISliderDriver.h"

#include <cmath>

#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/IMGUI/GUI.h"
#include "Scripts/Engine/IMGUI/GUIUtility.h"
#include "Scripts/Engine/Mathf.h"

namespace OrvixEngine
{
    namespace
    {
        // The thumb is hit within at least this many points across, however thin it is drawn.
        constexpr float kSliderMinimumHitSize = 12.0f;
        // A press on the track pages by this share of the thumb's size.
        constexpr float kSliderPageShare = 0.9f;

        // The quantities every event of a slider derives from its record and the current event.
        class SliderGeometry
        {
        public:
            // The pointer position is copied once here, so every test within an event works from
            // the same point even after Use() is called on the event. The record is held by
            // reference, so it has to outlive the geometry, which Process ensures by building it
            // from *this as a local.
            SliderGeometry(SliderState& record, Event* event) : m_Record(record), m_Mouse(event->get_mousePosition()) {}

            // PixelsPerValue divides by end minus start, so press and paint test this before they
            // ask for a thumb rect.
            bool IsEmpty() const { return m_Record.start == m_Record.end; }
            float AxisMouse() const { return m_Record.horiz ? m_Mouse.x - m_Record.position.m_XMin : m_Mouse.y - m_Record.position.m_YMin; }
            bool MouseIn(Rect rect) const { return rect.Contains(m_Mouse); }

            // The thumb's length before any value size is added: the fixed size of its style, or
            // the sum of its padding when the fixed size is 0.
            float ThumbExtent() const
            {
                GUIStyle* thumb = m_Record.thumb;
                if (m_Record.horiz)
                    return thumb->get_fixedWidth() != 0.0f ? thumb->get_fixedWidth() : float(thumb->get_padding()->get_horizontal());
                return thumb->get_fixedHeight() != 0.0f ? thumb->get_fixedHeight() : float(thumb->get_padding()->get_vertical());
            }

            // The result is signed. With a 100 point track, a thumb extent of 10 and a range of 0
            // to 10 it is (100 - 10) / 10 = 9; for the range 10 to 0 it is -9, and the reversed
            // branches of ThumbRect rely on that sign.
            float PixelsPerValue() const
            {
                RectOffset* padding = m_Record.slider->get_padding();
                const float track = m_Record.horiz ? m_Record.position.m_Width - float(padding->get_horizontal())
                                                   : m_Record.position.m_Height - float(padding->get_vertical());
                return (track - ThumbExtent()) / (m_Record.end - m_Record.start);
            }

            // A track no longer than the thumb maps no pointer movement to a value: without this the
            // value under the pointer is infinite or not a number.
            bool HasRoom() const
            {
                // Zero comes from a track exactly as long as the thumb, and an empty range divides
                // by zero, which the finite test catches. Press and drag ask this before they
                // divide by the same number.
                const float pixels = PixelsPerValue();
                return pixels != 0.0f && std::isfinite(pixels);
            }

            // The size is taken off the upper limit because the value marks the low end of the
            // span shown. A range of 0 to 100 with size 20 allows 0 to 80, and so does the range
            // 100 to 0.
            float Clamp(float value) const
            {
                return Mathf::Clamp(value, Mathf::Min(m_Record.start, m_Record.end), Mathf::Max(m_Record.start, m_Record.end) - m_Record.size);
            }

            float ClampedValue() const { return Clamp(m_Record.currentValue); }

            // With a 100 point track without padding, an extent of 10, a range of 0 to 100, size
            // 20 and value 30, there are 0.9 points per value: the thumb starts at 27 and is 18 +
            // 10 = 28 long. At the highest value, 80, it starts at 72 and ends exactly at 100.
            Rect ThumbRect() const
            {
                const float pixels = PixelsPerValue();
                // Clamping here keeps the painted thumb on the track when the caller's value lies
                // outside the range; the record itself is not changed.
                const float value = ClampedValue();
                const float extent = ThumbExtent();
                const Rect& rect = m_Record.position;
                RectOffset* padding = m_Record.slider->get_padding();
                const bool forward = m_Record.start < m_Record.end;
                // A reversed range starts the thumb at its far edge, which moves towards the start.
                const float offset = forward ? (value - m_Record.start) * pixels : (value + m_Record.size - m_Record.start) * pixels;
                // In a reversed range pixels is negative, so subtracting the product lengthens the
                // thumb. For 100 to 0 with size 20 that is 10 - 20 * -0.9 = 28, the same as
                // forwards.
                const float length = forward ? m_Record.size * pixels + extent : extent - m_Record.size * pixels;
                if (m_Record.horiz)
                    return Rect::Make(offset + rect.m_XMin + float(padding->get_left()), rect.m_YMin + float(padding->get_top()), length,
                        rect.m_Height - float(padding->get_vertical()));
                return Rect::Make(rect.m_XMin + float(padding->get_left()), offset + rect.m_YMin + float(padding->get_top()),
                    rect.m_Width - float(padding->get_horizontal()), length);
            }

            Rect ThumbHitRect() const
            {
                Rect rect = ThumbRect();
                if (rect.m_Width < kSliderMinimumHitSize)
                {
                    // The edge moves before the width is overwritten, since the shift is worked
                    // out from the old width. A thumb 4 wide moves by (4 - 12) / 2 = -4 and
                    // becomes 12 wide, so it gains 4 points on both sides.
                    rect.m_XMin += (rect.m_Width - kSliderMinimumHitSize) * 0.5f;
                    rect.m_Width = kSliderMinimumHitSize;
                }
                if (rect.m_Height < kSliderMinimumHitSize)
                {
                    rect.m_YMin += (rect.m_Height - kSliderMinimumHitSize) * 0.5f;
                    rect.m_Height = kSliderMinimumHitSize;
                }
                return rect;
            }

            // 1 when the pointer is past the thumb's leading edge, else -1.
            int32_t TrackSide() const
            {
                const Rect thumb = ThumbRect();
                // A pointer exactly on the edge counts as before it. Paint compares this side with
                // the one stored at the press, so both have to come from this same test.
                const bool after = m_Record.horiz ? m_Mouse.x > thumb.m_XMin : m_Mouse.y > thumb.m_YMin;
                return after ? 1 : -1;
            }

            // Steps from the unclamped current value and clamps only the result. With size 20 and
            // value 30, a pointer beyond the far edge gives 30 + 18 = 48, or 30 - 18 = 12 when the
            // range is reversed.
            float PageValue() const
            {
                const Rect thumb = ThumbRect();
                // The far edge is made relative to the slider's rect, because AxisMouse is
                // measured from there too.
                const float bound = m_Record.horiz ? thumb.get_xMax() - m_Record.position.m_XMin : thumb.get_yMax() - m_Record.position.m_YMin;
                const float sign = m_Record.start > m_Record.end ? -1.0f : 1.0f;
                float value = m_Record.currentValue;
                if (AxisMouse() > bound)
                    value += m_Record.size * sign * kSliderPageShare;
                else
                    value -= m_Record.size * sign * kSliderPageShare;
                return Clamp(value);
            }

            // The value that centres the thumb under the pointer.
            float ValueUnderMouse() const
            {
                const Rect thumb = ThumbRect();
                const float length = m_Record.horiz ? thumb.m_Width : thumb.m_Height;
                return (AxisMouse() - length * 0.5f) / PixelsPerValue() + m_Record.start - m_Record.size * 0.5f;
            }

            // A page is a share of the size, so with size 0 it would not move the value at all;
            // such a slider jumps to the pointer instead.
            bool PageMovesAllowed() const { return m_Record.size != 0.0f && GUI::get_usePageScrollbars(); }

        private:
            SliderState& m_Record;
            Vector2 m_Mouse;
        };

        // The start point lives in the state object found by control ID, because the slider record
        // is filled anew for each event.
        void SliderStartDragging(const SliderGeometry& geometry, int32_t controlID, float value)
        {
            GUISliderDragState* drag = GUIUtility::StateObjectOf<GUISliderDragState>(controlID);
            drag->dragStartPos = geometry.AxisMouse();
            drag->dragStartValue = value;
            drag->isDragging = true;
        }

        // Takes the pointer for this control and then picks one of three actions: drag the thumb,
        // page towards the pointer, or jump to it and drag from there.
        float SliderPress(SliderState& record, const SliderGeometry& geometry, Event* event)
        {
            if (!geometry.MouseIn(record.position) || geometry.IsEmpty())
                return record.currentValue;
            // Zero means that no paging is under way. It is cleared before the thumb test so that
            // paint does not take a thumb press for a track press.
            GUI::trackClickSide = 0;
            GUIUtility::set_hotControl(record.id);
            event->Use();
            if (geometry.MouseIn(geometry.ThumbHitRect()))
            {
                // Grabbing the thumb returns the value untouched and does not set the changed
                // flag; only the start of the drag is clamped.
                SliderStartDragging(geometry, record.id, geometry.ClampedValue());
                return record.currentValue;
            }
            GUI::set_changed(true);
            if (geometry.PageMovesAllowed())
            {
                // SliderRelease leaves isDragging as it was, so an earlier drag of this control
                // may have left it true. Without this line, moving the pointer during a page press
                // would drag the thumb.
                GUIUtility::StateObjectOf<GUISliderDragState>(record.id)->isDragging = false;
                GUI::nextRepeatTime = GUI::RepeatClockNow().AddSeconds(GUI::kFirstRepeatMilliseconds / 1000.0);
                GUI::trackClickSide = geometry.TrackSide();
                return geometry.PageValue();
            }
            if (!geometry.HasRoom())
            {
                // No value can be worked out from the pointer here, so the current one is kept.
                // The drag still starts, and its events are used up.
                SliderStartDragging(geometry, record.id, record.currentValue);
                return record.currentValue;
            }
            const float value = geometry.ValueUnderMouse();
            // The drag starts from the unclamped value to keep the thumb in step with the pointer.
            // With 0.9 points per value, a thumb of 10 and a range of 0 to 100 of size 0, a press
            // at 98 gives 103.3 and returns 100; moving back to 90 gives 94.4, the same as a press
            // at 90.
            SliderStartDragging(geometry, record.id, value);
            return geometry.Clamp(value);
        }

        // Hot control decides, not the pointer's place, so a drag goes on when the pointer leaves
        // the slider's rect.
        float SliderDrag(SliderState& record, const SliderGeometry& geometry, Event* event)
        {
            if (GUIUtility::get_hotControl() != record.id)
                return record.currentValue;
            GUISliderDragState* drag = GUIUtility::StateObjectOf<GUISliderDragState>(record.id);
            if (!drag->isDragging)
                return record.currentValue;
            GUI::set_changed(true);
            event->Use();
            if (!geometry.HasRoom())
                return record.currentValue;
            // Movement is measured from the start of the drag, not from the last event, so
            // clamping on the way loses nothing. From value 30, a move of 18 points at 0.9 per
            // value gives 50.
            return geometry.Clamp(drag->dragStartValue + (geometry.AxisMouse() - drag->dragStartPos) / geometry.PixelsPerValue());
        }

        float SliderRelease(SliderState& record, Event* event)
        {
            // Only the control that took the press uses up the release. DoScrollbar relies on this
            // when it works out whether a step button used the event.
            if (GUIUtility::get_hotControl() == record.id)
            {
                event->Use();
                GUIUtility::set_hotControl(0);
            }
            return record.currentValue;
        }

        // Besides drawing, paint runs the repeats of a held track press. The track is drawn first
        // so the thumb lies on top, and a page step made here shows only at the next repaint.
        float SliderPaint(SliderState& record, const SliderGeometry& geometry)
        {
            record.slider->Draw(record.position, GUIContent::get_none(), record.id);
            if (!geometry.IsEmpty())
                record.thumb->Draw(geometry.ThumbRect(), GUIContent::get_none(), record.id);
            if (GUIUtility::get_hotControl() != record.id || !geometry.MouseIn(record.position) || geometry.IsEmpty())
                return record.currentValue;
            // The thumb has paged up to the pointer: the press is over.
            if (geometry.MouseIn(geometry.ThumbRect()))
            {
                // A held thumb has side 0 and must stay hot, or its drag would end at the first
                // repaint.
                if (GUI::trackClickSide != 0)
                    GUIUtility::set_hotControl(0);
                return record.currentValue;
            }
            // Asks for another repaint so that the repeat time is checked again even if the
            // pointer rests.
            GUI::InternalRepaintEditorWindow();
            System::DateTime now = GUI::RepeatClockNow();
            if (now.get_Ticks() < GUI::nextRepeatTime.get_Ticks())
                return record.currentValue;
            // Paging stops once the pointer is on the other side of the thumb, which keeps the
            // thumb from swinging back and forth. After a thumb press the stored side is 0, which
            // TrackSide does not return, so a drag stops here too.
            if (geometry.TrackSide() != GUI::trackClickSide)
                return record.currentValue;
            // The next step is counted from now and not from the time that was due, so a slow
            // frame is not followed by a burst of steps.
            GUI::nextRepeatTime = now.AddSeconds(GUI::kNextRepeatMilliseconds / 1000.0);
            if (geometry.PageMovesAllowed())
            {
                GUIUtility::StateObjectOf<GUISliderDragState>(record.id)->isDragging = false;
                GUI::set_changed(true);
                return geometry.PageValue();
            }
            return geometry.ClampedValue();
        }
    }

    // Returns the new value and leaves storing it to the caller. Without a track or thumb style,
    // or without a current event, the value comes back unchanged and nothing is drawn.
    float SliderState::Process()
    {
        if (slider == nullptr || thumb == nullptr)
            return currentValue;
        GUI::StaticConstruct();
        Event* event = Event::get_current();
        if (event == nullptr)
            return currentValue;
        // The constructor reads the event's pointer position, so this has to follow the null test.
        const SliderGeometry geometry(*this, event);
        switch (event->GetTypeForControl(id))
        {
            case EventType::MouseDown:
                return SliderPress(*this, geometry, event);
            case EventType::MouseDrag:
                return SliderDrag(*this, geometry, event);
            case EventType::MouseUp:
                return SliderRelease(*this, event);
            case EventType::Repaint:
                return SliderPaint(*this, geometry);
            default:
                return currentValue;
        }
    }
}

// The header only declares this table, so one source file has to define it.
TARMIC_DEFINE_TABLE(OrvixEngine::GUISliderDragState)
