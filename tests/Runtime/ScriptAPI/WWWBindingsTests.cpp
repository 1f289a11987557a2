// The script WWW over a recording connection: the header pairs and body it sends, the form body,
// disposal, the bytes while and after downloading, the parsed headers and the text encoding they
// choose, the body decoded into a texture; and the post form and codec on their own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicString.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Runtime/Tarmic/ScriptingObjects.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Scripts/Engine/OrvixException.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/WWW.h"
#include "Scripts/Engine/WWWPostForm.h"
#include "tests/Support/LogCapture.h"

namespace
{
    using ScriptWWW = OrvixEngine::WWW;
    using OrvixEngine::WWWCodec;
    using OrvixEngine::WWWPostForm;

    // The record of one request. Its address is the connection handle that the functions in
    // kRecording receive, so they find their data by casting the handle back. Respond fills
    // received, and aborts counts the cancel calls.
    struct Sent
    {
        std::string method;
        WWWHeaderMap headers;
        std::string body;
        std::vector<uint8_t> received;
        int aborts = 0;
    };
    // Holds the records in the order the requests started, without owning them. When a connection
    // is destroyed its entry is set to nullptr and stays in place, so back() still refers to the
    // latest request and never to a deleted record.
    std::vector<Sent*> s_Sent;

    // The record keeps its own copy of the headers and body, so a test can look at them after the
    // caller's buffers are gone. The request owns the returned record and gives it up through the
    // destroy function in kRecording.
    void* Start(const char* method, const WWWHeaderMap& headers, std::string body)
    {
        s_Sent.push_back(new Sent { method, headers, std::move(body), {}, 0 });
        return s_Sent.back();
    }

    // The entries are matched by position: start a GET, start a POST, destroy, received bytes,
    // received size, URL, cancel. The lambdas capture nothing, which lets them convert to plain
    // function pointers, so their shared state is in s_Sent and the handle.
    const WWWConnectionFunctions kRecording = {
        [](void*, const WWWHeaderMap& headers, const char*) { return Start("GET", headers, ""); },
        [](void*, const WWWHeaderMap& headers, const char*, const void* body, int32_t length) {
            // The body is taken by length, so zero bytes inside it are kept.
            return Start("POST", headers, std::string(static_cast<const char*>(body), size_t(length)));
        },
        [](void* connection) {
            for (Sent*& sent : s_Sent)
            {
                // The entry is cleared before the record is deleted, so s_Sent holds no pointer to
                // freed memory.
                if (sent == connection)
                    sent = nullptr;
            }
            delete static_cast<Sent*>(connection);
        },
        [](void* connection) {
            Sent* sent = static_cast<Sent*>(connection);
            // An empty vector may return a non-null data pointer, so the case of no bytes is made
            // an explicit null.
            return sent->received.empty() ? static_cast<const uint8_t*>(nullptr) : sent->received.data();
        },
        [](void* connection) { return static_cast<Sent*>(connection)->received.size(); },
        [](void*) { return std::string("http://h/"); },
        [](void* connection) { ++static_cast<Sent*>(connection)->aborts; },
    };

    TarmicString* URLText(const char* text)
    {
        return Tarmic::StringNewUTF8(text);
    }

    std::string WWWText(TarmicString* string)
    {
        return Tarmic::StringToUTF8(string);
    }

    // A null array gives "<null>" and an empty array gives "", so a test can tell the two apart.
    std::string Bytes(Tarmic::Array<uint8_t>* bytes)
    {
        return bytes == nullptr ? "<null>" : std::string(reinterpret_cast<const char*>(bytes->Data()), bytes->m_Length);
    }

    Tarmic::Array<uint8_t>* ByteArray(const std::string& text)
    {
        Tarmic::Array<uint8_t>* bytes = Tarmic::Array<uint8_t>::New(uint32_t(text.size()));
        std::memcpy(bytes->Data(), text.data(), text.size());
        return bytes;
    }

    template<class F>
    std::string WWWRaised(F&& call)
    {
        TarmicObject* raised = Tarmic::CatchAtBoundary(call);
        return raised == nullptr ? "<none>" : WWWText(Tarmic::ExceptionGetMessage(raised));
    }

    // The script WWW runs here without a network: starting a request adds a record to s_Sent, and
    // Respond plays the server through the WWWReport functions. Requests passed through Keep are
    // disposed at the end of the test.
    class WWWBindingsTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // The list is static, so entries from an earlier test have to be dropped for back() to
            // mean this test's request.
            s_Sent.clear();
            SetWWWConnectionFunctions(&kRecording);
        }
        void TearDown() override
        {
            // Requests are disposed while the recording functions are still installed, because
            // disposal destroys the connection and that has to reach the function that deletes the
            // record.
            for (ScriptWWW* www : made)
                www->Dispose();
            SetWWWConnectionFunctions(nullptr);
        }

        ScriptWWW* Keep(ScriptWWW* www)
        {
            made.push_back(www);
            return www;
        }

        // The server's side of the last request: a response, then bytes, then the end.
        static void Respond(ScriptWWW* www, const char* headerText, const std::string& body, bool finish)
        {
            void* request = www->m_Ptr;
            // The bytes go to the latest record while the reports go to the request of www, so www
            // has to be the request started last.
            Sent* sent = s_Sent.back();
            WWWReportResponse(request, 200, int32_t(body.size()), headerText);
            // The bytes are stored before their arrival is reported, since the report carries just
            // the counts and the data is fetched through the connection functions.
            sent->received.assign(body.begin(), body.end());
            WWWReportDataReceived(request, int32_t(body.size()), int32_t(body.size()));
            // Without this report the transfer stays open, which lets a test look at a request in
            // the middle of its download.
            if (finish)
                WWWReportFinished(request);
        }

        std::vector<ScriptWWW*> made;
    };
}

TEST_F(WWWBindingsTest, HeaderPairsAndBodyChooseWhatIsSent)
{
    // Names and values alternate in one flat array. Five entries make two pairs with the same
    // name, and one name without a value.
    Tarmic::Array<TarmicString*>* pairs = Tarmic::Array<TarmicString*>::New(5);
    const char* texts[] = { "A", "1", "A", "2", "Lonely" };
    for (uint32_t i = 0; i < 5; ++i)
        pairs->Data()[i] = URLText(texts[i]);
    // ObjectNew allocates the object without running a constructor, so the test can call InitWWW
    // itself with a raw array of pairs.
    ScriptWWW* www = Keep(static_cast<ScriptWWW*>(Tarmic::ObjectNew(ScriptWWW::Class())));
    www->InitWWW(URLText("http://h/"), ByteArray(""), pairs);
    const Sent& sent = *s_Sent.back();
    // An empty body goes out as a GET; the later pair wins; the unpaired name is dropped.
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.headers.at("A"), "2");
    EXPECT_EQ(sent.headers.count("Lonely"), 0u);
    // This header was not among the pairs; the request adds it on its own.
    EXPECT_EQ(sent.headers.at("X-Orvix-Version"), "7.2.3p3");

    ScriptWWW::HeaderDictionary* headers = ScriptWWW::HeaderDictionary::New();
    headers->Add(URLText("X-Team"), URLText("blue"));
    // With bytes in the body the request becomes a POST, and the dictionary's entries go out as
    // headers.
    ScriptWWW* post = Keep(ScriptWWW::New(URLText("http://h/"), ByteArray("raw"), headers));
    EXPECT_EQ(s_Sent.back()->method, "POST");
    EXPECT_EQ(s_Sent.back()->body, "raw");
    EXPECT_EQ(s_Sent.back()->headers.at("X-Team"), "blue");
    (void)post;
}

TEST_F(WWWBindingsTest, FormPostArrivesEncodedWithItsContentType)
{
    WWWPostForm* form = WWWPostForm::New();
    form->AddText(URLText("player name"), URLText("Jo Ann"));
    // The value contains the characters that separate fields and names. Left as they are, "&up="
    // would arrive as a second field.
    form->AddText(URLText("score"), URLText("10&up=?\n"));
    Keep(ScriptWWW::New(URLText("http://h/submit"), form));
    const Sent& sent = *s_Sent.back();
    EXPECT_EQ(sent.method, "POST");
    // A space becomes +, and the reserved characters become % with lower-case hex: & is %26, = is
    // %3d, ? is %3f and the line feed is %0a. The one & left bare separates the two fields.
    EXPECT_EQ(sent.body, "player+name=Jo+Ann&score=10%26up%3d%3f%0a");
    EXPECT_EQ(sent.headers.at("Content-Type"), "application/x-www-form-urlencoded");
    // The cast selects the constructor that takes a form, which raises on null.
    EXPECT_EQ(WWWRaised([]() { ScriptWWW::New(URLText("http://h/"), static_cast<WWWPostForm*>(nullptr)); }), "Object reference not set to an instance of an object.");
}

TEST_F(WWWBindingsTest, DisposedRequestRaisesAndDisposeTwiceIsHarmless)
{
    // Not passed to Keep, because the test disposes the request itself.
    ScriptWWW* www = ScriptWWW::New(URLText("http://h/"));
    www->Dispose();
    EXPECT_EQ(s_Sent.back(), nullptr) << "the connection went with the request";
    www->Dispose();
    // Finalize after Dispose has to find nothing left to release, or the native request would be
    // released twice.
    www->Finalize();
    const char* disposed = "WWW class has already been disposed.";
    // Each of these accessors checks for disposal before it uses the native request, and they
    // share one message.
    EXPECT_EQ(WWWRaised([&]() { www->get_isDone(); }), disposed);
    EXPECT_EQ(WWWRaised([&]() { www->get_error(); }), disposed);
    EXPECT_EQ(WWWRaised([&]() { www->get_bytes(); }), disposed);
    EXPECT_EQ(WWWRaised([&]() { www->get_responseHeadersString(); }), disposed);
    EXPECT_EQ(WWWRaised([&]() { www->get_BodyTexture(); }), disposed);
}

TEST_F(WWWBindingsTest, DisposeCancelsARunningTransferAndFinalizeDoesNot)
{
    struct Case
    {
        bool dispose;
        int aborts;
    };
    for (const Case& c : { Case { true, 1 }, Case { false, 0 } })
    {
        ScriptWWW* www = ScriptWWW::New(URLText("http://h/"));
        const Sent* sent = s_Sent.back();
        // A second reference keeps the connection alive to be looked at.
        iPhoneWWW* request = static_cast<iPhoneWWW*>(www->m_Ptr);
        request->Retain();
        if (c.dispose)
            www->Dispose();
        else
            www->Finalize();
        // Dispose cancels the running transfer before it lets go, giving one abort. Finalize gives
        // up its reference and leaves the transfer alone.
        EXPECT_EQ(sent->aborts, c.aborts);
        EXPECT_EQ(www->m_Ptr, nullptr);
        // This gives up the test's own reference, after which the connection and its record are
        // destroyed. Reads through sent have to come before it.
        request->Release();
    }
}

TEST_F(WWWBindingsTest, BytesAreEmptyWhileDownloadingAndWhatArrivedOnceDoneOrFailed)
{
    ScriptWWW* www = Keep(ScriptWWW::New(URLText("http://h/")));
    Respond(www, "Status: HTTP/1.1 200 OK\n", "partial", false);
    // Seven bytes have arrived, yet the result is an empty array, not a null one and not the
    // partial data.
    EXPECT_EQ(Bytes(www->get_bytes()), "");
    EXPECT_FALSE(www->get_isDone());
    WWWReportFinished(www->m_Ptr);
    EXPECT_EQ(Bytes(www->get_bytes()), "partial");

    ScriptWWW* failed = Keep(ScriptWWW::New(URLText("http://h/")));
    // The status error is reported before the body arrives. A request in error hands out what it
    // has received without waiting for the finished report, which is never sent here.
    WWWReportStatusError(failed->m_Ptr, 404, "Not Found");
    Respond(failed, "Status: HTTP/1.1 404 Not Found\n", "<html>", false);
    EXPECT_EQ(WWWText(failed->get_error()), "404: Not Found");
    EXPECT_EQ(Bytes(failed->get_bytes()), "<html>");
    // The error belongs to its own request: the first one still has none and returns null.
    EXPECT_EQ(www->get_error(), nullptr);
}

TEST_F(WWWBindingsTest, ParsedHeadersAndTheirTextEncoding)
{
    struct Case
    {
        // A null content type leaves the header out altogether.
        const char* contentType;
        // The body is "\xC3\xA9" (é in UTF-8).
        const char* text;
        // An unknown charset is still decoded as UTF-8, but its name appears in the log.
        bool logged;
    };
    const Case cases[] = {
        { "text/plain; charset='us-ascii'; format=flowed", "??", false },
        { "text/plain; CHARSET = \" ascii \"", "??", false },
        { "text/plain; charset=utf-8", "\xC3\xA9", false },
        { "text/plain", "\xC3\xA9", false },
        { nullptr, "\xC3\xA9", false },
        { "text/plain; charset=klingon", "\xC3\xA9", true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.contentType != nullptr ? c.contentType : "none");
        ScriptWWW* www = Keep(ScriptWWW::New(URLText("http://h/")));
        // Before the download has finished, both the text and the parsed headers raise an
        // exception instead of returning something partial.
        EXPECT_NE(WWWRaised([&]() { www->get_BodyText(); }), "<none>");
        EXPECT_NE(WWWRaised([&]() { www->get_ParsedResponseHeaders(); }), "<none>");
        // The two duplicate names differ just in case and fold into one entry, where the later
        // value wins. The line without a colon is dropped.
        std::string headerText = "Status: HTTP/1.1 200 OK\nX-Dup: 1\nx-dup: 2\nbroken line\n";
        if (c.contentType != nullptr)
            headerText += std::string("Content-Type: ") + c.contentType + "\n";
        Respond(www, headerText.c_str(), "\xC3\xA9", true);
        ScriptWWW::HeaderDictionary* headers = www->get_ParsedResponseHeaders();
        EXPECT_EQ(WWWText(headers->get_Item(URLText("STATUS"))), "HTTP/1.1 200 OK");
        EXPECT_EQ(WWWText(headers->get_Item(URLText("X-DUP"))), "2");
        // STATUS and X-DUP make two entries, and the content type makes a third where it is sent.
        EXPECT_EQ(headers->get_Count(), c.contentType != nullptr ? 3 : 2);
        // Capture begins after the response and the header checks, so the log is judged by the
        // text decoding alone.
        LogCapture log;
        EXPECT_EQ(WWWText(www->get_BodyText()), c.text);
        EXPECT_EQ(log.Contains("klingon"), c.logged);
    }
}

TEST_F(WWWBindingsTest, HeaderTextParsing)
{
    EXPECT_NE(WWWRaised([]() { ScriptWWW::ParseHeaderText(nullptr); }), "<none>");
    // Lines may end in CR LF or in a lone CR, and blank lines are skipped. A line is split at its
    // first colon followed by a space, so "Location: a: b" keeps "a: b" as its value, and "key::
    // v" gives the name "KEY:". The first line is kept under STATUS although it has no separator,
    // while "no-separator" is dropped, which leaves three entries.
    ScriptWWW::HeaderDictionary* headers = ScriptWWW::ParseHeaderText(URLText("HTTP/1.1 302 Found\r\nLocation: a: b\r\n\r\nno-separator\rkey:: v"));
    EXPECT_EQ(WWWText(headers->get_Item(URLText("STATUS"))), "HTTP/1.1 302 Found");
    EXPECT_EQ(WWWText(headers->get_Item(URLText("LOCATION"))), "a: b");
    EXPECT_EQ(WWWText(headers->get_Item(URLText("KEY:"))), "v");
    EXPECT_EQ(headers->get_Count(), 3);
    // A null dictionary flattens to null and not to an empty array.
    EXPECT_EQ(ScriptWWW::FlattenHeaders(nullptr), nullptr);
}

namespace
{
    // A 3 x 2 RGBA PNG: its top row (10, 20, 30, 255), its bottom row (200, 100, 50, 128).
    const uint8_t kPNG[] = { 0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00,
        0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9D, 0x74, 0x66, 0x1A, 0x00, 0x00, 0x00, 0x15, 0x49,
        0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xE0, 0x12, 0x91, 0xFB, 0x0F, 0xC3, 0x0C, 0x27, 0x52, 0x8C, 0x1A, 0x60, 0x18, 0x00, 0x69,
        0xB0, 0x09, 0x4C, 0x65, 0xA9, 0xA4, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82 };

    // Textures stand in script as plain objects until their own script class exists.
    ScriptingClassPtr TextureScriptClassFor(int32_t classID)
    {
        return classID == Texture2D::kClassID ? OrvixEngine::Object::Class() : nullptr;
    }

    // Adds what is needed to turn a response body into a texture: the native texture classes and a
    // script class for them. Its TearDown destroys the textures the tests leave behind, then runs
    // the base fixture's.
    class WWWTextureTest : public WWWBindingsTest
    {
    protected:
        void SetUp() override
        {
            WWWBindingsTest::SetUp();
            ClassRegistry& registry = ClassRegistry::Get();
            // The registry outlives the test, so the classes are registered just once, and not at
            // all where something else in the process has already done it. The tables are built
            // after both registrations so that they cover both classes.
            if (registry.GetClassInfo(Texture2D::kClassID) == nullptr)
            {
                RegisterTextureClass(registry);
                RegisterTexture2DClass(registry);
                registry.BuildClassTables();
            }
            SetScriptClassForClassIDLookup(&TextureScriptClassFor);
        }
        void TearDown() override
        {
            SetScriptClassForClassIDLookup(nullptr);
            // The textures are collected first and destroyed afterwards, so the search is over
            // before objects start to disappear. It finds textures by class, so the tests need not
            // keep track of those they create.
            std::vector<::Object*> textures;
            ::Object::FindObjectsOfType(Texture2D::kClassID, textures, false);
            for (::Object* texture : textures)
                DestroySingleObject(texture);
            WWWBindingsTest::TearDown();
        }

        // Passes null through, so a missing texture fails at the test's ASSERT_NE and is not
        // dereferenced here.
        static Texture2D* Native(OrvixEngine::Object* script)
        {
            return script != nullptr ? static_cast<Texture2D*>(GetCachedNativePtr(ToScriptingObject(script))) : nullptr;
        }
    };
}

TEST_F(WWWTextureTest, BodyDecodesIntoANewTextureAndBadBytesGiveTheErrorImage)
{
    // The length is given because the image contains zero bytes, at the first of which a string
    // built from the pointer alone would end.
    const std::string png(reinterpret_cast<const char*>(kPNG), sizeof(kPNG));
    struct Case
    {
        const char* name;
        std::string body;
        bool finished;
        bool markNonReadable;
        int32_t width, height, format;
        bool logged;
    };
    // Bytes that can't be decoded don't give null but an 8 x 8 RGB24 error image and a log
    // message. "still arriving" has the complete image in its record and fails too, because the
    // bytes read as empty until the request is finished.
    const Case cases[] = {
        { "png", png, true, false, 3, 2, kTexFormatARGB32, false },
        { "png, not readable", png, true, true, 3, 2, kTexFormatARGB32, false },
        { "text", "not an image", true, false, 8, 8, kTexFormatRGB24, true },
        { "cut short", png.substr(0, 40), true, false, 8, 8, kTexFormatRGB24, true },
        { "still arriving", png, false, false, 8, 8, kTexFormatRGB24, true },
        { "empty", "", true, false, 8, 8, kTexFormatRGB24, true },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptWWW* www = Keep(ScriptWWW::New(URLText("http://h/image.png")));
        Respond(www, "Status: HTTP/1.1 200 OK\n", c.body, c.finished);
        // Capture starts after the response, so the messages counted are those of GetTexture.
        LogCapture log;
        OrvixEngine::Object* script = www->GetTexture(c.markNonReadable);
        Texture2D* texture = Native(script);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDataWidth(), c.width);
        EXPECT_EQ(texture->GetDataHeight(), c.height);
        EXPECT_EQ(texture->GetEffectiveFormat(), c.format);
        EXPECT_EQ(texture->IsReadable(), !c.markNonReadable);
        EXPECT_EQ(!log.Messages().empty(), c.logged);
        // A width of 3 picks out the decoded image from the 8 x 8 error image. The texture marked
        // non-readable is left out because its pixels can't be asked for.
        if (c.width == 3 && !c.markNonReadable)
        {
            // Images keep their bottom row first.
            ColorRGBA32 pixels[6];
            // 3 x 2 gives 6 pixels: 0 to 2 are the bottom row and 3 to 5 the top row, so the first
            // and last index take one pixel from each.
            ASSERT_TRUE(texture->GetPixels32(0, pixels, 6));
            EXPECT_EQ(pixels[0], ColorRGBA32(200, 100, 50, 128));
            EXPECT_EQ(pixels[5], ColorRGBA32(10, 20, 30, 255));
        }
    }
    // Every call makes a texture of its own; the body texture is the readable one.
    ScriptWWW* www = Keep(ScriptWWW::New(URLText("http://h/image.png")));
    Respond(www, "Status: HTTP/1.1 200 OK\n", png, true);
    Texture2D* first = Native(www->get_BodyTexture());
    Texture2D* second = Native(www->get_BodyTexture());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->IsReadable());
}

TEST_F(WWWTextureTest, AnErrorStatusPageIsDecodedLikeAnyBody)
{
    ScriptWWW* www = Keep(ScriptWWW::New(URLText("http://h/missing.png")));
    WWWReportStatusError(www->m_Ptr, 404, "Not Found");
    // No finished report is sent. The status error alone makes the body available, and since the
    // page isn't an image it ends as the error image with its message.
    Respond(www, "Status: HTTP/1.1 404 Not Found\n", "<html>gone</html>", false);
    LogCapture log;
    Texture2D* texture = Native(www->get_BodyTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_TRUE(log.Contains("neither a PNG nor a JPEG"));
}

TEST(WWWPostFormTest, BodyEncodingOfFieldsAndValues)
{
    struct Case
    {
        const char* name;
        const char* value;
        // Selects the overload that is given an encoding; the other one encodes the value as
        // UTF-8.
        bool ascii;
        const char* body;
    };
    // The encoding applies to the value alone. In ASCII the value é is replaced by a question
    // mark, which is then escaped as %3f, while a name é is still sent as UTF-8, %c3%a9. Letters,
    // digits and the punctuation in the "keep" row pass through unescaped.
    const Case cases[] = {
        { "a b", "c d", false, "a+b=c+d" },
        { "line", "1\n2", false, "line=1%0a2" },
        { "keep", "AZaz09-_.~*()", false, "keep=AZaz09-_.~*()" },
        { "e", "\xC3\xA9", false, "e=%c3%a9" },
        { "e", "\xC3\xA9", true, "e=%3f" },
        { "\xC3\xA9", "x", true, "%c3%a9=x" },
        { "path", "/a?b=c&d", false, "path=%2fa%3fb%3dc%26d" },
    };
    for (const Case& c : cases)
    {
        WWWPostForm* form = WWWPostForm::New();
        if (c.ascii)
            form->AddText(URLText(c.name), URLText(c.value), System::Text::Encoding::get_ASCII());
        else
            form->AddText(URLText(c.name), URLText(c.value));
        EXPECT_EQ(Bytes(form->get_Body()), c.body) << c.value;
    }
    // A form without fields has an empty body, not a null one.
    EXPECT_EQ(Bytes(WWWPostForm::New()->get_Body()), "");
    WWWPostForm* two = WWWPostForm::New();
    two->AddText(URLText("a"), URLText("1"));
    two->AddText(URLText("b"), URLText("2"));
    EXPECT_EQ(Bytes(two->get_Body()), "a=1&b=2");
    EXPECT_EQ(two->GetFieldCount(), 2);
}

TEST(WWWPostFormTest, EachFormDrawsFortyValuesForItsBoundary)
{
    OrvixEngine::Random::set_seed(1234);
    WWWPostForm* first = WWWPostForm::New();
    // The second form is thrown away, but its draws count: two forms take 2 * 40 = 80 steps from
    // the shared generator.
    WWWPostForm::New();
    // The next value drawn serves as a mark of how far the generator has moved. The replay reaches
    // the same value if it has taken the same number of steps.
    const int32_t afterForms = OrvixEngine::Random::Range(0, 1000000);
    OrvixEngine::Random::set_seed(1234);
    // The range 48 to 109 has 62 values, as many as there are digits and letters in both cases: 10
    // + 26 + 26. One draw per character is therefore enough, and the count stays fixed at 40 for
    // each form.
    for (int i = 0; i < 80; ++i)
        OrvixEngine::Random::Range(48, 110);
    EXPECT_EQ(OrvixEngine::Random::Range(0, 1000000), afterForms);
    Tarmic::Array<uint8_t>* boundary = first->GetBoundary();
    ASSERT_EQ(boundary->m_Length, 40u);
    for (uint32_t i = 0; i < boundary->m_Length; ++i)
    {
        const char c = char(boundary->Data()[i]);
        EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) << int(c);
    }
}

TEST(WWWCodecTest, QuotedPrintableUsesUpperCaseDigitsAndSevenBitTest)
{
    // A space is written as an underscore, so a real underscore has to be escaped as =5F to stay
    // distinct. The equals sign and question mark are escaped too, and é gives one group for each
    // of its two bytes.
    EXPECT_EQ(WWWText(WWWCodec::QuotedPrintableEncode(URLText("a=b c_?\xC3\xA9"), System::Text::Encoding::get_UTF8())), "a=3Db_c=5F=3F=C3=A9");
    // The digits come from the table passed in, which decides their case: 0xAB takes entries 10
    // and 11, "a" and "b".
    Tarmic::Array<uint8_t>* pair = WWWCodec::ToHexPair(0xAB, System::Text::Encoding::get_ASCII()->GetBytes(URLText("0123456789abcdef")));
    EXPECT_EQ(Bytes(pair), "ab");
    EXPECT_TRUE(WWWCodec::IsSevenBitClean(URLText("plain text ~"), System::Text::Encoding::get_UTF8()));
    // A tab fits in seven bits and is still refused, so control characters count as not clean. The
    // tilde accepted above is 126, near the upper end.
    EXPECT_FALSE(WWWCodec::IsSevenBitClean(URLText("tab\there"), System::Text::Encoding::get_UTF8()));
    EXPECT_FALSE(WWWCodec::IsSevenBitClean(URLText("\xC3\xA9"), System::Text::Encoding::get_UTF8()));
    // A null array counts as containing nothing and raises no exception.
    EXPECT_FALSE(WWWCodec::ContainsByte(nullptr, 1));
}
