// Registration of the exception classes with the core library.
#include "Platform/Tarmic/ClassLibrary/SystemException.h"

#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicRuntime.h"

namespace Tarmic
{
    namespace Internal
    {
        // Registers each exception class under the image passed in. A new class needs four
        // entries: its definition and its TARMIC_EXTERN_TABLE line in the header, and a
        // RegisterClass line and a TARMIC_DEFINE_TABLE line here.
        void RegisterExceptionClasses(const char* image)
        {
            // The list runs from base to derived: every class stands after its parent, beginning
            // with the root.
            RegisterClass(image, &g_ClassSlot<System::Exception>);
            RegisterClass(image, &g_ClassSlot<System::SystemException>);
            RegisterClass(image, &g_ClassSlot<System::ArgumentException>);
            RegisterClass(image, &g_ClassSlot<System::ArgumentNullException>);
            RegisterClass(image, &g_ClassSlot<System::ArgumentOutOfRangeException>);
            RegisterClass(image, &g_ClassSlot<System::ArithmeticException>);
            RegisterClass(image, &g_ClassSlot<System::DivideByZeroException>);
            RegisterClass(image, &g_ClassSlot<System::OverflowException>);
            RegisterClass(image, &g_ClassSlot<System::ArrayTypeMismatchException>);
            RegisterClass(image, &g_ClassSlot<System::ExecutionEngineException>);
            RegisterClass(image, &g_ClassSlot<System::FormatException>);
            RegisterClass(image, &g_ClassSlot<System::IndexOutOfRangeException>);
            RegisterClass(image, &g_ClassSlot<System::InvalidCastException>);
            RegisterClass(image, &g_ClassSlot<System::InvalidOperationException>);
            // Derives from InvalidOperationException, so a handler for that class receives this
            // one too.
            RegisterClass(image, &g_ClassSlot<System::ObjectDisposedException>);
            RegisterClass(image, &g_ClassSlot<System::NotImplementedException>);
            RegisterClass(image, &g_ClassSlot<System::NotSupportedException>);
            RegisterClass(image, &g_ClassSlot<System::NullReferenceException>);
            // Regex.cpp raises this class through RaiseByName with the strings "System" and
            // "OutOfMemoryException". The compiler does not check those strings, so a rename has
            // to change them as well.
            RegisterClass(image, &g_ClassSlot<System::OutOfMemoryException>);
            // Registered in the script namespace System.Security, although the C++ type lives in
            // System like the others.
            RegisterClass(image, &g_ClassSlot<System::SecurityException>);
            RegisterClass(image, &g_ClassSlot<System::TypeInitializationException>);
            RegisterClass(image, &g_ClassSlot<System::TypeLoadException>);
            RegisterClass(image, &g_ClassSlot<System::MemberAccessException>);
            RegisterClass(image, &g_ClassSlot<System::MissingMemberException>);
            RegisterClass(image, &g_ClassSlot<System::MissingMethodException>);
            // The script namespace here is System.Collections.Generic; the C++ qualifier does not
            // show it.
            RegisterClass(image, &g_ClassSlot<System::KeyNotFoundException>);
            // The one class in this list, apart from SystemException, whose direct parent is
            // Exception. A handler for SystemException therefore does not receive it. Its script
            // namespace is System.Reflection.
            RegisterClass(image, &g_ClassSlot<System::TargetParameterCountException>);
        }
    }
}

// One definition for each TARMIC_EXTERN_TABLE line in the header, in the same order. That order
// differs from the registration list, where SystemException comes before ArgumentException. The
// lines stand at global scope, so the class names are fully qualified.
TARMIC_DEFINE_TABLE(System::Exception)
TARMIC_DEFINE_TABLE(System::ArgumentException)
TARMIC_DEFINE_TABLE(System::SystemException)
TARMIC_DEFINE_TABLE(System::ArgumentNullException)
TARMIC_DEFINE_TABLE(System::ArgumentOutOfRangeException)
TARMIC_DEFINE_TABLE(System::ArithmeticException)
TARMIC_DEFINE_TABLE(System::DivideByZeroException)
TARMIC_DEFINE_TABLE(System::OverflowException)
TARMIC_DEFINE_TABLE(System::ArrayTypeMismatchException)
TARMIC_DEFINE_TABLE(System::ExecutionEngineException)
TARMIC_DEFINE_TABLE(System::FormatException)
TARMIC_DEFINE_TABLE(System::IndexOutOfRangeException)
TARMIC_DEFINE_TABLE(System::InvalidCastException)
TARMIC_DEFINE_TABLE(System::InvalidOperationException)
TARMIC_DEFINE_TABLE(System::ObjectDisposedException)
TARMIC_DEFINE_TABLE(System::NotImplementedException)
TARMIC_DEFINE_TABLE(System::NotSupportedException)
TARMIC_DEFINE_TABLE(System::NullReferenceException)
TARMIC_DEFINE_TABLE(System::OutOfMemoryException)
TARMIC_DEFINE_TABLE(System::SecurityException)
TARMIC_DEFINE_TABLE(System::TypeInitializationException)
TARMIC_DEFINE_TABLE(System::TypeLoadException)
TARMIC_DEFINE_TABLE(System::MemberAccessException)
TARMIC_DEFINE_TABLE(System::MissingMemberException)
TARMIC_DEFINE_TABLE(System::MissingMethodException)
TARMIC_DEFINE_TABLE(System::KeyNotFoundException)
TARMIC_DEFINE_TABLE(System::TargetParameterCountException)
