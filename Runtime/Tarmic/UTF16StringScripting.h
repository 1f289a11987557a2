// Filling a UTF16String from UTF-8 text and from script strings.
#pragma once

struct ScriptingObject;
struct UTF16String;

// Converts UTF-8 text into an owned buffer, replacing what the string held; illegal UTF-8 is logged and
// leaves length 0 (the buffer still owned). Null or empty text gives the empty string.
void AssignUTF8(UTF16String& text, const char* utf8);

// Points at a script string's own characters without copying (owns false); null or empty gives the
// empty string. The script string must outlive the borrow.
void BorrowScriptString(UTF16String& text, ScriptingObject* scriptString);
