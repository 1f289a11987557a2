// The input event record: its default state, copying and release of the command name.
#include "Runtime/Input/InputEvent.h"

#include <cstring>

namespace
{
    char* DuplicateText(const char* text)
    {
        if (text == nullptr)
            return nullptr;
        const size_t length = std::strlen(text);
        char* copy = new char[length + 1];
        std::memcpy(copy, text, length + 1);
        return copy;
    }
}

InputEvent::InputEvent()
    : type(kTypeIgnore)
    , mousePosition(0.0f, 0.0f)
    , delta(0.0f, 0.0f)
    , button(0)
    , modifiers(0)
    , pressure(0.0f)
    , clickCount(0)
    , character(0)
    , keyCode(0)
    , commandName(nullptr)
{
}

InputEvent::~InputEvent()
{
    delete[] commandName;
}

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type)
    , mousePosition(other.mousePosition)
    , delta(other.delta)
    , button(other.button)
    , modifiers(other.modifiers)
    , pressure(other.pressure)
    , clickCount(other.clickCount)
    , character(other.character)
    , keyCode(other.keyCode)
    , commandName(DuplicateText(other.commandName))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    // The copy is made before the old text goes, so assigning an event to itself keeps its text.
    char* name = DuplicateText(other.commandName);
    delete[] commandName;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    commandName = name;
    return *this;
}

void InputEvent::SetCommandName(const char* name)
{
    char* copy = DuplicateText(name);
    delete[] commandName;
    commandName = copy;
}
