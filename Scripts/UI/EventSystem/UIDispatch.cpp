// The dispatch's pooled handler lists, the hierarchy chain and the record check.
#include "Scripts/UI/EventSystem/UIDispatch.h"

#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"

namespace OrvixEngine::UI
{
    // Supplies the parts of the dispatch that need no handler type: the shared pool of handler
    // lists, the ancestor chain, the record check and the report of a failed handler cast. The
    // sending templates borrow a list here, fill it, call the handlers and give it back. The pool
    // is made on first use and stays in a static field.
    UIDispatch::HandlerListPool* UIDispatch::HandlerPool()
    {
        if (s_HandlerListPool == nullptr)
            s_HandlerListPool = HandlerListPool::New(nullptr, HandlerListPool::Action::FromLambda([](HandlerList* list) { list->Clear(); }));
        return s_HandlerListPool;
    }

    void UIDispatch::BuildChain(GameObject* root, TransformList* chain)
    {
        // Clearing comes before the root test, so a null or destroyed root leaves an empty chain
        // and the upward send returns null.
        chain->Clear();
        if (!Object::OpImplicit(root))
            return;
        for (Transform* t = root->GetTransform(); t != nullptr; t = t->GetParent())
            chain->Add(t);
    }

    UIEvent* UIDispatch::CheckEventType(UIEvent* data, System::Type* type)
    {
        const TarmicClass* required = Tarmic::ClassFromSystemType(type);
        // A null record passes through unchecked; the message below reads the record's class, so
        // null must leave here.
        if (data == nullptr || Tarmic::ObjectIsInstanceOf(data, required))
            return data;
        const std::string message = std::string("Invalid type: ") + data->m_Class->m_Name + " passed to event expecting " + required->m_Name;
        // Does not return; Send catches the exception, logs it and goes on to the next handler.
        Tarmic::RaiseArgument(message.c_str());
    }

    void UIDispatch::LogWrongHandler(const TarmicClass* expected, TarmicObject* item, TarmicObject* castError)
    {
        const std::string message = std::string("Type ") + expected->m_Name + " expected " + item->m_Class->m_Name + " received.";
        System::Exception* wrapped = static_cast<System::Exception*>(Tarmic::ObjectNew(System::Exception::Class()));
        wrapped->_message = Tarmic::StringNewUTF8(message.c_str());
        // The cast failure stays attached as the inner exception.
        wrapped->_innerException = static_cast<System::Exception*>(castError);
        Debug::LogException(wrapped, nullptr);
    }
}

TARMIC_DEFINE_TABLE(OrvixEngine::UI::UIDispatch)
