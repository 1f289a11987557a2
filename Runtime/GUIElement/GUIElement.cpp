// The GUI element base and the list of enabled elements the GUI layer walks.
#include "Runtime/GUIElement/GUIElement.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/ClassRegistration.h"

namespace
{
    std::vector<GUIElement*>& ActiveElements()
    {
        static std::vector<GUIElement*>* list = new std::vector<GUIElement*>();
        return *list;
    }
}

GUIElement::GUIElement(MemLabelId label)
    : Behaviour(label)
{
}

GUIElement::~GUIElement()
{
    // An element destroyed without leaving the list must not stay in it.
    std::vector<GUIElement*>& list = ActiveElements();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int32_t GUIElement::GetClassIDVirtual() const
{
    return kClassID;
}

void GUIElement::AddToManager()
{
    std::vector<GUIElement*>& list = ActiveElements();
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
}

void GUIElement::RemoveFromManager()
{
    std::vector<GUIElement*>& list = ActiveElements();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::vector<GUIElement*>& GUIElement::GetActiveElements()
{
    return ActiveElements();
}

void RegisterGUIElementClass(ClassRegistry& registry)
{
    RegisterObjectClass<GUIElement>(registry);
}
