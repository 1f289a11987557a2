// The rect transform's reapply delegate called asynchronously through the runtime, and its refusal
// to take a native form.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Tarmic/ClassLibrary/SystemException.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/RectTransform.h"

namespace
{
    using OrvixEngine::ReapplyDrivenProperties;
    using OrvixEngine::RectTransform;

    // What the two handlers saw. It is created with new, and both lambdas hold its address, so it
    // must stay allocated until the asynchronous call has ended.
    struct Seen
    {
        RectTransform* first = nullptr;
        RectTransform* second = nullptr;
        int calls = 0;
    };

    RectTransform* NewRectTransform()
    {
        return static_cast<RectTransform*>(Tarmic::ObjectNew(RectTransform::Class()));
    }

    TEST(RectTransformDelegate, BeginAndEndInvokeRunTheWholeChainWithTheDrivenTransform)
    {
        // BeginInvoke takes the delegate's one parameter plus a callback and a state object, which
        // makes three. EndInvoke takes the pending result alone.
        EXPECT_NE(Tarmic::ClassGetMethodFromName(ReapplyDrivenProperties::Class(), "BeginInvoke", 3), nullptr);
        EXPECT_NE(Tarmic::ClassGetMethodFromName(ReapplyDrivenProperties::Class(), "EndInvoke", 1), nullptr);

        Seen* seen = new Seen();
        ReapplyDrivenProperties* chain = ReapplyDrivenProperties::Combine(
            ReapplyDrivenProperties::FromLambda([seen](RectTransform* driven) {
                seen->first = driven;
                // Appends a digit per handler, so one number shows both order and count: 0 becomes
                // 1 here and 12 after the second handler. The reverse order would give 21, and a
                // handler run twice a third digit.
                seen->calls = seen->calls * 10 + 1;
            }),
            ReapplyDrivenProperties::FromLambda([seen](RectTransform* driven) {
                seen->second = driven;
                seen->calls = seen->calls * 10 + 2;
            }));
        RectTransform* driven = NewRectTransform();
        System::AsyncResult* pending = chain->BeginInvoke(driven, nullptr, nullptr);
        // EndInvoke returns once the handlers have run, so the fields of seen may be read after it
        // and not before.
        chain->EndInvoke(pending);
        EXPECT_EQ(seen->first, driven);
        EXPECT_EQ(seen->second, driven);
        EXPECT_EQ(seen->calls, 12) << "the previous delegate of the chain runs first";
        EXPECT_TRUE(pending->get_IsCompleted());
        delete seen;
    }

    // The handler raises when given null. BeginInvoke stands outside the catching boundary because
    // the exception is kept with the pending call and comes out of EndInvoke.
    TEST(RectTransformDelegate, EndInvokeRethrowsTheHandlersException)
    {
        ReapplyDrivenProperties* failing = ReapplyDrivenProperties::FromLambda([](RectTransform* driven) {
            if (driven == nullptr)
                Tarmic::RaiseArgumentNull("driven");
        });
        System::AsyncResult* pending = failing->BeginInvoke(nullptr, nullptr, nullptr);
        TarmicObject* raised = Tarmic::CatchAtBoundary([&]() { failing->EndInvoke(pending); });
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->m_Class, System::ArgumentNullException::Class());

        // The same delegate is used again with a valid argument: the earlier failure belongs to
        // that one call and not to the delegate.
        System::AsyncResult* fine = failing->BeginInvoke(NewRectTransform(), nullptr, nullptr);
        EXPECT_EQ(Tarmic::CatchAtBoundary([&]() { failing->EndInvoke(fine); }), nullptr);
    }

    // The handler's parameter is an engine class that cannot be marshalled, so asking for a
    // function pointer raises. The message names the parameter's type, not the delegate's.
    TEST(RectTransformDelegate, HasNoNativeForm)
    {
        ReapplyDrivenProperties* handler = ReapplyDrivenProperties::FromLambda([](RectTransform*) {});
        TarmicObject* refused = Tarmic::CatchAtBoundary([&]() { handler->GetFunctionPointer(); });
        ASSERT_NE(refused, nullptr);
        EXPECT_EQ(refused->m_Class, System::NotSupportedException::Class());
        EXPECT_EQ(Tarmic::StringToUTF8(Tarmic::ExceptionGetMessage(refused)), "Cannot marshal type 'OrvixEngine.RectTransform'.");
    }
}
