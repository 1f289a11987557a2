// The content's data files: a SAX reader that builds the document and notes where each key stands.
#include "tools/DefaultData/Game/GameDataFile.h"

#include <algorithm>
#include <cfloat>
#include <fstream>
#include <sstream>

#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
    using Json = nlohmann::json;

    // Turns JSON text into a document whose wrong fields can be reported with their line. Parse
    // runs LineNotingReader, which builds the tree from the parser's events and files each key's
    // line in m_Lines under a pointer such as "/list/0/name". GameDataField extends the same kind
    // of pointer through Field and Element, and Fail finds the line for it with LineOf. Both sides
    // must spell pointers alike, so both escape keys here: "a/b" becomes "a~1b" and "a~b" becomes
    // "a~0b", which keeps a slash within a key from looking like another level.
    std::string EscapePointer(const std::string& key)
    {
        std::string escaped;
        for (char c : key)
        {
            if (c == '~')
                escaped += "~0";
            else if (c == '/')
                escaped += "~1";
            else
                escaped += c;
        }
        return escaped;
    }

    // Builds the document as the parser reads it. A key's line is found by looking for the key's
    // quoted text and its colon from where the last key was found: keys arrive in the order they
    // stand, and a string value cannot hold an unescaped quote.
    struct LineNotingReader : nlohmann::json_sax<Json>
    {
        // Both references belong to the caller and must outlive the reader; lines is filled in
        // place while parsing.
        const std::string& text;
        std::map<std::string, int>& lines;
        Json root;
        // The containers still open, outermost first, with their pointers at the same index in the
        // next vector. The two are pushed and popped together.
        std::vector<Json*> stack;
        std::vector<std::string> pointers;
        std::string lastKey;
        // Where the search for the next key starts, just past the last key found.
        size_t cursor = 0;
        // How far newlines have been counted; line is the 1-based line of this position.
        size_t lineStart = 0;
        int line = 1;
        std::string error;
        // The keys met a second time in their object, with their lines.
        std::vector<std::pair<std::string, int>> repeated;

        LineNotingReader(const std::string& source, std::map<std::string, int>& keyLines) : text(source), lines(keyLines) {}

        void AdvanceTo(size_t position)
        {
            for (; lineStart < position && lineStart < text.size(); ++lineStart)
                line += text[lineStart] == '\n' ? 1 : 0;
        }

        // Takes every value the parser reports and hangs it in the innermost open container, or
        // makes it the root when none is open. A container is then opened itself, so that the
        // values that follow land in it.
        bool Place(Json&& value, bool container)
        {
            std::string pointer;
            Json* placed = nullptr;
            if (stack.empty())
            {
                root = std::move(value);
                placed = &root;
            }
            else if (stack.back()->is_array())
            {
                // The size before the append is the new element's index: the first element of
                // "/list" becomes "/list/0".
                pointer = pointers.back() + "/" + std::to_string(stack.back()->size());
                stack.back()->push_back(std::move(value));
                placed = &stack.back()->back();
            }
            else
            {
                pointer = pointers.back() + "/" + EscapePointer(lastKey);
                // A repeated key overwrites the earlier value, so the last one stands in the
                // document.
                placed = &((*stack.back())[lastKey] = std::move(value));
            }
            if (container)
            {
                // These addresses stay valid because only the innermost open container grows; an
                // outer one gets no new element until the inner one is closed.
                stack.push_back(placed);
                pointers.push_back(pointer);
            }
            return true;
        }

        bool null() override { return Place(Json(), false); }
        bool boolean(bool value) override { return Place(Json(value), false); }
        bool number_integer(number_integer_t value) override { return Place(Json(value), false); }
        bool number_unsigned(number_unsigned_t value) override { return Place(Json(value), false); }
        bool number_float(number_float_t value, const string_t&) override { return Place(Json(value), false); }
        bool string(string_t& value) override { return Place(Json(value), false); }
        bool binary(binary_t& value) override { return Place(Json(value), false); }
        bool start_object(std::size_t) override { return Place(Json::object(), true); }
        bool start_array(std::size_t) override { return Place(Json::array(), true); }
        bool end_object() override
        {
            stack.pop_back();
            pointers.pop_back();
            return true;
        }
        bool end_array() override { return end_object(); }
        bool key(string_t& name) override
        {
            // The parser reports a key before its value, so the name is kept for Place to use.
            lastKey = name;
            const std::string quoted = "\"" + name + "\"";
            size_t at = text.find(quoted, cursor);
            // A key written with escapes does not match its decoded name; the cursor then stays
            // put and the key takes the line reached so far.
            if (at != std::string::npos)
            {
                cursor = at + quoted.size();
                AdvanceTo(at);
            }
            const std::string pointer = pointers.back() + "/" + EscapePointer(name);
            // Must be asked before the value arrives, since Place then creates the entry. Repeats
            // are collected, not refused, so that parsing goes on and Parse can report them all.
            if (stack.back()->contains(name))
                repeated.emplace_back(pointer, line);
            lines[pointer] = line;
            return true;
        }
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& problem) override
        {
            error = problem.what();
            // False stops the parser; Parse logs the kept message.
            return false;
        }
    };
}

bool GameDataFile::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        // Parse is not reached on this path, so the name is set here for later messages.
        m_Name = path;
        ++m_Problems;
        ErrorString((path + ": the data file cannot be read").c_str());
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(path, text.str());
}

// The problem count is not reset, so it adds up over several parses. After a syntax error the root
// is null and the text empty; after a repeated key the document is kept although the result is
// false.
bool GameDataFile::Parse(const std::string& name, const std::string& text)
{
    m_Name = name;
    m_Text.clear();
    m_Lines.clear();
    LineNotingReader reader(text, m_Lines);
    // The last two arguments make anything after the document an error and allow no comments in
    // it.
    const bool parsed = Json::sax_parse(text, &reader, nlohmann::detail::input_format_t::json, true, false);
    if (!parsed || !reader.error.empty())
    {
        // The parser's message names the line and column itself.
        ++m_Problems;
        ErrorString((m_Name + ": not JSON: " + (reader.error.empty() ? std::string("the text ends early") : reader.error)).c_str());
        m_Root = Json();
        return false;
    }
    m_Root = std::move(reader.root);
    m_Text = text;
    bool unique = true;
    for (const auto& [pointer, line] : reader.repeated)
    {
        ++m_Problems;
        unique = false;
        ErrorString((m_Name + ":" + std::to_string(line) + ": " + pointer.substr(1) + ": stands twice in its object").c_str());
    }
    return unique;
}

std::string GameDataFile::TextAsWritten() const
{
    std::string text = m_Text;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

int GameDataFile::LineOf(const std::string& pointer) const
{
    auto exact = m_Lines.find(pointer);
    if (exact != m_Lines.end())
        return exact->second;
    // An element of an array: the first key within it.
    auto within = m_Lines.lower_bound(pointer + "/");
    // The added slash keeps "/list/1" from matching the keys of "/list/10".
    if (within != m_Lines.end() && within->first.compare(0, pointer.size() + 1, pointer + "/") == 0)
    {
        // The map is sorted by pointer text, not by line, so the first match need not stand first
        // in the file and the smallest line is sought.
        int first = within->second;
        for (; within != m_Lines.end() && within->first.compare(0, pointer.size() + 1, pointer + "/") == 0; ++within)
            first = std::min(first, within->second);
        return first;
    }
    const size_t slash = pointer.rfind('/');
    return slash == std::string::npos || pointer.empty() ? 1 : LineOf(pointer.substr(0, slash));
}

// Always returns false, so a check can log and fail in one return statement. The pointer's leading
// slash is dropped in the message.
bool GameDataFile::Fail(const std::string& pointer, const std::string& problem)
{
    ++m_Problems;
    const std::string field = pointer.empty() ? std::string("the file") : pointer.substr(1);
    ErrorString((m_Name + ":" + std::to_string(LineOf(pointer)) + ": " + field + ": " + problem).c_str());
    return false;
}

// Never fails: a missing key, or a parent that is no object, gives a field without a value. It
// still carries its full pointer, so a later complaint names the right place, and lookups can be
// chained without checks between them.
GameDataField GameDataField::Field(const std::string& key) const
{
    const nlohmann::json* child = nullptr;
    if (value != nullptr && value->is_object())
    {
        auto found = value->find(key);
        child = found != value->end() ? &*found : nullptr;
    }
    return GameDataField{ file, child, pointer + "/" + EscapePointer(key) };
}

// An index past the end, or a parent that is no array, gives a field without a value in the same
// way.
GameDataField GameDataField::Element(size_t index) const
{
    const nlohmann::json* child = value != nullptr && value->is_array() && index < value->size() ? &(*value)[index] : nullptr;
    return GameDataField{ file, child, pointer + "/" + std::to_string(index) };
}

// Compared as a double, before any narrowing: 1e39 is refused because the largest float is about
// 3.4e38.
bool FitsFloat(const nlohmann::json& number)
{
    // Beyond the float's range a number has no float to be read as.
    const double value = number.get<double>();
    return value >= -static_cast<double>(FLT_MAX) && value <= static_cast<double>(FLT_MAX);
}

namespace
{
    const char* TypeName(const nlohmann::json& value)
    {
        return value.type_name();
    }

    // The shared answer of the Read overloads for a missing field: an optional one succeeds and
    // leaves out as it was, so the caller's initial value acts as the default.
    bool Absent(const GameDataField& field, bool required)
    {
        return required ? field.Fail("is missing") : true;
    }
}

// Unlike Read, an optional field that is absent gives false here, without a log, so true means
// there is an object to walk.
bool GameDataField::IsObject(bool required) const
{
    if (!Present())
        return required ? Fail("is missing") : false;
    return value->is_object() || Fail(std::string("must be an object, not ") + TypeName(*value));
}

bool GameDataField::IsArray(bool required) const
{
    if (!Present())
        return required ? Fail("is missing") : false;
    return value->is_array() || Fail(std::string("must be an array, not ") + TypeName(*value));
}

// Whole numbers are accepted too: 5 reads as 5.0f. Here and in the other overloads, out is written
// only once every check has passed.
bool GameDataField::Read(float& out, bool required) const
{
    if (!Present())
        return Absent(*this, required);
    if (!value->is_number())
        return Fail(std::string("must be a number, not ") + TypeName(*value));
    if (!FitsFloat(*value))
        return Fail("is out of range");
    out = value->get<float>();
    return true;
}

bool GameDataField::Read(int32_t& out, bool required) const
{
    if (!Present())
        return Absent(*this, required);
    // The test is on how the number is written, so 3.0 is refused as a fraction although its value
    // is whole.
    if (!value->is_number_integer())
        return Fail(std::string("must be a whole number, not ") + (value->is_number() ? "a fraction" : TypeName(*value)));
    // Held in 64 bits first, so that 2147483648 can be seen to exceed the limit before the cast
    // narrows it.
    const int64_t whole = value->get<int64_t>();
    if (whole < INT32_MIN || whole > INT32_MAX)
        return Fail("is out of range");
    out = static_cast<int32_t>(whole);
    return true;
}

bool GameDataField::Read(bool& out, bool required) const
{
    if (!Present())
        return Absent(*this, required);
    if (!value->is_boolean())
        return Fail(std::string("must be true or false, not ") + TypeName(*value));
    out = value->get<bool>();
    return true;
}

bool GameDataField::Read(std::string& out, bool required) const
{
    if (!Present())
        return Absent(*this, required);
    if (!value->is_string())
        return Fail(std::string("must be a string, not ") + TypeName(*value));
    out = value->get<std::string>();
    return true;
}

bool GameDataField::Read(Vector3f& out, bool required) const
{
    if (!Present())
        return Absent(*this, required);
    // The size is tested before the elements are indexed, and the order of the conditions must
    // stay so.
    if (!value->is_array() || value->size() != 3 || !(*value)[0].is_number() || !(*value)[1].is_number() || !(*value)[2].is_number())
        return Fail("must be three numbers [x, y, z]");
    if (!FitsFloat((*value)[0]) || !FitsFloat((*value)[1]) || !FitsFloat((*value)[2]))
        return Fail("is out of range");
    out = Vector3f((*value)[0].get<float>(), (*value)[1].get<float>(), (*value)[2].get<float>());
    return true;
}

bool GameDataField::OnlyKeys(std::initializer_list<const char*> known) const
{
    // A value of another type passes here; reporting it is left to IsObject.
    if (value == nullptr || !value->is_object())
        return true;
    bool ok = true;
    for (auto entry = value->begin(); entry != value->end(); ++entry)
    {
        const bool listed = std::any_of(known.begin(), known.end(), [&entry](const char* name) { return entry.key() == name; });
        // Field gives the unknown key its own pointer, so the log shows that key's line. Fail
        // comes before "&& ok" so that every unknown key is logged, not just the first.
        if (!listed)
            ok = Field(entry.key()).Fail("is not a field here") && ok;
    }
    return ok;
}
