// Reading the game service's fixture: checked key by key, never through the JSON library's throwing
// accessors.
#include "Platform/Services/GameService/GameServiceFixture.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

namespace GameService
{
    namespace
    {
        using Json = nlohmann::json;

        // One reader per document: the first error wins and names the key path.
        class Reader
        {
        public:
            // Empty means no failure so far; this text is the reader's only state.
            std::string error;

            bool Failed() const { return !error.empty(); }
            // Later errors are ignored, so the message names the first problem in reading order,
            // such as "players[2].alias: is not a string".
            void Fail(const std::string& path, const char* what)
            {
                if (error.empty())
                    error = path + ": " + what;
            }

            // Treats a missing key and an explicit null alike, which makes every key optional to
            // the readers built on it. The pointer leads into the document and is valid only while
            // that lives.
            const Json* Member(const Json& object, const char* key)
            {
                const auto found = object.find(key);
                return found != object.end() && !found->is_null() ? &*found : nullptr;
            }

            // Leaves `out` at its default when the key is absent or of the wrong type. `has` is
            // set only when a string was read, so callers can tell an empty string from a missing
            // one.
            void String(const Json& object, const char* key, const std::string& path, std::string& out, bool* has = nullptr)
            {
                const Json* value = Member(object, key);
                if (value == nullptr)
                    return;
                if (!value->is_string())
                    return Fail(path + "." + key, "is not a string");
                out = value->get_ref<const std::string&>();
                if (has != nullptr)
                    *has = true;
            }

            void Bool(const Json& object, const char* key, const std::string& path, bool& out)
            {
                const Json* value = Member(object, key);
                if (value == nullptr)
                    return;
                if (!value->is_boolean())
                    return Fail(path + "." + key, "is not true or false");
                out = value->get<bool>();
            }

            void Number(const Json& object, const char* key, const std::string& path, double& out)
            {
                const Json* value = Member(object, key);
                if (value == nullptr)
                    return;
                if (!value->is_number())
                    return Fail(path + "." + key, "is not a number");
                const double number = value->get<double>();
                if (!std::isfinite(number))
                    return Fail(path + "." + key, "is not finite");
                out = number;
            }

            // Whole numbers only, within [minimum, maximum].
            void Integer(const Json& object, const char* key, const std::string& path, int64_t minimum, int64_t maximum, int64_t& out)
            {
                const Json* value = Member(object, key);
                if (value == nullptr)
                    return;
                int64_t number = 0;
                // This test must come first: the library's integer test is also true for unsigned
                // values. It stores non-negative numbers as unsigned, so 9223372036854775808 can
                // arrive here and would turn negative in the cast without the check below.
                if (value->is_number_unsigned())
                {
                    const uint64_t u = value->get<uint64_t>();
                    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
                        return Fail(path + "." + key, "is out of range");
                    number = static_cast<int64_t>(u);
                }
                else if (value->is_number_integer())
                    number = value->get<int64_t>();
                else
                    return Fail(path + "." + key, "is not a whole number");
                if (number < minimum || number > maximum)
                    return Fail(path + "." + key, "is out of range");
                out = number;
            }

            // The fallback comes back when the key is absent or bad, and is not itself held to the
            // range: ImageAt passes 0 with a minimum of 1. The limits must fit 32 bits, or the
            // final cast would cut the value.
            int32_t Int32(const Json& object, const char* key, const std::string& path, int64_t minimum, int64_t maximum, int32_t fallback)
            {
                int64_t value = fallback;
                Integer(object, key, path, minimum, maximum, value);
                return static_cast<int32_t>(value);
            }

            // Null means either absent, which is fine, or of the wrong type, which also records an
            // error. Callers just skip the section in both cases, as the error is looked at later.
            const Json* Array(const Json& object, const char* key, const std::string& path)
            {
                const Json* value = Member(object, key);
                if (value == nullptr)
                    return nullptr;
                if (!value->is_array())
                {
                    Fail(path + "." + key, "is not an array");
                    return nullptr;
                }
                return value;
            }

            // Follows the same rule as Array: null without an error for an absent key, null with
            // one for a wrong type.
            const Json* Object(const Json& object, const char* key, const std::string& path)
            {
                const Json* value = Member(object, key);
                if (value == nullptr)
                    return nullptr;
                if (!value->is_object())
                {
                    Fail(path + "." + key, "is not an object");
                    return nullptr;
                }
                return value;
            }

            // A picture's side is a whole number of points the engine can make a texture of.
            static constexpr int64_t kMaxSide = 16384;

            // True only when the picture is there and the reader has met no error at all,
            // including one from before this call. An absent picture gives false and no error.
            bool ImageAt(const Json& object, const char* key, const std::string& path, Image& out)
            {
                const Json* image = Object(object, key, path);
                if (image == nullptr)
                    return false;
                const std::string here = path + "." + key;
                out.width = Int32(*image, "width", here, 1, kMaxSide, 0);
                out.height = Int32(*image, "height", here, 1, kMaxSide, 0);
                // Int32 passes over a missing key in silence and gives 0, so the presence of both
                // sides has to be checked on its own.
                if (Member(*image, "width") == nullptr || Member(*image, "height") == nullptr)
                    Fail(here, "needs a width and a height");
                std::string encoded;
                String(*image, "png", here, encoded);
                // Without a "png" key the text stays empty and decodes to no bytes, so a picture
                // may consist of its size alone.
                if (!DecodeBase64(encoded, out.png))
                    Fail(here + ".png", "is not base64");
                return !Failed();
            }

            // The type check matters for array elements, which reach this method unchecked.
            // Whether the player is a friend is not read here; ParseFixture works it out once all
            // lists are in.
            void PlayerAt(const Json& object, const std::string& path, Player& out)
            {
                if (!object.is_object())
                    return Fail(path, "is not an object");
                String(object, "alias", path, out.alias, &out.hasAlias);
                String(object, "playerID", path, out.playerID);
                out.hasPhoto = ImageAt(object, "photo", path, out.photo);
            }

            // The category is handed down from the leaderboard, so a score's own entry need not
            // repeat it.
            void ScoreAt(const Json& object, const std::string& path, const std::string& category, Score& out)
            {
                if (!object.is_object())
                    return Fail(path, "is not an object");
                out.category = category;
                String(object, "playerID", path, out.playerID);
                // The limits are those of the type itself, so only the whole-number rule and the
                // unsigned overflow check can refuse a value.
                Integer(object, "value", path, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), out.value);
                String(object, "formattedValue", path, out.formattedValue);
                Number(object, "date", path, out.date);
                out.rank = Int32(object, "rank", path, 0, std::numeric_limits<int32_t>::max(), 0);
            }
        };

        // Builds one step of a key path: "players" and 2 give "players[2]".
        std::string Indexed(const char* key, size_t i)
        {
            return std::string(key) + "[" + std::to_string(i) + "]";
        }
    }

    // Clears `out` first and fills it only at the very end, so a failure leaves an empty fixture
    // and never a half-read one. errorText is written only on failure.
    bool ParseFixture(const std::string& text, Fixture& out, std::string& errorText)
    {
        out = Fixture();
        // The last argument turns exceptions off: bad syntax then yields a discarded value, which
        // is tested next.
        const Json document = Json::parse(text, nullptr, false);
        if (document.is_discarded())
        {
            errorText = "the fixture is not JSON";
            return false;
        }
        if (!document.is_object())
        {
            errorText = "the fixture is not a JSON object";
            return false;
        }
        Reader reader;
        Fixture fixture;
        // A fixture without a local player is valid; the flag stays false and the other sections
        // are still read.
        if (const Json* local = reader.Object(document, "localPlayer", "fixture"))
        {
            fixture.hasLocalPlayer = true;
            reader.PlayerAt(*local, "localPlayer", fixture.localPlayer);
            reader.Bool(*local, "underage", "localPlayer", fixture.underage);
            reader.Bool(*local, "signInRequired", "localPlayer", fixture.signInRequired);
            if (const Json* friends = reader.Array(*local, "friends", "localPlayer"))
            {
                // Set for an empty array too, so "no friends" and "friends not given" remain
                // distinct.
                fixture.hasFriendIDs = true;
                // The loops here stop at the first error, since one error already fails the whole
                // fixture.
                for (size_t i = 0; i < friends->size() && !reader.Failed(); ++i)
                {
                    const Json& id = (*friends)[i];
                    if (!id.is_string())
                        reader.Fail("localPlayer." + Indexed("friends", i), "is not a string");
                    else
                        fixture.friendIDs.push_back(id.get_ref<const std::string&>());
                }
            }
        }
        if (const Json* players = reader.Array(document, "players", "fixture"))
        {
            for (size_t i = 0; i < players->size() && !reader.Failed(); ++i)
            {
                Player player;
                reader.PlayerAt((*players)[i], Indexed("players", i), player);
                // An entry that failed halfway is still added, which does no harm: the whole local
                // fixture is dropped when the reader has an error.
                fixture.players.push_back(std::move(player));
            }
        }
        if (const Json* descriptions = reader.Array(document, "achievementDescriptions", "fixture"))
        {
            for (size_t i = 0; i < descriptions->size() && !reader.Failed(); ++i)
            {
                const Json& entry = (*descriptions)[i];
                const std::string path = Indexed("achievementDescriptions", i);
                if (!entry.is_object())
                {
                    reader.Fail(path, "is not an object");
                    // Leaves before the field reads and the push below, which expect an object.
                    break;
                }
                AchievementDescription description;
                reader.String(entry, "identifier", path, description.identifier);
                reader.String(entry, "title", path, description.title);
                reader.String(entry, "achievedDescription", path, description.achievedDescription);
                reader.String(entry, "unachievedDescription", path, description.unachievedDescription);
                reader.Bool(entry, "hidden", path, description.hidden);
                description.maximumPoints = reader.Int32(entry, "maximumPoints", path, 0, std::numeric_limits<int32_t>::max(), 0);
                description.hasImage = reader.ImageAt(entry, "image", path, description.image);
                fixture.descriptions.push_back(std::move(description));
            }
        }
        if (const Json* achievements = reader.Array(document, "achievements", "fixture"))
        {
            for (size_t i = 0; i < achievements->size() && !reader.Failed(); ++i)
            {
                const Json& entry = (*achievements)[i];
                const std::string path = Indexed("achievements", i);
                if (!entry.is_object())
                {
                    reader.Fail(path, "is not an object");
                    break;
                }
                Achievement achievement;
                reader.String(entry, "identifier", path, achievement.identifier);
                reader.Number(entry, "percentComplete", path, achievement.percentComplete);
                reader.Bool(entry, "hidden", path, achievement.hidden);
                reader.Number(entry, "lastReportedDate", path, achievement.lastReportedDate);
                fixture.achievements.push_back(std::move(achievement));
            }
        }
        if (const Json* boards = reader.Array(document, "leaderboards", "fixture"))
        {
            for (size_t i = 0; i < boards->size() && !reader.Failed(); ++i)
            {
                const Json& entry = (*boards)[i];
                const std::string path = Indexed("leaderboards", i);
                if (!entry.is_object())
                {
                    reader.Fail(path, "is not an object");
                    break;
                }
                FixtureLeaderboard board;
                // Read before the scores because each score takes a copy of it. The order of keys
                // in the text does not matter, as members are looked up by name.
                reader.String(entry, "category", path, board.category);
                reader.String(entry, "title", path, board.title, &board.hasTitle);
                // Read through 64 bits because the upper limit, 4294967295, does not fit the
                // signed 32-bit helper. The range check makes the narrowing below exact.
                int64_t maxRange = 0;
                reader.Integer(entry, "maxRange", path, 0, std::numeric_limits<uint32_t>::max(), maxRange);
                board.maxRange = static_cast<uint32_t>(maxRange);
                if (const Json* scores = reader.Array(entry, "scores", path))
                {
                    for (size_t s = 0; s < scores->size() && !reader.Failed(); ++s)
                    {
                        Score score;
                        // Paths nest, so an error here can read "leaderboards[0].scores[3].value:
                        // is out of range".
                        reader.ScoreAt((*scores)[s], path + "." + Indexed("scores", s), board.category, score);
                        board.scores.push_back(std::move(score));
                    }
                }
                fixture.leaderboards.push_back(std::move(board));
            }
        }
        // The one place where errors from all sections are turned into a failure.
        if (reader.Failed())
        {
            errorText = reader.error;
            return false;
        }
        fixture.localPlayer.isFriend = false;
        // Friend marks need both the players and the friend list, so they are set after everything
        // is read. A friend ID that matches no player marks nobody but stays in friendIDs, and a
        // repeated one changes nothing.
        for (Player& player : fixture.players)
        {
            for (const std::string& id : fixture.friendIDs)
                player.isFriend = player.isFriend || id == player.playerID;
        }
        out = std::move(fixture);
        return true;
    }

    // On every failure `out` is an empty fixture, whether the file did not open or its text was
    // refused. Parse errors get the file's path in front of the key path.
    bool ReadFixtureFile(const std::string& path, Fixture& out, std::string& errorText)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
        {
            out = Fixture();
            errorText = "cannot open the fixture \"" + path + "\"";
            return false;
        }
        std::ostringstream text;
        // An empty file gives an empty text, which the parser then refuses as not JSON.
        text << file.rdbuf();
        if (!ParseFixture(text.str(), out, errorText))
        {
            errorText = path + ": " + errorText;
            return false;
        }
        return true;
    }

    namespace
    {
        // A character's position is its six-bit value; Sextet is the reverse mapping, so the two
        // must change together.
        const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

        // Gives 0 to 63, or -1 for anything else. Spaces, line breaks and '=' are among the rest,
        // so wrapped text is refused.
        int Sextet(char c)
        {
            if (c >= 'A' && c <= 'Z')
                return c - 'A';
            if (c >= 'a' && c <= 'z')
                return c - 'a' + 26;
            if (c >= '0' && c <= '9')
                return c - '0' + 52;
            if (c == '+')
                return 62;
            if (c == '/')
                return 63;
            return -1;
        }
    }

    // Takes six bits per character and puts out a byte whenever eight are ready. "TQ" is 19 and
    // 16, or 1232 in twelve bits; shifted right by 4 that is 77, and the four bits left over are
    // ignored. On failure `out` is empty.
    bool DecodeBase64(const std::string& text, std::vector<uint8_t>& out)
    {
        out.clear();
        size_t length = text.size();
        // Takes off at most two '=' and does not require them, so "TQ" and "TQ==" decode alike. A
        // third one stays in the text and is refused below.
        while (length > 0 && text[length - 1] == '=' && text.size() - length < 2)
            --length;
        // A single character left after the groups of four carries six bits, too few for a byte.
        if (length % 4 == 1)
            return false;
        uint32_t bits = 0;
        int count = 0;
        for (size_t i = 0; i < length; ++i)
        {
            const int sextet = Sextet(text[i]);
            if (sextet < 0)
            {
                out.clear();
                return false;
            }
            // Old bits shift out at the top of the unsigned value. That is harmless, as at most
            // twelve of the low bits are still needed.
            bits = (bits << 6) | static_cast<uint32_t>(sextet);
            count += 6;
            if (count >= 8)
            {
                count -= 8;
                out.push_back(static_cast<uint8_t>((bits >> count) & 0xFF));
            }
        }
        return true;
    }

    // Turns three bytes into four characters, so 77, 97, 110 become "TWFu". No bytes give an empty
    // text, and DecodeBase64 reads the result back to the same bytes.
    std::string EncodeBase64(const std::vector<uint8_t>& bytes)
    {
        std::string text;
        size_t i = 0;
        // Written as i + 2 < size because size - 2 would wrap around for fewer than two bytes.
        for (; i + 2 < bytes.size(); i += 3)
        {
            const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
            text += kAlphabet[(v >> 18) & 63];
            text += kAlphabet[(v >> 12) & 63];
            text += kAlphabet[(v >> 6) & 63];
            text += kAlphabet[v & 63];
        }
        if (i < bytes.size())
        {
            // One or two bytes remain, and the bits they do not fill are zero. One byte gives two
            // characters and "==", as 77 gives "TQ=="; two bytes give three and "=", as 77, 97
            // give "TWE=".
            uint32_t v = uint32_t(bytes[i]) << 16;
            if (i + 1 < bytes.size())
                v |= uint32_t(bytes[i + 1]) << 8;
            text += kAlphabet[(v >> 18) & 63];
            text += kAlphabet[(v >> 12) & 63];
            text += i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=';
            text += '=';
        }
        return text;
    }
}
