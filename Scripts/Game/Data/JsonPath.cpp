// Path reads over parsed JSON trees.
#include "Scripts/Game/Data/JsonPath.h"

#include <cmath>
#include <string>

#include "Platform/Tarmic/ClassLibrary/NumberFormat.h"
#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Scripts/Engine/Random.h"

namespace Game
{
    using System::Collections::ArrayList;
    using System::Collections::Hashtable;

    namespace
    {
        // Walks the path; true when it resolves, with the node it reaches.
        bool Walk(TarmicObject* root, TarmicString* path, TarmicObject*& node)
        {
            // The path is cut at its dots, and each piece moves the node one step down:
            // "levels.2.name" goes from a table to a list, to its third item, to that item's
            // member. The buffer holds the pieces not yet matched.
            node = root;
            const std::u16string text = path == nullptr ? std::u16string() : std::u16string(reinterpret_cast<const char16_t*>(path->Chars()), path->Length());
            std::u16string buffer;
            size_t start = 0;
            for (;;)
            {
                const size_t stop = text.find(u'.', start);
                const std::u16string segment = text.substr(start, stop == std::u16string::npos ? std::u16string::npos : stop - start);
                // A piece left over from an earlier round gets its dot back, so a name that
                // contains dots can still match. With {"a.b":1} and the path "a.b", the buffer is
                // first "a", which is no key, and then "a.b", which is.
                if (!buffer.empty())
                    buffer.push_back(u'.');
                buffer += segment;
                if (node != nullptr && node->m_Class == Hashtable::Class())
                {
                    Hashtable* table = static_cast<Hashtable*>(node);
                    TarmicString* key = Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(buffer.data()), static_cast<int32_t>(buffer.size()));
                    // The shortest matching name wins and is never reconsidered. With
                    // {"a":{"c":1},"a.b":2}, the path "a.b" enters "a", finds no "b" there and
                    // does not resolve.
                    if (table->ContainsKey(key))
                    {
                        node = table->get_Item(key);
                        buffer.clear();
                    }
                }
                else if (node != nullptr && node->m_Class == ArrayList::Class())
                {
                    ArrayList* list = static_cast<ArrayList*>(node);
                    TarmicString* index = Tarmic::StringNewUTF16(reinterpret_cast<const uint16_t*>(buffer.data()), static_cast<int32_t>(buffer.size()));
                    const int32_t at = Tarmic::ParseInt32(index);
                    // An index outside the list raises instead of making the walk return false,
                    // and this holds for Has as well: the path "a.3" over {"a":[1]} raises.
                    if (at < 0 || at >= list->get_Count())
                        Tarmic::RaiseArgumentOutOfRange("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
                    node = list->get_Item(at);
                    buffer.clear();
                }
                if (stop == std::u16string::npos)
                    break;
                start = stop + 1;
            }
            // Leftover pieces mean that some name was never found, or that the path went on below
            // a null, a text, a number or a boolean. A null or empty path leaves nothing over and
            // so gives the root, if that is a table without a member of empty name.
            return buffer.empty();
        }

        // Raises when the path does not resolve, so a null returned from here is a JSON null that
        // was really found. The typed getters rely on that difference.
        TarmicObject* Resolve(TarmicObject* root, TarmicString* path)
        {
            TarmicObject* node = nullptr;
            if (!Walk(root, path, node))
            {
                const std::string message = "The JSON path '" + Tarmic::StringToUTF8(path) + "' names no value";
                Tarmic::RaiseArgument(message.c_str(), "path");
            }
            return node;
        }

        [[noreturn]] void RaiseConversion(TarmicObject* node, const char* type)
        {
            const std::string from = node == nullptr ? std::string("null") : Tarmic::ClassGetFullName(node->m_Class);
            const std::string message = "A JSON value of kind " + from + " cannot be read as " + type;
            Tarmic::RaiseInvalidCast(message.c_str());
        }

        double NumberAt(TarmicObject* root, TarmicString* path, const char* type)
        {
            TarmicObject* node = Resolve(root, path);
            // The JSON reader boxes every number as a double, so no other number kind is accepted;
            // a tree built by hand with boxed integers raises here. The type name only serves the
            // message.
            if (node == nullptr || node->m_Class != Tarmic::ClassOf<double>())
                RaiseConversion(node, type);
            return *static_cast<const double*>(Tarmic::ObjectUnbox(node));
        }
    }

    bool JsonPath::Has(TarmicObject* root, TarmicString* path)
    {
        TarmicObject* node = nullptr;
        return Walk(root, path, node);
    }

    int32_t JsonPath::GetInt(TarmicObject* root, TarmicString* path)
    {
        const double value = NumberAt(root, path, "System.Int32");
        // Nearest integer, halves to even, as the invariant conversion rounds.
        const double rounded = std::nearbyint(value);
        // Tested after rounding, so 2147483647.4 passes and 2147483647.5 raises. The negated form
        // also catches a value that is not a number, for which both comparisons are false. The
        // cast below needs this, since it is undefined outside the range.
        if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
            Tarmic::RaiseOverflow("Value was either too large or too small for an Int32.");
        return static_cast<int32_t>(rounded);
    }

    float JsonPath::GetFloat(TarmicObject* root, TarmicString* path)
    {
        return static_cast<float>(NumberAt(root, path, "System.Single"));
    }

    bool JsonPath::GetBoolean(TarmicObject* root, TarmicString* path)
    {
        TarmicObject* node = Resolve(root, path);
        // Null raises here and for numbers, as neither has a null form to return.
        if (node == nullptr || node->m_Class != Tarmic::ClassOf<bool>())
            RaiseConversion(node, "System.Boolean");
        return *static_cast<const bool*>(Tarmic::ObjectUnbox(node));
    }

    TarmicString* JsonPath::GetText(TarmicObject* root, TarmicString* path)
    {
        TarmicObject* node = Resolve(root, path);
        // Null passes through: {"a":null} gives a null text where a missing "a" raises. GetList
        // and GetTable do the same, so callers must be ready for null from all three.
        if (node != nullptr && node->m_Class != Tarmic::ClassOf<TarmicString>())
            RaiseConversion(node, "System.String");
        return static_cast<TarmicString*>(node);
    }

    ArrayList* JsonPath::GetList(TarmicObject* root, TarmicString* path)
    {
        TarmicObject* node = Resolve(root, path);
        if (node != nullptr && !Tarmic::ObjectIsInstanceOf(node, ArrayList::Class()))
            RaiseConversion(node, "System.Collections.ArrayList");
        return static_cast<ArrayList*>(node);
    }

    Hashtable* JsonPath::GetTable(TarmicObject* root, TarmicString* path)
    {
        TarmicObject* node = Resolve(root, path);
        if (node != nullptr && !Tarmic::ObjectIsInstanceOf(node, Hashtable::Class()))
            RaiseConversion(node, "System.Collections.Hashtable");
        return static_cast<Hashtable*>(node);
    }

    void JsonPath::Shuffle(ArrayList* list)
    {
        if (list == nullptr)
            Tarmic::RaiseArgumentNull("list");
        int32_t n = list->get_Count();
        // Works in place from the last item towards the first, settling one index a round. Four
        // items take three draws, with n at 3, 2 and 1; an empty list or a single item takes none.
        while (n > 1)
        {
            --n;
            const int32_t k = OrvixEngine::Random::Range(0, n);
            TarmicObject* swapped = list->get_Item(k);
            list->set_Item(k, list->get_Item(n));
            list->set_Item(n, swapped);
        }
    }
}

TARMIC_DEFINE_TABLE(Game::JsonPath)
