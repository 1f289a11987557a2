// The input field's display: the window of characters the text shows when the value does not fit,
// the caret bar and the selection highlight drawn as a mesh on a caret object behind the text,
// the caret's blinking on unscaled time, and the characters under the pointer for clicks and drags.
#include "Scripts/UI/Controls/InputField.h"

#include <algorithm>
#include <cmath>

#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/Core/CanvasRebuildRegistry.h"
#include "Scripts/UI/Graphics/VertexHelper.h"
#include "Scripts/UI/Layout/LayoutFitters.h"

namespace OrvixEngine::UI
{
    namespace
    {
        // The caret follows the text's rect once a vector moves by more than 1e-5 or the rotation
        // turns at all.
        constexpr float kCaretRectEpsilon = 9.9999994e-11f;
        // The dot product of two unit quaternions is the cosine of half the angle between them, so
        // 0.999999 stands for a turn of about 0.16 degrees. A smaller turn counts as no change,
        // and so does rounding noise in the rotation.
        constexpr float kCaretRotationDot = 0.999999f;

        // Compares the squared length of the difference with a squared threshold, which avoids a
        // square root: 1e-5 squared is about 1e-10. A shift of 0.001 on one axis gives 1e-6 and
        // counts as different.
        bool CaretVector2Differs(Vector2 a, Vector2 b)
        {
            const Vector2 d = a - b;
            return Vector2::Dot(d, d) >= kCaretRectEpsilon;
        }

        bool CaretVector3Differs(Vector3 a, Vector3 b)
        {
            const Vector3 d = a - b;
            return Vector3::Dot(d, d) >= kCaretRectEpsilon;
        }

        // Gives the rebuild registry the field under its element type. The cast goes through the
        // common base object, and static_cast makes no check at run time.
        CanvasElement* FieldAsElement(InputField* field) { return static_cast<CanvasElement*>(static_cast<TarmicObject*>(field)); }

        // A null generator reads as zero lines, so callers can cover "no generator" and "nothing
        // laid out" with one test.
        int32_t LineCount(TextGenerator* generator) { return generator != nullptr ? generator->get_lineCount() : 0; }

        // Neither the generator nor the line number is checked here, so callers must clamp the
        // line or test LineCount first.
        UILineInfo LineAt(TextGenerator* generator, int32_t line) { return generator->get_lines()->get_Item(line); }

        UICharInfo CharacterAt(TextGenerator* generator, int32_t index) { return generator->get_characters()->get_Item(index); }

        // Characters the generator laid out with a record each; the visible count, never past
        // the records it holds.
        int32_t VisibleCharacters(TextGenerator* generator)
        {
            if (generator == nullptr)
                return 0;
            return std::min(generator->get_characterCountVisible(), generator->get_characters()->get_Count());
        }

        // The text's own generator, laid out for its current string and rect (a cached layout
        // when nothing changed), so the caret and the pointer read what the text shows.
        TextGenerator* ShownGenerator(Text* text)
        {
            // Without a text or a font there is nothing to lay out. Callers must expect null here,
            // directly or through LineCount.
            if (!Object::OpImplicit(text) || !Object::OpImplicit(text->get_font()))
                return nullptr;
            TextGenerator* generator = text->get_cachedRenderGenerator();
            generator->Populate(Text::CallText(text), text->GetGenerationSettings(text->get_rectTransform()->GetRect().get_size()));
            return generator;
        }

        Vector3 Shifted(float x, float y, Vector2 offset) { return Vector3::Make(x + offset.x, y + offset.y, 0.0f); }
    }

    // ---- routines ----------------------------------------------------------------------------

    InputFieldBlinkRoutine* InputFieldBlinkRoutine::New(InputField* field)
    {
        InputFieldBlinkRoutine* routine = static_cast<InputFieldBlinkRoutine*>(Tarmic::ObjectNew(Class()));
        routine->m_Field = field;
        return routine;
    }

    // Returning true asks to be resumed again, and false ends the routine. The first call only
    // waits, so the caret state set by ShowCaret stands until the second call, when BlinkStep is
    // first asked.
    bool InputFieldBlinkRoutine::MoveNext()
    {
        if (m_Done)
            return false;
        if (!m_Started)
        {
            m_Started = true;
            return true;
        }
        if (m_Field->BlinkStep())
            return true;
        m_Done = true;
        return false;
    }

    InputFieldDragRoutine* InputFieldDragRoutine::New(InputField* field, PointerEvent* data)
    {
        InputFieldDragRoutine* routine = static_cast<InputFieldDragRoutine*>(Tarmic::ObjectNew(Class()));
        routine->m_Field = field;
        routine->m_Event = data;
        return routine;
    }

    // The first call scrolls at once, and later calls scroll only after the interval has built up.
    // With an interval of 0.05 and frames of 0.016, the sum goes 0.016, 0.032, 0.048, 0.064, so
    // the fourth call after a step scrolls again.
    bool InputFieldDragRoutine::MoveNext()
    {
        if (m_Done)
            return false;
        if (m_Stepped)
        {
            // Unscaled time keeps the scrolling going at the same pace when the game's time is
            // slowed or paused.
            m_Waited += Time::get_unscaledDeltaTime();
            if (m_Waited < m_Field->DragScrollInterval())
                return true;
        }
        m_Stepped = true;
        // The wait restarts from zero and any time past the interval is dropped, so a long frame
        // causes one step and not a burst of them.
        m_Waited = 0.0f;
        if (m_Field->DragScrollStep(m_Event))
            return true;
        m_Done = true;
        return false;
    }

    // ---- the shown window --------------------------------------------------------------------

    void InputField::PopulateLabelGenerator(TarmicString* shown)
    {
        if (m_LabelGenerator == nullptr)
            m_LabelGenerator = TextGenerator::New();
        TextLayoutSettings settings = m_TextComponent->GetGenerationSettings(m_TextComponent->get_rectTransform()->GetRect().get_size());
        // Characters that do not fit the rect must still get records, because FitDrawRange
        // measures the ones outside the window to decide where it can move. Indexes into this
        // generator are positions in the whole string it was given, unlike those of
        // ShownGenerator, which count from m_DrawStart.
        settings.generateOutOfBounds = true;
        m_LabelGenerator->Populate(shown, settings);
    }

    // Moves the window so that it holds the caret and as much text as the rect has room for. The
    // window runs from m_DrawStart up to but not including m_DrawEnd. A single line is fitted by
    // character widths, several lines by whole line heights. PopulateLabelGenerator must have run
    // for the current value first, since all measures come from its layout.
    void InputField::FitDrawRange(int32_t caret)
    {
        TextGenerator* label = m_LabelGenerator;
        if (label == nullptr)
            return;
        const Vector2 extents = label->get_rectExtents().get_size();
        const int32_t visible = VisibleCharacters(label);
        if (!get_multiLine())
        {
            // After a deletion the old end can lie past the text. It is pulled in first so that
            // the caret test below compares against characters that exist.
            if (visible < m_DrawEnd)
                m_DrawEnd = visible;
            float width = 0.0f;
            // A caret past the window, or at the end of one already scrolled, fits the window
            // backwards from the caret. With a width of 50, eight characters of 10 and the caret
            // at 7, the walk takes 6 down to 2 and stops, giving 2 to 7. The equal case matters
            // after deleting at the end: the window slides back and shows earlier characters
            // instead of leaving a gap.
            if (caret > m_DrawEnd || (caret == m_DrawEnd && m_DrawStart > 0))
            {
                m_DrawEnd = caret;
                m_DrawStart = caret;
                for (int32_t i = std::min(caret, visible) - 1; i >= 0; --i)
                {
                    const float next = CharacterAt(label, i).charWidth;
                    if (width + next > extents.x)
                        break;
                    width += next;
                    m_DrawStart = i;
                }
                // The window ends at the caret; what follows is filled below only while the
                // characters before it left room.
            }
            else
            {
                // Here the start stays put, or moves back to the caret when the caret is before
                // it, and the end is measured afresh from there. With the same widths and the
                // caret moved to 1, the window becomes 1 to 6.
                if (caret < m_DrawStart)
                    m_DrawStart = caret;
                m_DrawEnd = m_DrawStart;
            }
            // Extends the end while the next character still fits. The width carries over from the
            // backward walk, so a window already filled up to the caret gains nothing here.
            for (; m_DrawEnd < visible; ++m_DrawEnd)
            {
                width += CharacterAt(label, m_DrawEnd).charWidth;
                if (width > extents.x)
                    break;
            }
            return;
        }

        const int32_t lines = LineCount(label);
        // With no lines laid out there is nothing to measure, so the window keeps its last range.
        if (lines == 0)
            return;
        const int32_t caretLine = LineOfCharacter(caret, label);
        float room = std::trunc(extents.y);
        if (caret < m_DrawEnd)
        {
            if (caret < m_DrawStart)
                m_DrawStart = LineStart(label, caretLine);
            int32_t startLine = LineOfCharacter(m_DrawStart, label);
            int32_t endLine = startLine;
            m_DrawEnd = LineEnd(label, endLine);
            room -= static_cast<float>(LineAt(label, endLine).height);
            for (;;)
            {
                if (endLine < lines - 1)
                {
                    const float height = static_cast<float>(LineAt(label, endLine + 1).height);
                    if (room < height)
                        break;
                    ++endLine;
                    m_DrawEnd = LineEnd(label, endLine);
                    room -= height;
                }
                else if (startLine > 0)
                {
                    // Reached only when no line is left below. It fills the space that would stay
                    // empty at the bottom after text was removed or the window was near the end.
                    const float height = static_cast<float>(LineAt(label, startLine - 1).height);
                    if (room < height)
                        break;
                    --startLine;
                    m_DrawStart = LineStart(label, startLine);
                    room -= height;
                }
                else
                    break;
            }
            return;
        }
        m_DrawEnd = LineEnd(label, caretLine);
        for (int32_t line = caretLine; line >= 0 && line < lines; --line)
        {
            room -= static_cast<float>(LineAt(label, line).height);
            if (room < 0.0f)
                break;
            m_DrawStart = LineStart(label, line);
        }
    }

    // Both ends must lie in the window, whichever comes first. A position equal to m_DrawEnd still
    // counts, because it is the place just after the last shown character.
    bool InputField::IsSelectionVisible()
    {
        const int32_t anchor = EffectiveAnchor();
        const int32_t focus = EffectiveFocus();
        return m_DrawStart <= anchor && m_DrawStart <= focus && m_DrawEnd >= anchor && m_DrawEnd >= focus;
    }

    // ---- line queries ------------------------------------------------------------------------

    int32_t InputField::LineOfCharacter(int32_t index, TextGenerator* generator)
    {
        const int32_t lines = LineCount(generator);
        if (!get_multiLine() || lines == 0)
            return 0;
        for (int32_t i = 0; i < lines - 1; ++i)
        {
            if (LineAt(generator, i + 1).startCharIdx > index)
                return i;
        }
        return lines - 1;
    }

    // Line numbers out of range are clamped, so a negative one gives the first line's start and a
    // large one the last line's.
    int32_t InputField::LineStart(TextGenerator* generator, int32_t line)
    {
        const int32_t lines = LineCount(generator);
        if (lines == 0)
            return 0;
        return LineAt(generator, std::clamp(line, 0, lines - 1)).startCharIdx;
    }

    // The end is exclusive: it is the start of the next line, so a line break belongs to the line
    // it closes. The last line, and any number past it, ends at the visible count.
    // BuildSelectionQuads relies on that when it steps beyond the last line.
    int32_t InputField::LineEnd(TextGenerator* generator, int32_t line)
    {
        line = std::max(line, 0);
        if (line + 1 < LineCount(generator))
            return LineAt(generator, line + 1).startCharIdx;
        return VisibleCharacters(generator);
    }

    // Adds up the lines before the given one, which is the distance from the top of the text to
    // that line's top. The sum is in the generator's pixels, and callers scale it to local units.
    float InputField::SumLineHeights(int32_t lineCount, TextGenerator* generator)
    {
        float sum = 0.0f;
        const int32_t lines = std::min(lineCount, LineCount(generator));
        for (int32_t i = 0; i < lines; ++i)
            sum += static_cast<float>(LineAt(generator, i).height);
        return sum;
    }

    // Keeps the column by comparing cursor positions, not character counts, so it also works with
    // letters of uneven width. On the first line the flag decides between jumping to the start and
    // staying put.
    int32_t InputField::CharacterAbove(int32_t index, bool toFirst)
    {
        TextGenerator* label = m_LabelGenerator;
        if (label == nullptr || index >= VisibleCharacters(label))
            return 0;
        const int32_t line = LineOfCharacter(index, label);
        if (line <= 0)
            return toFirst ? 0 : index;
        const float x = CharacterAt(label, index).cursorPos.x;
        const int32_t lineStart = LineStart(label, line);
        // Takes the first character of the line above that is at least as far right. If that line
        // is shorter, the loop finds none and its last index is returned. With lines starting at 0
        // and 3, letters 10 wide and the caret at x 40, indexes 0 and 1 are too far left, so the
        // result is 2.
        for (int32_t i = LineStart(label, line - 1); i < lineStart - 1; ++i)
        {
            if (CharacterAt(label, i).cursorPos.x >= x)
                return i;
        }
        return lineStart - 1;
    }

    // The counterpart of CharacterAbove: the same match by x, on the line below. On the last line
    // the flag chooses between the end of the text and no movement.
    int32_t InputField::CharacterBelow(int32_t index, bool toLast)
    {
        TextGenerator* label = m_LabelGenerator;
        const int32_t length = GetText()->Length();
        if (label == nullptr || index >= VisibleCharacters(label))
            return length;
        const int32_t line = LineOfCharacter(index, label);
        if (line + 1 >= LineCount(label))
            return toLast ? length : index;
        const float x = CharacterAt(label, index).cursorPos.x;
        const int32_t end = std::min(LineEnd(label, line + 1), VisibleCharacters(label));
        // When the lower line is too short to reach x, the loop runs out and the line's end is
        // used.
        for (int32_t i = LineStart(label, line + 1); i < end; ++i)
        {
            if (CharacterAt(label, i).cursorPos.x >= x)
                return i;
        }
        return LineEnd(label, line + 1);
    }

    // Moves the focus by one line, and the anchor with it unless the selection is being extended.
    // The result is clamped before it is stored, so both positions stay valid for the text.
    void InputField::MoveVertically(bool extend, bool toEnd, bool down)
    {
        // A plain move first collapses the selection to its edge in the direction of travel. With
        // a selection from 3 to 12, moving down starts from 12 and moving up from 3.
        if (HasSelection() && !extend)
        {
            const int32_t edge = down ? std::max(EffectiveAnchor(), EffectiveFocus()) : std::min(EffectiveAnchor(), EffectiveFocus());
            StorePositions(edge, edge);
        }
        // A single line has no line above or below, so up goes to position 0 and down to the end
        // of the text.
        int32_t position = 0;
        if (get_multiLine())
            position = down ? CharacterBelow(EffectiveFocus(), toEnd) : CharacterAbove(EffectiveFocus(), toEnd);
        else if (down)
            position = GetText()->Length();
        m_FocusPosition = ClampPosition(position);
        if (!extend)
            m_AnchorPosition = ClampPosition(position);
    }

    // ---- caret object and mesh ---------------------------------------------------------------

    void InputField::RebuildForStage(RebuildStage stage)
    {
        if (stage == RebuildStage::LateBeforeRender)
            RebuildCaretMesh();
    }

    void InputField::MarkCaretDirty()
    {
        if (!IsDestroyed())
            CanvasRebuildRegistry::QueueForGraphicRebuild(FieldAsElement(this));
    }

    // Needs m_TextComponent to be set, which RebuildCaretMesh checks before calling. The new
    // object carries only what is needed to draw one mesh over the text's area.
    void InputField::CreateCaretObject()
    {
        TarmicString* name = Tarmic::StringConcat(gameObject()->GetName(), Tarmic::StringNewUTF8(kCaretNameSuffix));
        GameObject* caret = static_cast<GameObject*>(Tarmic::ObjectNew(GameObject::Class()));
        caret->ConstructNamed(name);
        caret->SetHideFlags(kCaretHideFlags);
        Transform* textParent = m_TextComponent->transform()->GetParent();
        // Sharing the text's parent lets SyncCaretRect copy local position, anchors and size
        // directly, since both rects are measured against the same parent.
        caret->GetTransform()->SetParent(textParent, true);
        // Siblings on a canvas are drawn in order, so the first place puts the highlight under the
        // letters and not over them.
        caret->GetTransform()->SetAsFirstSibling();
        caret->SetLayer(gameObject()->GetLayer());
        m_CaretRect = caret->AddComponent<RectTransform>();
        m_CaretRenderer = caret->AddComponent<CanvasRenderer>();
        // A plain white texture leaves the vertex colours unchanged, so caret and highlight show
        // exactly the colours put in the mesh.
        m_CaretRenderer->SetMaterial(Graphic::get_sharedDefaultMaterial(), Texture2D::get_whiteTexture());
        // A layout group on the shared parent would otherwise give the caret a slot of its own and
        // push the text aside.
        caret->AddComponent<LayoutElement>()->set_ignoreLayout(true);
        SyncCaretRect();
    }

    // Creates the caret object and the mesh on first need and then refills the same mesh. It is
    // reached from the rebuild stage and directly from BlinkStep, so it must cope with either
    // object not being there yet.
    void InputField::RebuildCaretMesh()
    {
        if (!get_hidesKeyboardInput())
            return;
        if (!Object::OpImplicit(m_CaretRenderer) && Object::OpImplicit(m_TextComponent))
            CreateCaretObject();
        if (!Object::OpImplicit(m_CaretRenderer))
            return;
        if (m_CaretMesh == nullptr)
            m_CaretMesh = Mesh::New();
        FillCaretMesh(m_CaretMesh);
        m_CaretRenderer->SetMesh(m_CaretMesh);
    }

    // Copies the text's whole rect to the caret, so vertices computed in the text's local space
    // land in the right place. Nothing is written when all values already match.
    void InputField::SyncCaretRect()
    {
        if (!Object::OpImplicit(m_TextComponent) || !Object::OpImplicit(m_CaretRect))
            return;
        RectTransform* text = m_TextComponent->get_rectTransform();
        RectTransform* caret = m_CaretRect;
        const bool differs = CaretVector3Differs(caret->GetLocalPosition(), text->GetLocalPosition())
            || Quaternion::Dot(caret->GetLocalRotation(), text->GetLocalRotation()) <= kCaretRotationDot
            || CaretVector3Differs(caret->GetLocalScale(), text->GetLocalScale()) || CaretVector2Differs(caret->GetAnchorMin(), text->GetAnchorMin())
            || CaretVector2Differs(caret->GetAnchorMax(), text->GetAnchorMax())
            || CaretVector2Differs(caret->GetAnchoredPosition(), text->GetAnchoredPosition())
            || CaretVector2Differs(caret->GetSizeDelta(), text->GetSizeDelta()) || CaretVector2Differs(caret->GetPivot(), text->GetPivot());
        if (!differs)
            return;
        caret->SetLocalPosition(text->GetLocalPosition());
        caret->SetLocalRotation(text->GetLocalRotation());
        caret->SetLocalScale(text->GetLocalScale());
        caret->SetAnchorMin(text->GetAnchorMin());
        caret->SetAnchorMax(text->GetAnchorMax());
        caret->SetAnchoredPosition(text->GetAnchoredPosition());
        caret->SetSizeDelta(text->GetSizeDelta());
        caret->SetPivot(text->GetPivot());
    }

    // Writes the caret or the selection into the mesh, never both. The builder is released on each
    // path after it is created, and so must it be on any new return added here.
    void InputField::FillCaretMesh(Mesh* mesh)
    {
        if (mesh == nullptr)
            return;
        VertexHelper* builder = VertexHelper::New();
        if (!m_Focused || !Object::OpImplicit(m_TextComponent))
        {
            // Writing an empty builder wipes the geometry of the last fill. Returning without it
            // would leave the old caret on screen after focus is lost.
            builder->WriteToMesh(mesh);
            builder->Release();
            return;
        }
        const Rect rect = m_TextComponent->get_rectTransform()->GetRect();
        const Vector2 extents = rect.get_size();
        const Vector2 pivot = Text::GetTextAnchorPivot(m_TextComponent->get_alignment());
        // The alignment's pivot picks a point in the rect: with x from -50 to 50 and a pivot of
        // 0.5, the reference is 0. Snapping that point shows how far the text is shifted to meet
        // the pixel grid.
        const Vector2 reference = Vector2::Make(rect.get_xMin() + (rect.get_xMax() - rect.get_xMin()) * pivot.x,
            rect.get_yMin() + (rect.get_yMax() - rect.get_yMin()) * pivot.y);
        const Vector2 snapped = m_TextComponent->SnapPointToPixels(reference);
        Vector2 offset = Vector2::Make(snapped.x - reference.x + extents.x * pivot.x, snapped.y - reference.y + extents.y * pivot.y);
        // Only the fraction of a pixel the snap moved the text by is left.
        offset.x -= std::floor(0.5f + offset.x);
        // Taking away the nearest whole number leaves a value from -0.5 up to 0.5. An offset of
        // 50.25 becomes 0.25, and 50.7 becomes -0.3.
        offset.y -= std::floor(0.5f + offset.y);
        if (!HasSelection())
            BuildCaretQuad(builder, offset);
        else
            BuildSelectionQuads(builder, offset);
        builder->WriteToMesh(mesh);
        builder->Release();
    }

    // Prepares the four corners once. Colour and texture coordinates are set here, and
    // BuildCaretQuad rewrites only the positions on later fills.
    void InputField::CreateCaretVertices()
    {
        m_CaretVertices = Tarmic::Array<UIVertex>::New(4);
        const Color32 color = Color32::FromColor(m_TextComponent->get_color());
        for (int32_t i = 0; i < 4; ++i)
        {
            UIVertex vertex = UIVertex::get_simpleVert();
            vertex.color = color;
            vertex.uv0 = Vector2::Make(0.0f, 0.0f);
            m_CaretVertices->Data()[i] = vertex;
        }
    }

    // Adds a bar one unit wide at the caret. In the hidden half of a blink it adds nothing, and
    // the caller then writes an empty mesh.
    void InputField::BuildCaretQuad(VertexHelper* builder, Vector2 offset)
    {
        if (!m_CaretVisible)
            return;
        if (m_CaretVertices == nullptr)
            CreateCaretVertices();
        TextGenerator* generator = ShownGenerator(m_TextComponent);
        if (generator == nullptr)
            return;
        const float unitsPerPixel = 1.0f / m_TextComponent->get_pixelsPerUnit();
        float height = static_cast<float>(m_TextComponent->get_fontSize());
        if (m_TextComponent->get_bestFit())
            height = static_cast<float>(generator->get_fontSizeUsedForBestFit()) * unitsPerPixel;
        // The shown generator knows only the window's characters, so the position is made
        // relative: anchor 9 with a window starting at 4 reads record 5. Anchor and focus are
        // equal here, because a selection takes the other path.
        const int32_t index = std::max(0, EffectiveAnchor() - m_DrawStart);
        const Rect rect = m_TextComponent->get_rectTransform()->GetRect();
        float x = 0.0f;
        // An index equal to the visible count is allowed, for a caret behind the last character,
        // but only if the generator holds a record there. Otherwise x stays 0.
        if ((index == 0 || VisibleCharacters(generator) >= index) && index < generator->get_characters()->get_Count())
            x = CharacterAt(generator, index).cursorPos.x;
        // Keeps the bar from running past the right edge of the text's rect.
        x = std::min(x * unitsPerPixel, rect.get_xMax());
        const float y = rect.get_yMax() - SumLineHeights(LineOfCharacter(index, generator), generator) * unitsPerPixel;
        UIVertex* quad = m_CaretVertices->Data();
        // The corners go round from bottom left to bottom right, top right and top left, the same
        // order the selection quads use.
        quad[0].position = Shifted(x, y - height, offset);
        quad[1].position = Shifted(x + 1.0f, y - height, offset);
        quad[2].position = Shifted(x + 1.0f, y, offset);
        quad[3].position = Shifted(x, y, offset);
        builder->AddQuad(m_CaretVertices);
        Input::set_compositionCursorPos(Vector2::Make(x, static_cast<float>(Screen::get_height()) - y));
    }

    // Draws one rectangle per selected line. With lines starting at 0, 10 and 20 and a selection
    // from 5 to 23, it emits 5 to 9, 10 to 19 and 20 to 22.
    void InputField::BuildSelectionQuads(VertexHelper* builder, Vector2 offset)
    {
        TextGenerator* generator = ShownGenerator(m_TextComponent);
        if (generator == nullptr)
            return;
        // Positions before the window are clamped to its first character. Those past its end are
        // cut off by the visible count in the loop.
        int32_t start = std::max(0, EffectiveAnchor() - m_DrawStart);
        int32_t end = std::max(0, EffectiveFocus() - m_DrawStart);
        if (start > end)
            std::swap(start, end);
        // The focus lies after the last selected character, so one is taken off to make the end
        // inclusive for the loop.
        end -= 1;
        int32_t line = LineOfCharacter(start, generator);
        const float unitsPerPixel = 1.0f / m_TextComponent->get_pixelsPerUnit();
        float height = static_cast<float>(m_TextComponent->get_fontSize());
        if (m_TextComponent->get_bestFit())
            height = static_cast<float>(generator->get_fontSizeUsedForBestFit()) * unitsPerPixel;
        // The line height measured for the whole value replaces the font size, so the highlights
        // of neighbouring lines meet. It is in the generator's pixels and is scaled when the
        // bottom edge is computed.
        if (m_LabelGenerator != nullptr && LineCount(m_LabelGenerator) > 0)
            height = static_cast<float>(LineAt(m_LabelGenerator, 0).height);
        if (m_TextComponent->get_bestFit() && m_LabelGenerator != nullptr)
            height = static_cast<float>(m_LabelGenerator->get_fontSizeUsedForBestFit());
        const Rect rect = m_TextComponent->get_rectTransform()->GetRect();
        int32_t nextLineStart = LineEnd(generator, line);
        UIVertex vertex = UIVertex::get_simpleVert();
        vertex.uv0 = Vector2::Make(0.0f, 0.0f);
        vertex.color = Color32::FromColor(m_SelectionColor);
        const int32_t visible = VisibleCharacters(generator);
        for (int32_t current = start; current <= end && current < visible; ++current)
        {
            // A quad is closed only at the last character of a line or of the selection; all
            // others just extend the current run.
            if (current + 1 != nextLineStart && current != end)
                continue;
            const float top = rect.get_yMax() - SumLineHeights(line, generator) * unitsPerPixel;
            const float left = CharacterAt(generator, start).cursorPos.x * unitsPerPixel;
            const UICharInfo last = CharacterAt(generator, current);
            float right = (last.cursorPos.x + last.charWidth) * unitsPerPixel;
            const float bottom = top - height * unitsPerPixel;
            // A right edge outside the rect on either side is replaced by the rect's own edge, so
            // the highlight does not stick out.
            if (right > rect.get_xMax() || right < rect.get_xMin())
                right = rect.get_xMax();
            const int32_t first = builder->VertexCount();
            vertex.position = Shifted(left, bottom, offset);
            builder->AddVertex(vertex);
            vertex.position = Shifted(right, bottom, offset);
            builder->AddVertex(vertex);
            vertex.position = Shifted(right, top, offset);
            builder->AddVertex(vertex);
            vertex.position = Shifted(left, top, offset);
            builder->AddVertex(vertex);
            // Two triangles share the diagonal from bottom left to top right. Indexes start from
            // the builder's current vertex count, so the quads of earlier lines stay intact.
            builder->AddTriangle(first, first + 1, first + 2);
            builder->AddTriangle(first + 2, first + 3, first);
            // The next run starts at the first character of the following line. After the last
            // line, LineEnd still gives a valid number, and the loop then ends by its own
            // condition.
            start = current + 1;
            ++line;
            nextLineStart = LineEnd(generator, line);
        }
    }

    // ---- blinking ----------------------------------------------------------------------------

    void InputField::ShowCaret()
    {
        if (!m_Focused)
            return;
        m_CaretVisible = true;
        m_BlinkStartTime = Time::get_unscaledTime();
        StartCaretBlink();
    }

    void InputField::StartCaretBlink()
    {
        if (!m_Focused)
            return;
        // A rate of zero or less means a steady caret: no routine is needed, and the period in
        // BlinkStep would divide by zero.
        if (m_CaretBlinkRate <= 0.0f)
        {
            m_CaretVisible = true;
            return;
        }
        // The stored handle keeps a second routine from starting. BlinkStep clears it when it
        // ends, which lets a later focus start a new one.
        if (m_BlinkRoutine == nullptr && IsComponentActive(this))
            m_BlinkRoutine = StartCoroutine(static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(InputFieldBlinkRoutine::New(this))));
    }

    // Works out visibility from the time passed, not by toggling, so uneven frames cannot make the
    // blinking drift. Returning false ends the routine.
    bool InputField::BlinkStep()
    {
        if (!m_Focused || m_CaretBlinkRate <= 0.0f)
        {
            m_BlinkRoutine = nullptr;
            return false;
        }
        // The rate is in blinks per second. At 2 the period is 0.5 and the caret shows for the
        // first 0.25; after 1.3 seconds the remainder is 0.3, so it is hidden.
        const float period = 1.0f / m_CaretBlinkRate;
        const bool visible = std::fmod(Time::get_unscaledTime() - m_BlinkStartTime, period) < period * 0.5f;
        // The mesh is refilled only when the state flips, not on each frame the routine runs.
        if (visible != m_CaretVisible)
        {
            m_CaretVisible = visible;
            RebuildCaretMesh();
        }
        return true;
    }

    // ---- pointer mapping and dragging --------------------------------------------------------

    Vector2 InputField::ScreenToTextLocal(Vector2 screenPoint)
    {
        if (!Object::OpImplicit(m_TextComponent))
            return screenPoint;
        Canvas* canvas = m_TextComponent->get_canvas();
        if (!Object::OpImplicit(canvas))
            return screenPoint;
        Transform* text = m_TextComponent->transform();
        if (canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        {
            // On an overlay canvas world positions are screen pixels, so the point needs only the
            // text's inverse transform.
            const Vector3 local = text->InverseTransformPoint(Vector3::Make(screenPoint.x, screenPoint.y, 0.0f));
            return Vector2::Make(local.x, local.y);
        }
        Camera* camera = canvas->get_worldCamera();
        if (!Object::OpImplicit(camera))
            return Vector2::Make(0.0f, 0.0f);
        // Through a camera a screen point is a whole line in space. It is cut with the plane the
        // text lies in, which gives the right spot even when the canvas is tilted.
        const Ray ray = camera->ScreenPointToRay(Vector3::Make(screenPoint.x, screenPoint.y, 0.0f));
        const Plane plane = Plane::Make(text->GetForward(), text->GetPosition());
        float distance = 0.0f;
        plane.Raycast(ray, distance);
        const Vector3 local = text->InverseTransformPoint(ray.GetPoint(distance));
        return Vector2::Make(local.x, local.y);
    }

    int32_t InputField::LineAtLocalPoint(Vector2 point, TextGenerator* generator)
    {
        if (!get_multiLine())
            return 0;
        float top = m_TextComponent->get_rectTransform()->GetRect().get_yMax();
        if (point.y > top)
            return -1;
        const float unitsPerPixel = 1.0f / m_TextComponent->get_pixelsPerUnit();
        const int32_t lines = LineCount(generator);
        for (int32_t i = 0; i < lines; ++i)
        {
            const float h = static_cast<float>(LineAt(generator, i).height) * unitsPerPixel;
            if (point.y <= top && point.y > top - h)
                return i;
            top -= h;
        }
        return lines;
    }

    // The result counts from the start of the shown window, so callers must add m_DrawStart to get
    // a position in the value. Points above the text give 0, and points below give the visible
    // count.
    int32_t InputField::CharacterAtLocalPoint(Vector2 point)
    {
        TextGenerator* generator = ShownGenerator(m_TextComponent);
        if (LineCount(generator) == 0)
            return 0;
        const int32_t line = LineAtLocalPoint(point, generator);
        if (line < 0)
            return 0;
        const int32_t visible = VisibleCharacters(generator);
        if (line >= LineCount(generator))
            return visible;
        const float unitsPerPixel = 1.0f / m_TextComponent->get_pixelsPerUnit();
        const int32_t end = LineEnd(generator, line);
        for (int32_t i = LineStart(generator, line); i < end && i < visible; ++i)
        {
            const UICharInfo info = CharacterAt(generator, i);
            const float cx = info.cursorPos.x * unitsPerPixel;
            const float w = info.charWidth * unitsPerPixel;
            // Picks the nearer side of a character. For one at 20 with a width of 10, x 24 is 4
            // from the left and 6 from the right, so its index is returned; at 26 the loop moves
            // on to the next.
            if (point.x - cx < cx + w - point.x)
                return i;
        }
        return end;
    }

    // The shared gate for the three drag handlers. While m_Keyboard is set, pointer drags do not
    // touch the selection.
    bool InputField::CanDrag(PointerEvent* data)
    {
        return data != nullptr && IsComponentActive(this) && CallCanInteract(this) && data->get_button() == PointerButton::Left
            && Object::OpImplicit(m_TextComponent) && m_Keyboard == nullptr;
    }

    void InputField::OnDragStart(PointerEvent* data)
    {
        if (CanDrag(data))
            m_DragActive = true;
    }

    void InputField::OnDragEnd(PointerEvent* data)
    {
        if (CanDrag(data))
            m_DragActive = false;
    }

    // Only the focus follows the pointer. The anchor stays where it was, and that is what makes
    // the drag select text.
    void InputField::OnDrag(PointerEvent* data)
    {
        if (!CanDrag(data))
            return;
        RectTransform* textRect = m_TextComponent->get_rectTransform();
        Vector2 local = Vector2::Make(0.0f, 0.0f);
        RectTransformUtility::ScreenPointToLocalPointInRectangle(textRect, data->get_position(), data->get_pressCamera(), local);
        // The hit test counts from the window's start, so with a window starting at 4 a hit on 3
        // becomes position 7.
        m_FocusPosition = ClampPosition(CharacterAtLocalPoint(local) + m_DrawStart);
        MarkCaretDirty();
        m_DragOutside = !RectTransformUtility::RectangleContainsScreenPoint(textRect, data->get_position(), data->get_pressCamera());
        // Outside the rect, the routine keeps scrolling even if the pointer rests and no more drag
        // events come. It holds on to this event and reads the position from it at each step, and
        // the handle check allows one routine at a time.
        if (m_DragOutside && m_DragRoutine == nullptr)
            m_DragRoutine = StartCoroutine(static_cast<System::Collections::IEnumerator*>(static_cast<TarmicObject*>(InputFieldDragRoutine::New(this, data))));
        data->Use();
    }

    bool InputField::DragScrollStep(PointerEvent* data)
    {
        // Letting go, coming back into the rect or losing the text ends the scrolling. Clearing
        // the handle lets OnDrag start it again.
        if (!m_DragActive || !m_DragOutside || !Object::OpImplicit(m_TextComponent))
        {
            m_DragRoutine = nullptr;
            return false;
        }
        RectTransform* textRect = m_TextComponent->get_rectTransform();
        Vector2 local = Vector2::Make(0.0f, 0.0f);
        RectTransformUtility::ScreenPointToLocalPointInRectangle(textRect, data->get_position(), data->get_pressCamera(), local);
        const Rect rect = textRect->GetRect();
        // The selection grows by one line or one character per step, along the axis on which the
        // field scrolls. A pointer above or below a single-line field moves nothing, but the
        // routine stays alive for when it moves sideways.
        if (get_multiLine())
        {
            if (local.y > rect.get_yMax())
                MoveUp(true, true);
            else if (local.y < rect.get_yMin())
                MoveDown(true, true);
        }
        else if (local.x < rect.get_xMin())
            MoveLeft(true, false);
        else if (local.x > rect.get_xMax())
            MoveRight(true, false);
        // The move changes only the stored positions; the label must be refreshed for the window
        // to follow them.
        RefreshLabel();
        return true;
    }

    // Resets the display state so that a later start begins afresh. With the handles cleared, new
    // routines can be started, and with the mesh gone RebuildCaretMesh makes another.
    void InputField::StopDisplayRoutines()
    {
        m_BlinkRoutine = nullptr;
        m_DragRoutine = nullptr;
        m_DragActive = false;
        // A rebuild still waiting in the queue would otherwise run later and create the caret mesh
        // again.
        CanvasRebuildRegistry::UnqueueElement(FieldAsElement(this));
        // The renderer lets go of the mesh before it is destroyed, so it is not left drawing one
        // that no longer exists.
        if (Object::OpImplicit(m_CaretRenderer))
            m_CaretRenderer->Clear();
        if (m_CaretMesh != nullptr)
            Object::DestroyImmediate(m_CaretMesh);
        m_CaretMesh = nullptr;
    }

    // The label generator is created by this class and is released here; the base class cleans up
    // last.
    void InputField::OnDestroy()
    {
        if (m_LabelGenerator != nullptr)
        {
            m_LabelGenerator->Dispose();
            m_LabelGenerator = nullptr;
        }
        Selectable::OnDestroy();
    }
}
