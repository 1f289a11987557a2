// The input manager: default axes, the per-frame cycle, key state and queries by axis name.
#include "Runtime/Input/InputManager.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Core/Hash/FNV1aHash.h"
#include "Runtime/Core/Managers/ManagerContext.h"
#include "Runtime/Core/Time/TimeManager.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Input/KeyNames.h"

namespace
{
    // Keeps the raw input state (held keys, key edges, joystick rows, mouse deltas) and the list
    // of virtual axes computed from it. Setters such as SetKeyState and SetJoystickAxis record
    // input, ProcessInput then steps the axes from it, and the queries by name read the results.
    // NewFrame drops what belongs to a single frame, while held keys and joystick rows last until
    // they are changed or reset. Default axes come from a table and can be built late, under the
    // control of m_DefaultAxesPending.
    struct DefaultAxisRow
    {
        const char* name;
        int32_t type;
        const char* positive;
        const char* negative;
        const char* altPositive;
        const char* altNegative;
        float gravity;
        float dead;
        float sensitivity;
        bool snap;
        int32_t axis;
        bool invert;
    };

    // A name may have several rows, such as keys and a joystick for "Horizontal"; the queries
    // combine them. There is no joystick number here, so joystick rows keep the constructor's 0
    // and read the merged row. A sensitivity and gravity of 1000 make a button act at once: a
    // delta of 0.016 gives a step of 16, which is clamped to 1 or stopped at 0.
    const DefaultAxisRow kDefaultAxes[] = {
        { "Horizontal", kAxisTypeKeyOrMouseButton, "right", "left", "d", "a", 3.0f, 0.001f, 3.0f, true, 0, false },
        { "Vertical", kAxisTypeKeyOrMouseButton, "up", "down", "w", "s", 3.0f, 0.001f, 3.0f, true, 0, false },
        { "Fire1", kAxisTypeKeyOrMouseButton, "left ctrl", "", "mouse 0", "", 1000.0f, 0.001f, 1000.0f, false, 0, false },
        { "Fire2", kAxisTypeKeyOrMouseButton, "left alt", "", "mouse 1", "", 1000.0f, 0.001f, 1000.0f, false, 0, false },
        { "Fire3", kAxisTypeKeyOrMouseButton, "left shift", "", "mouse 2", "", 1000.0f, 0.001f, 1000.0f, false, 0, false },
        { "Jump", kAxisTypeKeyOrMouseButton, "space", "", "", "", 1000.0f, 0.001f, 1000.0f, false, 0, false },
        { "Mouse X", kAxisTypeMouseMovement, "", "", "", "", 0.0f, 0.0f, 0.1f, false, kMouseChannelX, false },
        { "Mouse Y", kAxisTypeMouseMovement, "", "", "", "", 0.0f, 0.0f, 0.1f, false, kMouseChannelY, false },
        { "Mouse ScrollWheel", kAxisTypeMouseMovement, "", "", "", "", 0.0f, 0.0f, 0.1f, false, kMouseChannelScrollY, false },
        { "Horizontal", kAxisTypeJoystickAxis, "", "", "", "", 0.0f, 0.19f, 1.0f, false, 0, false },
        { "Vertical", kAxisTypeJoystickAxis, "", "", "", "", 0.0f, 0.19f, 1.0f, false, 1, true },
        { "Fire1", kAxisTypeKeyOrMouseButton, "joystick button 0", "", "", "", 1000.0f, 0.001f, 1000.0f, false, 0, false },
        { "Fire2", kAxisTypeKeyOrMouseButton, "joystick button 1", "", "", "", 1000.0f, 0.001f, 1000.0f, false, 0, false },
        { "Fire3", kAxisTypeKeyOrMouseButton, "joystick button 2", "", "", "", 1000.0f, 0.001f, 1000.0f, false, 0, false },
        { "Jump", kAxisTypeKeyOrMouseButton, "joystick button 3", "", "", "", 1000.0f, 0.001f, 1000.0f, false, 0, false },
        // AddSubmitCancelAxes appends these last three on their own.
        { "Submit", kAxisTypeKeyOrMouseButton, "return", "", "joystick button 0", "", 1000.0f, 0.001f, 1000.0f, false, 0, false },
        { "Submit", kAxisTypeKeyOrMouseButton, "enter", "", "space", "", 1000.0f, 0.001f, 1000.0f, false, 0, false },
        { "Cancel", kAxisTypeKeyOrMouseButton, "escape", "", "joystick button 1", "", 1000.0f, 0.001f, 1000.0f, false, 0, false },
    };
    const size_t kDefaultAxisCount = sizeof(kDefaultAxes) / sizeof(kDefaultAxes[0]);
    // Counts rows from the end of the table, so the Submit and Cancel rows have to stay last. With
    // 18 rows the split is 0 to 14 and 15 to 17.
    const size_t kSubmitCancelAxisCount = 3;

    // Appends rows first up to but not including end; axes already in the list stay.
    void AppendDefaultAxes(InputManager::AxisArray& axes, size_t first, size_t end)
    {
        // One allocation for the rows instead of one per doubling, each moving the axes' names.
        axes.reserve(axes.size() + (end - first));
        for (size_t i = first; i < end; ++i)
        {
            const DefaultAxisRow& row = kDefaultAxes[i];
            InputAxis axis;
            axis.SetName(row.name);
            axis.m_Type = row.type;
            axis.m_PositiveButton = InputManager::KeyNameToCode(row.positive);
            axis.m_NegativeButton = InputManager::KeyNameToCode(row.negative);
            axis.m_AltPositiveButton = InputManager::KeyNameToCode(row.altPositive);
            axis.m_AltNegativeButton = InputManager::KeyNameToCode(row.altNegative);
            axis.m_Gravity = row.gravity;
            axis.m_Dead = row.dead;
            axis.m_Sensitivity = row.sensitivity;
            axis.m_Snap = row.snap;
            axis.m_Axis = row.axis;
            axis.m_Invert = row.invert;
            axes.push_back(std::move(axis));
        }
    }
}

InputManager::InputManager(MemLabelId label)
    : GlobalGameManager(label)
    , m_DefaultAxesPending(true)
    , m_MouseDelta(0.0f, 0.0f)
    , m_ScrollDelta(0.0f, 0.0f)
    , m_MousePosition(0.0f, 0.0f)
    , m_CompositionCursorPos(0.0f, 0.0f)
    , m_TextFieldInput(false)
    , m_IMECompositionMode(0)
    , m_ShouldQuit(false)
    , m_SimulateMouseWithTouches(true)
{
    // All-zero bytes are 0.0f, so every joystick row starts at rest.
    std::memset(m_JoystickAxes, 0, sizeof(m_JoystickAxes));
}

InputManager::~InputManager()
{
}

int32_t InputManager::GetClassIDVirtual() const
{
    return kClassID;
}

void InputManager::InitializeClass()
{
    BuildKeyNameMap();
}

void InputManager::CleanupClass()
{
    FreeKeyNameMap();
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    ResetInput();
}

// The defaults are not built here; the flag marks them as pending for BuildPendingDefaultAxes.
void InputManager::Reset()
{
    Super::Reset();
    m_Axes.clear();
    m_CompositionString.clear();
    m_DefaultAxesPending = true;
}

void InputManager::MakeDefaultAxes()
{
    AxisArray& axes = Axes();
    AppendDefaultAxes(axes, 0, kDefaultAxisCount - kSubmitCancelAxisCount);
    AddSubmitCancelAxes(axes);
}

// Const, so that reading the axes can trigger the build; the list and the flag are therefore
// mutable. It appends to m_Axes directly and clears the flag first.
void InputManager::BuildPendingDefaultAxes() const
{
    m_DefaultAxesPending = false;
    AppendDefaultAxes(m_Axes, 0, kDefaultAxisCount - kSubmitCancelAxisCount);
    AddSubmitCancelAxes(m_Axes);
}

void InputManager::AddSubmitCancelAxes(AxisArray& axes)
{
    AppendDefaultAxes(axes, kDefaultAxisCount - kSubmitCancelAxisCount, kDefaultAxisCount);
}

// The sign is kept: 0.3 on joystick 1 and -0.8 on joystick 2 merge to -0.8. Whatever
// SetJoystickAxis put into row 0 is overwritten here.
void InputManager::MergeJoystickRows()
{
    float* merged = m_JoystickAxes[0];
    for (int32_t axis = 0; axis < kJoystickAxisCount; ++axis)
        merged[axis] = 0.0f;
    // Per axis the value of largest magnitude over all joysticks; the lowest joystick wins ties.
    for (int32_t row = 1; row < kJoystickRowCount; ++row)
        for (int32_t axis = 0; axis < kJoystickAxisCount; ++axis)
            if (std::fabs(m_JoystickAxes[row][axis]) > std::fabs(merged[axis]))
                merged[axis] = m_JoystickAxes[row][axis];
}

void InputManager::ProcessInput()
{
    // Has to come before the axis updates, because an axis with joystick number 0 reads row 0 and
    // would otherwise see the previous merge.
    MergeJoystickRows();
    // Scaled delta, so a time scale of 0 freezes key axes while mouse and joystick axes follow.
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the delta is 0: key axes stop ramping, but their raw values still
    // follow the keys.
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (InputAxis& axis : Axes())
        axis.Update(*this, deltaTime);
}

// Held keys, joystick rows and axis values survive. Key edges and deltas recorded before this call
// are lost to later queries, so they must have been read by then.
void InputManager::NewFrame()
{
    m_KeyDown.Clear();
    m_KeyUp.Clear();
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_ScrollDelta = Vector2f(0.0f, 0.0f);
}

// A key held at this point is forgotten without an up event, and its later release records none
// either, since SetKeyState reports a release only for a held key.
void InputManager::ResetInput()
{
    for (InputAxis& axis : Axes())
        axis.ResetValues();
    m_HeldKeys.Clear();
    m_KeyDown.Clear();
    m_KeyUp.Clear();
    std::memset(m_JoystickAxes, 0, sizeof(m_JoystickAxes));
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_ScrollDelta = Vector2f(0.0f, 0.0f);
}

void InputManager::SetKeyState(int32_t code, bool down)
{
    // Code 0 is what an unknown key name converts to (a thirteenth controller's buttons, say);
    // recording it would press the empty key slot of every axis.
    if (code <= kNoKeyCode || code >= kKeyCodeCount)
        return;
    // The edge sets and the held set are separate: a press and a release between two NewFrame
    // calls leave the key in both m_KeyDown and m_KeyUp, though it is no longer held.
    if (down)
    {
        // A key that is already held gets no second down event.
        if (!m_HeldKeys.Test(code))
            m_KeyDown.Assign(code, true);
        m_HeldKeys.Assign(code, true);
    }
    else if (m_HeldKeys.Test(code))
    {
        m_KeyUp.Assign(code, true);
        m_HeldKeys.Assign(code, false);
    }
}

float InputManager::GetJoystickAxis(int32_t row, int32_t axis) const
{
    // Row 0 is valid here and holds the merged values. An axis set to a row or index outside the
    // table rests at 0.
    if (row < 0 || row >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickAxes[row][axis];
}

void InputManager::SetJoystickAxis(int32_t row, int32_t axis, float value)
{
    // The controller poll passes index + 1 without a limit of its own, so this check is what drops
    // controllers beyond the last row.
    if (row < 0 || row >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_JoystickAxes[row][axis] = value;
}

// The axis of largest magnitude wins, sign included: "Horizontal" at 0.4 from keys and -0.7 from a
// stick returns -0.7. The comparison is strict, so on a tie the earlier axis stays. An unknown
// name gives 0.
float InputManager::GetAxis(const char* name) const
{
    if (name == nullptr)
        return 0.0f;
    const uint32_t hash = FNV1aHash(name);
    float result = 0.0f;
    for (const InputAxis& axis : Axes())
        if (axis.HasName(name, hash) && std::fabs(axis.GetValue()) > std::fabs(result))
            result = axis.GetValue();
    return result;
}

float InputManager::GetAxisRaw(const char* name) const
{
    if (name == nullptr)
        return 0.0f;
    const uint32_t hash = FNV1aHash(name);
    float result = 0.0f;
    for (const InputAxis& axis : Axes())
    {
        if (!axis.HasName(name, hash))
            continue;
        // Only key axes return the unsmoothed -1, 0 or 1. Mouse and joystick axes return the
        // processed value, with sensitivity and dead zone applied.
        const float value = axis.m_Type == kAxisTypeKeyOrMouseButton ? axis.GetRawValue() : axis.GetValue();
        if (std::fabs(value) > std::fabs(result))
            result = value;
    }
    return result;
}

bool InputManager::GetButtonDown(const char* name) const
{
    if (name == nullptr)
        return false;
    const uint32_t hash = FNV1aHash(name);
    for (const InputAxis& axis : Axes())
    {
        if (axis.m_Type != kAxisTypeKeyOrMouseButton || !axis.HasName(name, hash))
            continue;
        // Negative keys count as well as positive ones. The test uses the down edge and not the
        // axis value, so ramps and a time scale of 0 have no effect on it.
        if (GetKeyDown(axis.m_PositiveButton) || GetKeyDown(axis.m_NegativeButton) || GetKeyDown(axis.m_AltPositiveButton) || GetKeyDown(axis.m_AltNegativeButton))
            return true;
    }
    return false;
}

// The cast is unchecked, so the slot must hold an InputManager or null. Callers that may run
// without a manager test the result, as the controller poll does.
InputManager* GetInputManagerPtr()
{
    return static_cast<InputManager*>(GetManagerFromContext(kInputManagerSlot));
}

// For callers that know the manager is registered; the pointer is dereferenced without a test.
InputManager& GetInputManager()
{
    return *GetInputManagerPtr();
}
