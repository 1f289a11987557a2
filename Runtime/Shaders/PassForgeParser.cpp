/*
 * Turns shader source text into a ParserShader tree by recursive descent, one token of lookahead
 * at a time. ParseShaderText prepares the name registries, runs one Parser over the text and hands
 * the finished tree to the caller, or nothing if the syntax was bad. Render state lives on a stack
 * of ParserPassState blocks: opening a category, subshader or pass copies the enclosing block,
 * commands edit the copy, and closing it drops the copy, so settings flow inwards and never out to
 * siblings. Program blocks bypass that stack and collect in a slot array that the pass being
 * parsed takes over. Parse methods return false, or null, once a failure is recorded, and callers
 * unwind at once; a mere message in the list does not stop the parse.
 */
#include "Runtime/Shaders/PassForgeParser.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PassForgeParserRecords.h"
#include "Runtime/Shaders/PassForgeScanner.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderMessageList.h"
#include "Runtime/Shaders/ShaderPropertyNameRegistry.h"
#include "Runtime/Shaders/ShaderTags.h"

namespace PassForge
{
    namespace
    {
        // One name for the whole process. It is set as soon as the shader's name has been read and
        // is not cleared when the parse ends, so it keeps naming the last shader parsed until
        // something replaces it.
        std::string s_CurrentShaderName;

        // The parser's stack limit: every nested category holds four entries of it, the shader
        // around them eight, so deep nesting fails with a message instead of exhausting the stack.
        const int32_t kMaxStackEntries = 10000;
        // With these numbers 2498 nested categories still fit, since 8 + 2498 * 4 = 10000, and the
        // 2499th is refused.
        const int32_t kBaseStackEntries = 8;
        const int32_t kEntriesPerCategory = 4;

        // Interns the name and yields its index, the number a ValueOrProperty carries to refer to
        // a property. An index of -1 there marks a plain literal instead.
        int32_t PropertyID(const std::string& name) { return MakePropertyName(name.c_str()).index; }

        // Holds everything one parse needs and is meant for a single Run. The text, the message
        // list and the shader are borrowed, so they must outlive it; the program lists in the
        // slots are owned until a pass takes them.
        class Parser
        {
        public:
            // The scanner is given the parameter's address and not m_Messages, because m_Scanner
            // is declared first and is therefore initialised before that reference.
            Parser(const char* text, size_t length, int32_t renderer, ShaderMessageList& messages, ParserShader& shader)
                : m_Scanner(text, length, &messages), m_Messages(messages), m_Shader(shader), m_Renderer(renderer)
            {
                // The outermost state block, holding the defaults that everything in the shader
                // inherits. Pushes and pops balance above it, so Top() always has an element to
                // return.
                m_Stack.emplace_back();
                // A plain array of pointers starts out indeterminate, and ClearSlots would
                // otherwise hand garbage to the deleter.
                for (ParserSubProgramList*& slot : m_Slots)
                    slot = nullptr;
            }
            // Frees lists that no pass took over, such as those of a pass that failed halfway or
            // of a program block written outside a pass after the last one.
            ~Parser() { ClearSlots(); }

            // Returns kParseAccepted only when the whole text matched the grammar; otherwise the
            // code that Fail or the category limit stored.
            int32_t Run()
            {
                // Loads the first token. From here on m_Tok is the next token not yet consumed,
                // and every method leaves it that way.
                Advance();
                // Every path that returns false must have set m_Result first, or a half-built
                // shader would be reported as accepted.
                if (!ParseShader())
                    return m_Result;
                return kParseAccepted;
            }

        private:
            // ---- tokens
            void Advance() { m_Scanner.Next(m_Tok); }
            // Punctuation tokens use their character code as the kind, which is why '{' or ',' can
            // be passed here as well as the named token kinds.
            bool Is(int32_t kind) const { return m_Tok.kind == kind; }
            // Returns false so that callers can write "return Fail();" in one step.
            bool Fail()
            {
                // The first failure wins: later calls neither add a second message nor replace the
                // result, including the stack limit's own code.
                if (m_Result == kParseAccepted)
                {
                    m_Scanner.ReportError("syntax error");
                    m_Result = kParseSyntaxError;
                }
                return false;
            }
            // Consumes the token if it has the wanted kind. On a mismatch the token stays where it
            // is and the parse is marked as failed.
            bool Expect(int32_t kind)
            {
                if (m_Tok.kind != kind)
                    return Fail();
                Advance();
                return true;
            }
            // The kind is checked before anything is moved, so a mismatch leaves the output
            // untouched.
            bool TakeText(int32_t kind, std::string& out)
            {
                if (m_Tok.kind != kind)
                    return Fail();
                // Swapping avoids a copy. The token is left with the output's former text, which
                // does no harm because the next Advance loads a new token.
                out.swap(m_Tok.text);
                Advance();
                return true;
            }
            bool TakeNumber(float& out)
            {
                if (m_Tok.kind != kTokNumber)
                    return Fail();
                out = m_Tok.number;
                Advance();
                return true;
            }
            // Integers are scanned as floats, so a fraction is dropped towards zero (2.9 becomes
            // 2), and whole numbers above 16777216 may already be rounded to the nearest float.
            bool TakeInt(int32_t& out)
            {
                float f;
                if (!TakeNumber(f))
                    return false;
                out = TruncateToInt(f);
                return true;
            }
            // NaN gives 0, since it is the one value that does not equal itself; converting it
            // directly would be undefined behaviour.
            static int32_t TruncateToInt(float f)
            {
                // Saturating, so a huge count in the text cannot overflow the conversion.
                if (!(f == f))
                    return 0;
                // 2147483520 is the largest float below 2^31, the next one being 2^31 itself. It
                // would still fit, but from here upwards the result is INT32_MAX.
                if (f >= 2147483520.0f)
                    return INT32_MAX;
                // -2^31 is exactly representable as a float, so this bound loses nothing; anything
                // lower is pinned to INT32_MIN.
                if (f <= -2147483648.0f)
                    return INT32_MIN;
                return static_cast<int32_t>(f);
            }
            // The line recorded is the one the scanner has reached. As it has already read the
            // lookahead token, that can lie below the construct being reported.
            void Warn(const std::string& text) { m_Messages.Add(text, m_Scanner.GetLine(), true); }
            // Adds an error to the list without touching m_Result, so parsing goes on and can
            // still end as accepted. Use Fail for errors that must stop the parse.
            void Error(const std::string& text) { m_Messages.Add(text, m_Scanner.GetLine(), false); }

            // The reference points into a vector: do not keep it across a push, which can move all
            // the blocks, or past the pop that removes its block.
            ParserPassState& Top() { return m_Stack.back(); }

            // Deletes the collected program lists and nulls each slot, so a second call or the
            // destructor cannot delete the same list again.
            void ClearSlots()
            {
                for (ParserSubProgramList*& slot : m_Slots)
                {
                    DeleteSubProgramList(slot);
                    slot = nullptr;
                }
            }

            // ---- values
            // NUMBER or BRACKET_NAME; accepts an enumeration token of the given kind too.
            bool TakeValue(ValueOrProperty& out, int32_t enumKind = -1)
            {
                // The three accepted forms are tried in turn; the output is written only when one
                // matches.
                if (Is(kTokNumber))
                {
                    out = ValueOrProperty::Literal(m_Tok.number);
                    Advance();
                    return true;
                }
                if (Is(kTokBracketName))
                {
                    // The name is interned, not looked up among the shader's declared properties,
                    // so a reference to an undeclared property still parses.
                    out = ValueOrProperty::Property(PropertyID(m_Tok.text));
                    Advance();
                    return true;
                }
                // The default of -1 switches this form off, so a caller that names no enumeration
                // accepts just numbers and bracketed names.
                if (enumKind >= 0 && Is(enumKind))
                {
                    // The enumeration's code is stored as a float literal, so a keyword and a
                    // number end up in the same representation.
                    out = ValueOrProperty::Literal(static_cast<float>(m_Tok.value));
                    Advance();
                    return true;
                }
                return Fail();
            }
            // An enumeration token or BRACKET_NAME (no plain number).
            bool TakeEnum(ValueOrProperty& out, int32_t enumKind)
            {
                // A number is turned away here even though TakeValue would take it, so state such
                // as Cull must be written as a keyword or a bracketed property name.
                if (Is(kTokBracketName) || Is(enumKind))
                    return TakeValue(out, enumKind);
                return Fail();
            }
            // On becomes the literal 1, Off the literal 0, and a bracketed name a property
            // reference. Plain 0 or 1 in the text is a syntax error.
            bool TakeSwitch(ValueOrProperty& out)
            {
                if (Is(kTokOn) || Is(kTokOff))
                {
                    out = ValueOrProperty::Literal(Is(kTokOn) ? 1.0f : 0.0f);
                    Advance();
                    return true;
                }
                if (Is(kTokBracketName))
                    return TakeValue(out);
                return Fail();
            }
            bool TakeColor(ColorValueOrProperty& out)
            {
                // A bare bracketed name refers to one property for the whole colour. The four
                // components are set to literal zeros and only colorPropertyID carries the
                // reference.
                if (Is(kTokBracketName))
                {
                    out = ColorValueOrProperty::Literal(0, 0, 0, 0);
                    out.colorPropertyID = PropertyID(m_Tok.text);
                    Advance();
                    return true;
                }
                // Built in a local, so the target keeps its old colour if the text breaks off
                // midway. Each component may be a number or its own property, as in ([_R], 0.5,
                // 0).
                ColorValueOrProperty c;
                if (!Expect('(') || !TakeValue(c.r) || !Expect(',') || !TakeValue(c.g) || !Expect(',') || !TakeValue(c.b))
                    return false;
                // Alpha is optional: (1, 0, 0) is stored as 1, 0, 0, 1.
                c.a = ValueOrProperty::Literal(1.0f);
                if (Is(','))
                {
                    Advance();
                    if (!TakeValue(c.a))
                        return false;
                }
                if (!Expect(')'))
                    return false;
                out = c;
                return true;
            }
            // Like TakeColor, but takes plain numbers only and writes straight into the output, so
            // a failure can leave it partly filled. A missing fourth component becomes 1.
            bool TakeVector(float out[4])
            {
                if (!Expect('(') || !TakeNumber(out[0]) || !Expect(',') || !TakeNumber(out[1]) || !Expect(',') || !TakeNumber(out[2]))
                    return false;
                out[3] = 1.0f;
                if (Is(','))
                {
                    Advance();
                    if (!TakeNumber(out[3]))
                        return false;
                }
                return Expect(')');
            }

            // ---- tags: the block's own repeats take the later value; merged, present names stay.
            bool ParseTagsBlock(ShaderTagMap& into)
            {
                // Checks the keyword itself, so callers must not have advanced past it.
                if (!Expect(kTokTags) || !Expect('{'))
                    return false;
                ShaderTagMap block;
                while (Is(kTokIdentifier) || Is(kTokString))
                {
                    // Name and value must be the same kind of token: both quoted or both bare
                    // identifiers. Mixing the two is a syntax error.
                    const int32_t kind = m_Tok.kind;
                    std::string name, value;
                    if (!TakeText(kind, name) || !Expect('=') || !TakeText(kind, value))
                        return false;
                    // The assignment lets a repeated name overwrite the earlier value inside this
                    // block.
                    block[GetShaderTagID(name.c_str())] = GetShaderTagID(value.c_str());
                }
                if (!Expect('}'))
                    return false;
                // Insertion skips names already present. As a nested block starts with a copy of
                // the outer tags, an outer value beats an inner one: if a category sets a tag to A
                // and a pass inside sets it to B, the pass keeps A.
                for (const auto& tag : block)
                    into.insert(tag);
                return true;
            }

            // ---- shader
            bool ParseShader()
            {
                if (!Expect(kTokShader))
                    return false;
                if (!TakeText(kTokString, m_Shader.name))
                    return false;
                // Set before the body is parsed, so anything that asks for the current shader's
                // name meanwhile gets this one.
                s_CurrentShaderName = m_Shader.name;
                if (!Expect('{'))
                    return false;
                // The properties block is optional but has a fixed place: after the first body
                // item it is no longer recognised and is a syntax error.
                if (Is(kTokProperties) && !ParseProperties())
                    return false;
                if (!ParseItems())
                    return false;
                if (!Expect('}'))
                    return false;
                // Text after the closing brace is refused, so a file holds exactly one shader.
                if (!Is(kTokEnd))
                    return Fail();
                return true;
            }

            bool ParseProperties()
            {
                Advance();
                if (!Expect('{'))
                    return false;
                // Collected apart and swapped in once the block is closed, so the shader never
                // holds a partial property list.
                std::vector<ParserProperty> list;
                while (Is(kTokBracketName) || Is(kTokIdentifier))
                {
                    list.emplace_back();
                    // The reference to the last element stays valid because nothing is added to
                    // the list while that property is being parsed.
                    if (!ParseProperty(list.back()))
                        return false;
                }
                if (!Expect('}'))
                    return false;
                m_Shader.properties.swap(list);
                return true;
            }

            bool ParseProperty(ParserProperty& prop)
            {
                std::vector<std::string> attributes;
                // Any number of bracketed attributes may come before the name. They are kept aside
                // and handed to the property after its name and description are read.
                while (Is(kTokBracketName))
                {
                    attributes.push_back(m_Tok.text);
                    Advance();
                }
                if (!TakeText(kTokIdentifier, prop.name) || !Expect('(') || !TakeText(kTokString, prop.description) || !Expect(','))
                    return false;
                for (const std::string& attribute : attributes)
                    prop.AddAttribute(attribute);
                // Remembered because the type stands before the '=' and the default value after
                // it; by then m_Tok has moved on, and the second switch still needs to know the
                // type.
                const int32_t typeToken = m_Tok.kind;
                float rangeMin = 0, rangeMax = 0;
                int32_t dimension = 5;
                switch (typeToken)
                {
                    case kTokColor:
                    case kTokVector:
                    case kTokFloat:
                        Advance();
                        break;
                    case kTokRange:
                        Advance();
                        // This closes the range's own parentheses; the ')' expected after the
                        // switch closes the property's.
                        if (!Expect('(') || !TakeNumber(rangeMin) || !Expect(',') || !TakeNumber(rangeMax) || !Expect(')'))
                            return false;
                        break;
                    case kTokTextureDimension:
                        dimension = m_Tok.value;
                        Advance();
                        break;
                    default:
                        return Fail();
                }
                if (!Expect(')') || !Expect('='))
                    return false;
                switch (typeToken)
                {
                    case kTokColor:
                    case kTokVector:
                        prop.type = typeToken == kTokColor ? kParserPropColor : kParserPropVector;
                        return TakeVector(prop.defaultValue);
                    case kTokFloat:
                        // A float whose default is written in parentheses becomes a vector
                        // property instead, so ("Text", Float) = (1, 2, 3) is stored as the vector
                        // 1, 2, 3, 1.
                        if (Is('('))
                        {
                            prop.type = kParserPropVector;
                            return TakeVector(prop.defaultValue);
                        }
                        prop.type = kParserPropFloat;
                        return TakeNumber(prop.defaultValue[0]);
                    case kTokRange:
                        prop.type = kParserPropRange;
                        if (!TakeNumber(prop.defaultValue[0]))
                            return false;
                        // A range packs three numbers into the default value: the default, then
                        // the minimum, then the maximum. Range(0, 2) = 1 gives 1, 0, 2. The
                        // default is stored as written, without being compared with the limits.
                        prop.defaultValue[1] = rangeMin;
                        prop.defaultValue[2] = rangeMax;
                        return true;
                    default:
                        break;
                }
                // Only texture types reach this point, as the other types have all returned from
                // the switch.
                prop.type = kParserPropTexture;
                if (!TakeText(kTokString, prop.defaultTexture))
                    return false;
                prop.textureDimension = dimension;
                // The braces after a texture's default name are optional. What stands inside is
                // checked for syntax but changes nothing in the property.
                if (!Is('{'))
                    return true;
                Advance();
                for (;;)
                {
                    if (Is(kTokTextureDimension) || Is(kTokLightmapMode))
                        Advance(); // the property's own dimension stands; lightmap modes are ignored
                    else if (Is(kTokTexGen))
                    {
                        Advance();
                        if (!Expect(kTokTexGenMode))
                            return false;
                        Warn("Fixed function TexGen used; it doesn't do anything now");
                    }
                    else if (Is(kTokMatrix))
                    {
                        Advance();
                        std::string name;
                        if (!TakeText(kTokBracketName, name))
                            return false;
                        WarnTextureMatrix(name);
                    }
                    else
                        break;
                }
                return Expect('}');
            }

            void WarnTextureMatrix(const std::string& name)
            {
                Warn("Fixed function texture matrix '" + name + "' used; they don't do anything now");
            }

            // Items of the shader body and of categories; categories are followed without
            // recursion so that their depth is bounded by the stack limit alone.
            bool ParseItems()
            {
                // Counts the open categories. Between items the stack holds depth + 1 blocks, as
                // subshaders and passes pop what they push.
                int32_t depth = 0;
                for (;;)
                {
                    // Anything without a case here is a syntax error. State commands have none, so
                    // they are valid only directly after a category's opening brace, where
                    // ParseCommands reads them.
                    switch (m_Tok.kind)
                    {
                        case kTokCategory:
                            Advance();
                            if (!Expect('{'))
                                return false;
                            // Checked before the push, so the block that would exceed the limit is
                            // never created.
                            if (kBaseStackEntries + (depth + 1) * kEntriesPerCategory > kMaxStackEntries)
                            {
                                m_Scanner.ReportError("memory exhausted");
                                // Set directly and not through Fail, so callers can tell this case
                                // from a syntax error.
                                m_Result = kParseStackExhausted;
                                return false;
                            }
                            ++depth;
                            // The category starts as a copy of the enclosing state, and its
                            // commands then alter only that copy.
                            m_Stack.push_back(Top());
                            if (!ParseCommands())
                                return false;
                            break;
                        case kTokSubShader:
                            if (!ParseSubShader())
                                return false;
                            break;
                        case kTokFallback:
                            Advance();
                            if (Is(kTokOff))
                            {
                                Advance();
                                m_Shader.fallbackOff = true;
                                break;
                            }
                            if (!TakeText(kTokString, m_Shader.fallbackName))
                                return false;
                            // An optional number may follow the fallback's name. It must be valid
                            // but its value is dropped.
                            if (Is(','))
                            {
                                Advance();
                                float ignored;
                                if (!TakeNumber(ignored))
                                    return false;
                            }
                            break;
                        case kTokDependency:
                        {
                            Advance();
                            std::string name, shaderName;
                            if (!TakeText(kTokString, name) || !Expect('=') || !TakeText(kTokString, shaderName))
                                return false;
                            m_Shader.dependencies.emplace_back(name, shaderName);
                            break;
                        }
                        case kTokCustomEditor:
                            Advance();
                            if (!TakeText(kTokString, m_Shader.customEditor))
                                return false;
                            break;
                        case '}':
                            // At depth 0 this brace belongs to the shader, so it is left
                            // unconsumed for ParseShader. Deeper down it closes the innermost
                            // category.
                            if (depth == 0)
                                return true;
                            Advance();
                            m_Stack.pop_back();
                            --depth;
                            break;
                        default:
                            return Fail();
                    }
                }
            }

            // A subshader is a run of state commands and passes that must hold at least one pass
            // and must end with one. Commands after the last pass fail, because another pass is
            // then expected.
            bool ParseSubShader()
            {
                Advance();
                if (!Expect('{'))
                    return false;
                m_Stack.push_back(Top());
                std::unique_ptr<ParserSubShader> subShader(new ParserSubShader());
                for (;;)
                {
                    // Commands between passes edit the subshader's block, so they reach the passes
                    // that follow but not those already built.
                    if (!ParseCommands())
                        return false;
                    // Stays null if the chosen form fails, which the single check after the
                    // branches picks up.
                    ParserBasePass* pass = nullptr;
                    if (Is(kTokPass))
                        pass = ParsePass();
                    else if (Is(kTokGrabPass))
                        pass = ParseGrabPass();
                    else if (Is(kTokUsePass))
                    {
                        Advance();
                        std::string name;
                        if (TakeText(kTokString, name))
                            pass = new ParserUsePass(name);
                    }
                    else
                        return Fail();
                    if (!pass)
                        return false;
                    subShader->passes.push_back(pass);
                    if (Is('}'))
                        break;
                }
                Advance();
                // Tags and level of detail are read after the last pass, so they include what was
                // set between passes. They must be read before the pop that discards the block.
                subShader->tags = Top().tags;
                subShader->lod = Top().lod;
                m_Stack.pop_back();
                m_Shader.subShaders.push_back(subShader.release());
                return true;
            }

            // Returns a new pass that the caller must own, or null after a failure. The grammar
            // puts all state commands and programs first and the SetTexture stages last.
            ParserBasePass* ParsePass()
            {
                Advance();
                if (!Expect('{'))
                    return nullptr;
                m_Stack.push_back(Top());
                // Drops programs left by blocks written outside any pass. Unlike render state,
                // programs are not inherited, so each pass starts with empty slots.
                ClearSlots();
                std::vector<ParserTextureStage> stages;
                if (!ParseCommands())
                    return nullptr;
                while (Is(kTokSetTexture))
                {
                    stages.emplace_back();
                    if (!ParseStage(stages.back()))
                        return nullptr;
                }
                if (!Expect('}'))
                    return nullptr;
                // Takes its state from the block as the pass's commands left it: everything
                // inherited plus its own changes.
                ParserPass* pass = new ParserPass(Top());
                for (int32_t slot = 0; slot < ParserPass::kProgramSlots; ++slot)
                {
                    // Ownership moves to the pass. Nulling the slot keeps the next ClearSlots from
                    // deleting a list that the pass now holds.
                    pass->programs[slot] = m_Slots[slot];
                    m_Slots[slot] = nullptr;
                }
                pass->stages.swap(stages);
                m_Stack.pop_back();
                return pass;
            }

            // Does not use the state stack: a grab pass accepts only tags, a name and a texture
            // name, in any order, and inherits nothing from the subshader. An empty pair of braces
            // is valid.
            ParserBasePass* ParseGrabPass()
            {
                Advance();
                if (!Expect('{'))
                    return nullptr;
                std::unique_ptr<ParserGrabPass> pass(new ParserGrabPass());
                for (;;)
                {
                    if (Is(kTokTags))
                    {
                        if (!ParseTagsBlock(pass->tags))
                            return nullptr;
                    }
                    else if (Is(kTokName))
                    {
                        Advance();
                        std::string name;
                        if (!TakeText(kTokString, name))
                            return nullptr;
                        // Stored in upper case, as the Name command does for ordinary passes.
                        pass->name = MakeUpperCase(name.c_str());
                    }
                    else if (Is(kTokString))
                    {
                        pass->textureName.swap(m_Tok.text);
                        Advance();
                    }
                    else
                        break;
                }
                if (!Expect('}'))
                    return nullptr;
                return pass.release();
            }

            // ---- texture stages
            bool TakeCombineOperand(uint32_t& out)
            {
                // A leading "one -" is encoded by adding 8 to the source's code, so a source of
                // code 2 becomes 10.
                uint32_t add = 0;
                if (Is(kTokOne))
                {
                    Advance();
                    if (!Expect('-'))
                        return false;
                    add = 8;
                }
                if (!Is(kTokCombineSource))
                    return Fail();
                out = static_cast<uint32_t>(m_Tok.value) + add;
                Advance();
                return true;
            }

            // Packs one combiner into 32 bits: scale in the top byte, then first operand,
            // operation and second operand. Forms reported as removed are still consumed and
            // encoded as a related supported form, so old shaders parse with just a warning.
            bool ParseCombiner(uint32_t& code)
            {
                uint32_t a = 0, b = 0, c = 0, op = 0, second = 0;
                if (!TakeCombineOperand(a))
                    return false;
                if (Is('*'))
                {
                    Advance();
                    if (!TakeCombineOperand(b))
                        return false;
                    if (Is('+'))
                    {
                        Advance();
                        bool negated = false;
                        if (Is('-'))
                        {
                            Advance();
                            negated = true;
                        }
                        if (!TakeCombineOperand(c))
                            return false;
                        if (negated)
                            Warn("Support for SetTexture combiner *+- has been removed");
                        // The middle factor of a * b + c travels in the operation byte, which
                        // leaves the last byte for c.
                        op = 0xA0 + b;
                        second = c;
                    }
                    else if (Is('-'))
                    {
                        Advance();
                        if (!TakeCombineOperand(c))
                            return false;
                        // Encoded exactly like a * b + c; after the warning the minus sign is
                        // lost.
                        Warn("Support for SetTexture combiner *- has been removed");
                        op = 0xA0 + b;
                        second = c;
                    }
                    else
                    {
                        // A plain product: no third operand followed.
                        op = 1;
                        second = b;
                    }
                }
                else if (Is('+'))
                {
                    Advance();
                    bool negated = false;
                    if (Is('-'))
                    {
                        Advance();
                        negated = true;
                    }
                    if (!TakeCombineOperand(b))
                        return false;
                    if (negated)
                        Warn("Support for SetTexture combiner +- has been removed");
                    // The form with "+-" is stored as the same plain sum.
                    op = 2;
                    second = b;
                }
                else if (Is('-'))
                {
                    Advance();
                    if (!TakeCombineOperand(b))
                        return false;
                    op = 4;
                    second = b;
                }
                else if (Is(kTokLerp))
                {
                    Advance();
                    uint32_t s = 0;
                    if (!Expect('(') || !TakeCombineOperand(s) || !Expect(')') || !TakeCombineOperand(b))
                        return false;
                    // For "a lerp(s) b" the weight s goes into the operation byte and b into the
                    // last one.
                    op = 0x80 + s;
                    second = b;
                }
                else if (Is(kTokDot3) || Is(kTokDot3rgba))
                {
                    const bool rgba = Is(kTokDot3rgba);
                    Advance();
                    if (!TakeCombineOperand(b))
                        return false;
                    Warn(rgba ? "Support for SetTexture combiner dot3rgba has been removed" : "Support for SetTexture combiner dot3 has been removed");
                    // Both dot products share the operation code of a sum.
                    op = 2;
                    second = b;
                }
                // A trailing double or quad multiplies the result by 2 or 4. In the two-part form,
                // colour and alpha each take their own.
                uint32_t scale = 1;
                if (Is(kTokDouble) || Is(kTokQuad))
                {
                    scale = Is(kTokDouble) ? 2 : 4;
                    Advance();
                }
                // With source codes a = 1, b = 2 and c = 3, a * b + c has operation 0xA2 and packs
                // to 0x0101A203. A lone operand leaves the two low bytes zero, giving 0x01010000.
                code = (scale << 24) | ((a & 0xFF) << 16) | ((op & 0xFF) << 8) | (second & 0xFF);
                return true;
            }

            bool ParseStage(ParserTextureStage& stage)
            {
                Advance();
                std::string name;
                if (!TakeText(kTokBracketName, name))
                    return false;
                stage.texturePropertyID = PropertyID(name);
                // The braces are optional; without them the stage keeps its default settings and
                // only names its texture.
                if (!Is('{'))
                    return true;
                Advance();
                for (;;)
                {
                    if (Is(kTokConstantColor))
                    {
                        Advance();
                        if (!TakeColor(stage.constantColor))
                            return false;
                        stage.hasConstantColor = true;
                    }
                    else if (Is(kTokCombine))
                    {
                        Advance();
                        uint32_t color = 0;
                        if (!ParseCombiner(color))
                            return false;
                        // With no second combiner the alpha channel reuses the colour combiner
                        // unchanged.
                        uint32_t alpha = color;
                        if (Is(','))
                        {
                            Advance();
                            if (!ParseCombiner(alpha))
                                return false;
                            // Sets the bit of value 4 in both operand bytes of a separately
                            // written alpha combiner. For example, 0x01010000 becomes 0x01050004.
                            alpha |= (4u << 16) | 4u;
                        }
                        stage.colorCombiner = color;
                        stage.alphaCombiner = alpha;
                    }
                    else if (Is(kTokMatrix))
                    {
                        Advance();
                        std::string matrix;
                        if (!TakeText(kTokBracketName, matrix))
                            return false;
                        // This one matrix name still has an effect; any other is accepted with a
                        // warning and then ignored.
                        if (matrix == "orvix_LightmapMatrix")
                            stage.usesLightmapMatrix = true;
                        else
                            WarnTextureMatrix(matrix);
                    }
                    else
                        break;
                }
                return Expect('}');
            }

            // ---- state commands
            bool ParseCommands()
            {
                // Consumes commands until a token that starts none, then returns true without
                // consuming it. The caller decides whether that token is legal, so an empty run of
                // commands is fine.
                for (;;)
                {
                    bool ok = true;
                    // Holding this reference through one command is sound because no command
                    // pushes or pops a state block.
                    ParserPassState& s = Top();
                    switch (m_Tok.kind)
                    {
                        case kTokLOD: Advance(); ok = TakeInt(s.lod); break;
                        case kTokName:
                        {
                            Advance();
                            std::string name;
                            ok = TakeText(kTokString, name);
                            if (ok)
                                s.name = MakeUpperCase(name.c_str());
                            break;
                        }
                        case kTokTags: ok = ParseTagsBlock(s.tags); break;
                        case kTokBindChannels: ok = ParseBindChannels(); break;
                        case kTokMaterial: ok = ParseMaterialBlock(); break;
                        case kTokFog: ok = ParseFogBlock(); break;
                        case kTokStencil: ok = ParseStencilBlock(); break;
                        case kTokColor: Advance(); ok = TakeColor(s.color); break;
                        case kTokLighting:
                        case kTokSeparateSpecular:
                        {
                            // Noted before advancing, since the keyword's token is gone by the
                            // time On or Off is checked.
                            const bool lighting = Is(kTokLighting);
                            Advance();
                            if (!Is(kTokOn) && !Is(kTokOff))
                                return Fail();
                            (lighting ? s.lighting : s.separateSpecular) = Is(kTokOn);
                            Advance();
                            break;
                        }
                        case kTokColorMaterial:
                            Advance();
                            if (!Is(kTokColorMaterialMode))
                                return Fail();
                            s.colorMaterial = m_Tok.value;
                            Advance();
                            break;
                        case kTokAlphaToMask: Advance(); ok = TakeSwitch(s.alphaToMask); break;
                        case kTokZWrite: Advance(); ok = TakeSwitch(s.zWrite); break;
                        case kTokZTest:
                            Advance();
                            if (Is(kTokOn) || Is(kTokOff))
                            {
                                // On and Off are shorthand for fixed comparison codes, stored as
                                // the same kind of literal that a comparison keyword gives.
                                s.zTest = ValueOrProperty::Literal(Is(kTokOn) ? 4.0f : 0.0f);
                                Advance();
                            }
                            else
                                ok = TakeEnum(s.zTest, kTokCompareFunc);
                            break;
                        case kTokAlphaTest:
                            Advance();
                            if (Is(kTokOff))
                            {
                                Advance();
                                // Only the function is reset; the reference value inherited from
                                // outside stays in the block.
                                s.alphaTestFunc = 0;
                            }
                            else if (Is(kTokOn))
                            {
                                Advance();
                                ok = TakeValue(s.alphaTestRef);
                                // Uses the same code as ZTest On, and is set only once the
                                // reference value has been read.
                                if (ok)
                                    s.alphaTestFunc = 4;
                            }
                            else
                            {
                                ValueOrProperty func;
                                ok = TakeEnum(func, kTokCompareFunc) && TakeValue(s.alphaTestRef);
                                // The alpha test function is a plain integer and cannot hold a
                                // property reference, so a bracketed name here is stored as 0, the
                                // value Off gives.
                                if (ok)
                                    s.alphaTestFunc = func.propertyID == -1 ? TruncateToInt(func.value) : 0;
                            }
                            break;
                        case kTokColorMask:
                            Advance();
                            if (Is(kTokOff))
                            {
                                Advance();
                                s.colorMask = ValueOrProperty::Literal(0.0f);
                            }
                            else
                                ok = TakeEnum(s.colorMask, kTokColorMaskValue);
                            break;
                        case kTokCull:
                            Advance();
                            if (Is(kTokOff))
                            {
                                Advance();
                                s.cull = ValueOrProperty::Literal(0.0f);
                            }
                            else
                                ok = TakeEnum(s.cull, kTokCullMode);
                            break;
                        case kTokBlend: ok = ParseBlend(); break;
                        case kTokBlendOp:
                        {
                            Advance();
                            ValueOrProperty o1, o2;
                            ok = TakeEnum(o1, kTokBlendOpValue);
                            // One operation serves both colour and alpha unless a second follows
                            // after a comma.
                            o2 = o1;
                            if (ok && Is(','))
                            {
                                Advance();
                                ok = TakeEnum(o2, kTokBlendOpValue);
                            }
                            if (ok)
                            {
                                // Written only once everything has been read, so the pair always
                                // changes together.
                                s.blendOp = o1;
                                s.blendOpAlpha = o2;
                            }
                            break;
                        }
                        case kTokOffset:
                            Advance();
                            ok = TakeValue(s.offsetFactor) && Expect(',') && TakeValue(s.offsetUnits);
                            break;
                        case kTokGpuProgramID: Advance(); ok = TakeInt(s.gpuProgramID); break;
                        case kTokProgram: ok = ParseProgramBlock(); break;
                        default:
                            return true;
                    }
                    if (!ok)
                        return false;
                }
            }

            bool ParseBlend()
            {
                Advance();
                ParserPassState& s = Top();
                if (Is(kTokOff))
                {
                    Advance();
                    // Off is not a separate flag: it is recorded as source factor 1 and
                    // destination factor 0, for colour and alpha alike.
                    s.blendSrc = s.blendSrcAlpha = ValueOrProperty::Literal(1.0f);
                    s.blendDst = s.blendDstAlpha = ValueOrProperty::Literal(0.0f);
                    return true;
                }
                ValueOrProperty f1, f2;
                if (!TakeEnum(f1, kTokBlendFactor) || !TakeEnum(f2, kTokBlendFactor))
                    return false;
                // The alpha factors default to the colour factors. "Blend A B" stores A, B, A, B,
                // while "Blend A B, C D" stores C and D for alpha.
                ValueOrProperty f3 = f1, f4 = f2;
                if (Is(','))
                {
                    Advance();
                    if (!TakeEnum(f3, kTokBlendFactor) || !TakeEnum(f4, kTokBlendFactor))
                        return false;
                }
                s.blendSrc = f1;
                s.blendDst = f2;
                s.blendSrcAlpha = f3;
                s.blendDstAlpha = f4;
                return true;
            }

            bool ParseBindChannels()
            {
                Advance();
                if (!Expect('{'))
                    return false;
                int32_t count = 0;
                while (Is(kTokBind))
                {
                    Advance();
                    std::string channel;
                    if (!TakeText(kTokString, channel) || !Expect(','))
                        return false;
                    if (!Is(kTokVertexComponent))
                        return Fail();
                    // Adds to the bindings inherited from the enclosing block, and passes the
                    // message list along so that problems can be reported there.
                    AddChannelBinding(Top().channelBindings, GetShaderChannelFromName(channel.c_str()), m_Tok.value, true, &m_Messages);
                    Advance();
                    ++count;
                }
                // An empty block is a syntax error, unlike a Material, Fog or Stencil block, which
                // may be empty.
                if (count == 0)
                    return Fail();
                return Expect('}');
            }

            // Material, fog and stencil blocks work on the top block directly: the scratch copy
            // they are specified with copies back exactly the fields they can name.
            bool ParseMaterialBlock()
            {
                Advance();
                if (!Expect('{'))
                    return false;
                ParserPassState& s = Top();
                for (;;)
                {
                    // The four colour entries share the code after the switch; shininess takes a
                    // single value and goes straight on to the next token.
                    ColorValueOrProperty* target = nullptr;
                    switch (m_Tok.kind)
                    {
                        case kTokAmbient: target = &s.matAmbient; break;
                        case kTokDiffuse: target = &s.matDiffuse; break;
                        case kTokSpecular: target = &s.matSpecular; break;
                        case kTokEmission: target = &s.matEmission; break;
                        case kTokShininess:
                            Advance();
                            if (!TakeValue(s.shininess))
                                return false;
                            continue;
                        default:
                            // Anything unknown ends the block, so a misspelt entry is reported as
                            // a syntax error in place of the closing brace.
                            return Expect('}');
                    }
                    Advance();
                    if (!TakeColor(*target))
                        return false;
                }
            }

            bool ParseFogBlock()
            {
                Advance();
                if (!Expect('{'))
                    return false;
                // Entries may come in any order, may be left out and may repeat, the last one
                // winning. Those left out keep their inherited values.
                ParserPassState& s = Top();
                for (;;)
                {
                    bool ok = true;
                    switch (m_Tok.kind)
                    {
                        case kTokColor: Advance(); ok = TakeColor(s.fogColor); break;
                        case kTokMode:
                            Advance();
                            if (!Is(kTokFogMode))
                                return Fail();
                            s.fogMode = m_Tok.value;
                            Advance();
                            break;
                        case kTokDensity: Advance(); ok = TakeValue(s.fogDensity); break;
                        // The scanner has one token for this word wherever it appears; after a
                        // property's description the same token opens a slider's limits.
                        case kTokRange:
                            Advance();
                            ok = TakeValue(s.fogStart) && Expect(',') && TakeValue(s.fogEnd);
                            break;
                        default:
                            return Expect('}');
                    }
                    if (!ok)
                        return false;
                }
            }

            bool ParseStencilBlock()
            {
                Advance();
                if (!Expect('{'))
                    return false;
                ParserPassState& s = Top();
                for (;;)
                {
                    bool ok = true;
                    // The unsuffixed, front and back entries write to three separate records.
                    // Nothing is copied between them here, so setting Comp leaves the front and
                    // back comparisons as they were.
                    const int32_t kind = m_Tok.kind;
                    switch (kind)
                    {
                        case kTokRef: Advance(); ok = TakeValue(s.stencilRef); break;
                        case kTokReadMask: Advance(); ok = TakeValue(s.stencilReadMask); break;
                        case kTokWriteMask: Advance(); ok = TakeValue(s.stencilWriteMask); break;
                        case kTokComp: Advance(); ok = TakeEnum(s.stencilOps.comp, kTokCompareFunc); break;
                        case kTokCompFront: Advance(); ok = TakeEnum(s.stencilOpsFront.comp, kTokCompareFunc); break;
                        case kTokCompBack: Advance(); ok = TakeEnum(s.stencilOpsBack.comp, kTokCompareFunc); break;
                        case kTokStencilPass: Advance(); ok = TakeEnum(s.stencilOps.pass, kTokStencilOp); break;
                        case kTokStencilFail: Advance(); ok = TakeEnum(s.stencilOps.fail, kTokStencilOp); break;
                        case kTokStencilZFail: Advance(); ok = TakeEnum(s.stencilOps.zFail, kTokStencilOp); break;
                        case kTokStencilPassFront: Advance(); ok = TakeEnum(s.stencilOpsFront.pass, kTokStencilOp); break;
                        case kTokStencilFailFront: Advance(); ok = TakeEnum(s.stencilOpsFront.fail, kTokStencilOp); break;
                        case kTokStencilZFailFront: Advance(); ok = TakeEnum(s.stencilOpsFront.zFail, kTokStencilOp); break;
                        case kTokStencilPassBack: Advance(); ok = TakeEnum(s.stencilOpsBack.pass, kTokStencilOp); break;
                        case kTokStencilFailBack: Advance(); ok = TakeEnum(s.stencilOpsBack.fail, kTokStencilOp); break;
                        case kTokStencilZFailBack: Advance(); ok = TakeEnum(s.stencilOpsBack.zFail, kTokStencilOp); break;
                        default:
                            return Expect('}');
                    }
                    if (!ok)
                        return false;
                }
            }

            // ---- programs
            bool ParseProgramBlock()
            {
                Advance();
                std::string type;
                if (!TakeText(kTokString, type) || !Expect('{'))
                    return false;
                // The custom deleter frees the list, with the subprograms gathered so far, on each
                // way out that does not release it: a syntax error or an unknown program type.
                std::unique_ptr<ParserSubProgramList, void (*)(ParserSubProgramList*)> list(new ParserSubProgramList(), &DeleteSubProgramList);
                while (Is(kTokSubProgram))
                {
                    if (!ParseSubProgram(*list))
                        return false;
                }
                if (!Expect('}'))
                    return false;
                // Types vp, fp, gp, hp and dp fill slots 1 to 5, so kProgramSlots must be at least
                // 6. No type maps to slot 0.
                int32_t slot = -1;
                if (type == "vp") slot = 1;
                else if (type == "fp") slot = 2;
                else if (type == "gp") slot = 3;
                else if (type == "hp") slot = 4;
                else if (type == "dp") slot = 5;
                // An unknown type is reported but the parse goes on: the block has been fully
                // read, its list is dropped and the pass does without it.
                if (slot < 0)
                {
                    Error("Shader program had errors");
                    return true;
                }
                // A second program of the same type replaces the first, again with an error
                // message but no failed parse.
                if (m_Slots[slot])
                {
                    Error("Shader program of type '" + type + "' already exists");
                    DeleteSubProgramList(m_Slots[slot]);
                }
                m_Slots[slot] = list.release();
                return true;
            }

            // Parses one compiled variant and appends it to the list if it suits the current
            // renderer. The entries inside may come in any order and may repeat.
            bool ParseSubProgram(ParserSubProgramList& list)
            {
                Advance();
                bool retained = true;
                if (Is(kTokString))
                {
                    // Without a platform string the variant is kept for every renderer. A rejected
                    // one is still parsed to its end, so a syntax error inside it fails the shader
                    // all the same.
                    retained = IsSubProgramForRenderer(m_Tok.text.c_str(), m_Renderer);
                    Advance();
                }
                if (!Expect('{'))
                    return false;
                std::unique_ptr<ParserSubProgram> sub(new ParserSubProgram());
                // Null until the first constant buffer is declared; numeric parameters then go to
                // the subprogram itself. After that they go to the latest buffer, with no way back
                // to the subprogram's own lists.
                ParserConstantBuffer* buffer = nullptr;
                for (;;)
                {
                    const int32_t kind = m_Tok.kind;
                    if (kind == kTokString)
                    {
                        // A later string replaces the earlier program text.
                        sub->programText.swap(m_Tok.text);
                        Advance();
                        continue;
                    }
                    if (kind == kTokBind)
                    {
                        Advance();
                        std::string channel;
                        if (!TakeText(kTokString, channel))
                            return false;
                        if (!Is(kTokVertexComponent))
                            return Fail();
                        AddChannelBinding(sub->channelBindings, GetShaderChannelFromName(channel.c_str()), m_Tok.value, false, nullptr);
                        Advance();
                        continue;
                    }
                    // Numeric parameters are described by data, so one piece of code can read them
                    // all. vectorType stays at -1 when the token is something else, and the two
                    // count flags say whether a component count may or must follow the name.
                    int32_t vectorType = -1, fixedComponents = 0;
                    bool optionalCount = false, requiredCount = false, matrix = false;
                    switch (kind)
                    {
                        case kTokFloat: vectorType = 0; fixedComponents = 1; break;
                        case kTokVector: vectorType = 0; fixedComponents = 4; optionalCount = true; break;
                        case kTokScalarInt: vectorType = 1; fixedComponents = 1; break;
                        case kTokScalarBool: vectorType = 2; fixedComponents = 1; break;
                        case kTokScalarHalf: vectorType = 3; fixedComponents = 1; break;
                        case kTokScalarShort: vectorType = 4; fixedComponents = 1; break;
                        case kTokVectorInt: vectorType = 1; requiredCount = true; break;
                        case kTokVectorBool: vectorType = 2; requiredCount = true; break;
                        case kTokVectorHalf: vectorType = 3; requiredCount = true; break;
                        case kTokVectorShort: vectorType = 4; requiredCount = true; break;
                        case kTokMatrix: vectorType = 0; fixedComponents = 4; optionalCount = true; matrix = true; break;
                        case kTokMatrixHalf: vectorType = 3; fixedComponents = 4; optionalCount = true; matrix = true; break;
                        default: break;
                    }
                    if (vectorType >= 0)
                    {
                        Advance();
                        // "Vector 16 [_Tint] 3" gives index 16 and count 3. Without the trailing 3
                        // the count stays at 4, whereas an integer vector without a count is a
                        // syntax error.
                        int32_t index = 0, count = fixedComponents;
                        std::string name;
                        if (!TakeInt(index) || !TakeText(kTokBracketName, name))
                            return false;
                        if (requiredCount || (optionalCount && Is(kTokNumber)))
                        {
                            if (!TakeInt(count))
                                return false;
                        }
                        if (matrix)
                        {
                            ParserMatrixParam param { name, vectorType, index, count };
                            (buffer ? buffer->matrixParams : sub->matrixParams).push_back(param);
                        }
                        else
                        {
                            ParserVectorParam param { name, vectorType, index, count };
                            (buffer ? buffer->vectorParams : sub->vectorParams).push_back(param);
                        }
                        continue;
                    }
                    switch (kind)
                    {
                        case kTokSetTexture:
                        {
                            Advance();
                            ParserTextureParam param;
                            // Two forms exist. With a leading number the index is explicit and a
                            // sampler number may follow the dimension; without one the position in
                            // the list decides both.
                            if (Is(kTokNumber))
                            {
                                if (!TakeInt(param.index) || !TakeText(kTokBracketName, param.name))
                                    return false;
                                if (!Is(kTokTextureDimension))
                                    return Fail();
                                param.dimension = m_Tok.value;
                                Advance();
                                // The sampler shares the texture's index unless a number of its
                                // own follows.
                                param.sampler = param.index;
                                if (Is(kTokNumber) && !TakeInt(param.sampler))
                                    return false;
                            }
                            else
                            {
                                if (!TakeText(kTokBracketName, param.name))
                                    return false;
                                if (!Is(kTokTextureDimension))
                                    return Fail();
                                param.dimension = m_Tok.value;
                                Advance();
                                // Read before the push, so the first texture gets 0 and the third
                                // gets 2. Textures added through the numbered form count as well.
                                param.index = param.sampler = static_cast<int32_t>(sub->textureParams.size());
                            }
                            sub->textureParams.push_back(param);
                            continue;
                        }
                        case kTokKeywords:
                            Advance();
                            if (!Expect('{'))
                                return false;
                            // Starts from an empty set, so a repeated keywords block replaces the
                            // earlier one and does not add to it.
                            sub->keywords = ShaderKeywordSet();
                            while (Is(kTokString))
                            {
                                sub->keywords.Enable(GetShaderKeywordIndex(m_Tok.text.c_str()));
                                Advance();
                            }
                            if (!Expect('}'))
                                return false;
                            continue;
                        case kTokConstBuffer:
                        {
                            Advance();
                            ParserConstantBuffer cb;
                            if (!TakeText(kTokString, cb.name) || !TakeInt(cb.size))
                                return false;
                            sub->constantBuffers.push_back(cb);
                            // Taken again after each push, because growing the vector can move the
                            // buffers and leave the previous pointer dangling. Nothing else adds
                            // to this vector.
                            buffer = &sub->constantBuffers.back();
                            continue;
                        }
                        case kTokBindCB:
                        {
                            Advance();
                            std::string name;
                            int32_t bindPoint = 0;
                            if (!TakeText(kTokString, name) || !TakeInt(bindPoint))
                                return false;
                            // Records only the name and the bind point; the name is not matched
                            // against the buffers declared in this subprogram.
                            sub->constantBufferBindings.emplace_back(name, bindPoint);
                            continue;
                        }
                        case kTokSetBuffer:
                        {
                            Advance();
                            ParserBufferParam param;
                            if (!TakeInt(param.index) || !TakeText(kTokBracketName, param.name))
                                return false;
                            sub->bufferParams.push_back(param);
                            continue;
                        }
                        default:
                            break;
                    }
                    // The break in the switch above leaves only the switch, so this one is needed
                    // to end the loop. It is reached for any token that starts no entry, normally
                    // the closing brace.
                    break;
                }
                if (!Expect('}'))
                    return false;
                // If the variant is not wanted, the unique_ptr deletes it on return.
                if (retained)
                    list.push_back(sub.release());
                return true;
            }

            Scanner m_Scanner;
            // The lookahead token. Advance overwrites it, so its kind, text or value must be used
            // or saved first.
            Token m_Tok;
            ShaderMessageList& m_Messages;
            ParserShader& m_Shader;
            int32_t m_Renderer;
            // Goes from accepted to a failure code at most once and never back.
            int32_t m_Result = kParseAccepted;
            // The innermost state block is last; the first one stays for the parser's whole life.
            std::vector<ParserPassState> m_Stack;
            // Program lists of the pass being parsed, indexed by program type. A non-null entry is
            // owned by the parser.
            ParserSubProgramList* m_Slots[ParserPass::kProgramSlots];
        };
    }

    // Decides by substring search, so "d3d11" is also found in a text such as "d3d11_9x". The
    // platform text must not be null.
    bool IsSubProgramForRenderer(const char* platformText, int32_t rendererType)
    {
        const char* name = nullptr;
        switch (rendererType)
        {
            case 0: name = "opengl"; break;
            case 1: name = "d3d9"; break;
            case 2: name = "d3d11"; break;
            case 3: name = "ps3"; break;
            case 6: name = "xbox360"; break;
            case 12: name = "psp2"; break;
            case 13: name = "ps4"; break;
            case 14: name = "xboxone"; break;
            case 8:
            case 11:
            case 17:
            {
                const GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
                // Any one supported target named in the text is enough. The second bound keeps the
                // loop inside the array even if the count is larger, and null entries are skipped.
                for (int32_t i = 0; i < gles.shaderTargetCount && i < kGLESMaxShaderTargets; ++i)
                    if (gles.shaderTargets[i] && strstr(platformText, gles.shaderTargets[i]))
                        return true;
                return false;
            }
            // Renderers with no name listed here accept every variant.
            default:
                return true;
        }
        return strstr(platformText, name) != nullptr;
    }

    // Returns a reference to the shared string itself, so its contents change with the next parse
    // or SetCurrentShaderName. Copy it to keep the name.
    const std::string& GetCurrentShaderName()
    {
        return s_CurrentShaderName;
    }

    // Lets other code set the name outside a parse; the next ParseShaderText clears it.
    void SetCurrentShaderName(const std::string& name)
    {
        s_CurrentShaderName = name;
    }

    // Returns a shader the caller must delete, or null if the parse failed. A non-null result can
    // still come with errors in the message list, for instance after an unknown program type. The
    // text is passed on with its length and needs at least that many readable bytes.
    ParserShader* ParseShaderText(const char* text, size_t length, int32_t rendererType, ShaderMessageList& messages, int32_t* result)
    {
        // Skips a UTF-8 byte order mark. The casts matter where char is signed: the byte 0xEF
        // would then read as -17 and never match. The length check comes first so that a shorter
        // text is not read past its end.
        if (length >= 3 && static_cast<unsigned char>(text[0]) == 0xEF && static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        {
            text += 3;
            length -= 3;
        }
        // The registries the actions intern into; a name interned before the property-name
        // registry exists would stay -1 and read as a literal.
        if (!GetShaderPropertyNameRegistry().nameMap)
            InitializePropertyNames();
        InitShaderTags();
        InitShaderKeywords();

        // A parse that fails before reaching the name then leaves an empty one, not that of the
        // shader parsed before.
        s_CurrentShaderName.clear();
        std::unique_ptr<ParserShader> shader(new ParserShader());
        int32_t parseResult;
        {
            // The inner scope destroys the parser, and with it any program lists still in its
            // slots, before the shader it refers to is returned or deleted.
            Parser parser(text, length, rendererType, messages, *shader);
            parseResult = parser.Run();
        }
        // The output is optional and is written on failure too, which is how a caller tells a
        // syntax error from too many nested categories.
        if (result)
            *result = parseResult;
        // The partly filled shader is deleted here by its unique_ptr.
        if (parseResult != kParseAccepted)
            return nullptr;
        return shader.release();
    }
}
