// The audio kit's result codes, each with its text; the value of a code is its place in the list.
#pragma once

#include <cstdint>

// Each entry hands a name and its text to the macro passed as X, so code and text are kept in one
// place and cannot drift apart. The first entry gets 0, which makes OK zero and every error
// positive. Order is therefore part of the meaning: ERR_LOCKED is 1 and ERR_MUSIC_NOCALLBACK, the
// last, is 95. Each line but the last must end in its backslash, with nothing after it. A line
// comment inside the list would swallow the entries that follow, as lines are joined before
// comments are removed.
#define AUDIOKIT_RESULT_LIST(X)                                                                   \
    X(OK, "No errors.")                                                                           \
    X(ERR_LOCKED, "The region is locked already.")                                                \
    X(ERR_BADCOMMAND, "This object does not take that call.")                                     \
    X(ERR_DRIVER_ABSENT, "No output driver is present.")                                          \
    X(ERR_DRIVER_START, "The output driver would not start.")                                     \
    X(ERR_DRIVER_LOST, "The output driver stopped answering.")                                    \
    X(ERR_VOICE_ALLOC, "No voice could be found for the sound.")                                  \
    X(ERR_VOICE_TAKEN, "The voice was taken by a more important sound.")                          \
    X(ERR_DEVICE_BUSY, "The output device is held by another program.")                           \
    X(ERR_DEVICE_FORMAT, "The output device refuses the sample format.")                          \
    X(ERR_DEVICE_RATE, "The output device refuses the sample rate.")                              \
    X(ERR_DEVICE_CHANNELS, "The output device refuses the channel count.")                        \
    X(ERR_DEVICE_GONE, "The output device went away.")                                            \
    X(ERR_DSP_CONNECTION, "Those two units cannot be connected.")                                 \
    X(ERR_DSP_FORMAT, "The unit's format does not fit its neighbours.")                           \
    X(ERR_DSP_NOTFOUND, "The unit is not part of this network.")                                  \
    X(ERR_DSP_BUSY, "The unit is processing and cannot change now.")                              \
    X(ERR_DSP_CONNECTIONS, "The unit has no room for another connection.")                        \
    X(ERR_FILE_ACCESS, "The file may not be read.")                                               \
    X(ERR_FILE_BAD, "The file could not be read, or its handle is bad.")                          \
    X(ERR_FILE_SEEK, "The read position could not be moved.")                                     \
    X(ERR_FILE_MEDIUM, "The medium that held the file went away.")                                \
    X(ERR_FILE_EOF, "The file ended before the read was done.")                                   \
    X(ERR_FILE_NOTFOUND, "No file of that name was found.")                                       \
    X(ERR_FILE_CANCELLED, "The read was called off.")                                             \
    X(ERR_FORMAT, "The data is not in a format this kit decodes.")                                \
    X(ERR_NET_GENERIC, "The network request failed.")                                             \
    X(ERR_NET_DENIED, "The server refused the request.")                                          \
    X(ERR_NET_PROXY, "The proxy asked for credentials.")                                          \
    X(ERR_NET_SERVER, "The server reported a fault.")                                             \
    X(ERR_NET_TIMEOUT, "The server did not answer in time.")                                      \
    X(ERR_SETUP, "The object was not set up completely.")                                         \
    X(ERR_ALREADY_INITIALIZED, "This call is refused once the system runs.")                      \
    X(ERR_INTERNAL, "A fault inside the kit stopped the call.")                                   \
    X(ERR_BAD_ADDRESS, "The address does not name anything.")                                     \
    X(ERR_NOT_FINITE, "A value is not a finite number.")                                          \
    X(ERR_INVALID_HANDLE, "The handle does not name a live object.")                              \
    X(ERR_INVALID_PARAM, "An argument is out of range or makes no sense here.")                   \
    X(ERR_BAD_POSITION, "The position lies outside the sound.")                                   \
    X(ERR_BAD_SPEAKER, "The speaker is not part of the speaker mode.")                            \
    X(ERR_BAD_MARKER, "The marker does not belong to this sound.")                                \
    X(ERR_BAD_VECTOR, "A direction vector has no length.")                                        \
    X(ERR_AUDIBLE_LIMIT, "The sound already plays as often as allowed.")                          \
    X(ERR_MEMORY, "There is not enough memory.")                                                  \
    X(ERR_MEMORY_MAP, "The memory cannot be used in place.")                                      \
    X(ERR_MEMORY_DEVICE, "The device memory is full.")                                            \
    X(ERR_NEEDS2D, "This call is for sounds without 3D placement.")                               \
    X(ERR_NEEDS3D, "This call is for sounds with 3D placement.")                                  \
    X(ERR_NEEDS_DEVICE_MIX, "This call needs mixing on the device.")                              \
    X(ERR_NEEDS_SOFTWARE_MIX, "This call needs the software mixer.")                              \
    X(ERR_NET_CONNECT, "No connection to the server could be made.")                              \
    X(ERR_NET_SOCKET, "The socket reported a fault.")                                             \
    X(ERR_NET_URL, "The address could not be understood.")                                        \
    X(ERR_NET_BLOCKING, "The socket would have to wait.")                                         \
    X(ERR_NOTREADY, "The sound is still opening.")                                                \
    X(ERR_OUTPUT_TAKEN, "The output is used by another system.")                                  \
    X(ERR_OUTPUT_BUFFER, "The output buffer could not be made.")                                  \
    X(ERR_OUTPUT_CALL, "A call into the output driver failed.")                                   \
    X(ERR_OUTPUT_LIST, "The output devices could not be listed.")                                 \
    X(ERR_OUTPUT_FORMAT, "The output cannot play this format.")                                   \
    X(ERR_OUTPUT_START, "The output would not start.")                                            \
    X(ERR_OUTPUT_NODEVICEMIX, "The output cannot mix on the device.")                             \
    X(ERR_OUTPUT_NOSOFTWARE, "The output cannot take software mixing.")                           \
    X(ERR_PAN, "This sound cannot be panned.")                                                    \
    X(ERR_PLUGIN, "A plug-in reported a fault.")                                                  \
    X(ERR_PLUGIN_INSTANCES, "The plug-in has no room for another instance.")                      \
    X(ERR_PLUGIN_MISSING, "The plug-in is not there.")                                            \
    X(ERR_PLUGIN_RESOURCE, "The plug-in could not get what it needs.")                            \
    X(ERR_PRELOADED, "The sound was loaded ahead and cannot be freed this way.")                  \
    X(ERR_USER_SOUND, "The sound is filled by the program and cannot do this.")                   \
    X(ERR_RECORD, "Recording failed.")                                                            \
    X(ERR_REVERB_INSTANCE, "That reverb instance does not exist.")                                \
    X(ERR_PART_IN_USE, "The part sound belongs to another sound.")                                \
    X(ERR_PART_MOVE, "The part sound cannot be moved.")                                           \
    X(ERR_PART_MODE, "The part sound's mode does not match its parent's.")                        \
    X(ERR_SUBSOUNDS, "The sound has no part sounds.")                                             \
    X(ERR_TAG_NOTFOUND, "The sound carries no such tag.")                                         \
    X(ERR_TOO_MANY_VOICES, "More voices were asked for than the kit allows.")                     \
    X(ERR_NOT_BUILT, "That feature is not part of this kit.")                                     \
    X(ERR_UNINITIALIZED, "The system has not been initialised.")                                  \
    X(ERR_UNSUPPORTED, "The operation is not supported.")                                         \
    X(ERR_UPDATE, "The update was called at the wrong time.")                                     \
    X(ERR_VERSION, "The data was made for another version of the kit.")                           \
    X(ERR_EVENT_FAILED, "The event could not be played.")                                         \
    X(ERR_EVENT_INFOONLY, "The event was loaded for its description only.")                       \
    X(ERR_EVENT_INTERNAL, "The event system reported a fault.")                                   \
    X(ERR_EVENT_MAXSTREAMS, "The event has no room for another stream.")                          \
    X(ERR_EVENT_MISMATCH, "The event data does not match the program.")                           \
    X(ERR_EVENT_NAMECONFLICT, "Two events share a name.")                                         \
    X(ERR_EVENT_NOTFOUND, "No event of that name exists.")                                        \
    X(ERR_EVENT_NEEDSSIMPLE, "The event must be a simple one for this call.")                     \
    X(ERR_EVENT_GUIDCONFLICT, "Two events share an identifier.")                                  \
    X(ERR_EVENT_ALREADY_LOADED, "The event data is loaded already.")                              \
    X(ERR_MUSIC_UNINITIALIZED, "The music system has not been started.")                          \
    X(ERR_MUSIC_NOTFOUND, "The music cue was not found.")                                         \
    X(ERR_MUSIC_NOCALLBACK, "The music system has no callback to call.")

namespace AudioKit
{
    // Unscoped, so code inside the namespace writes OK or ERR_OUTPUT_START without a prefix, and a
    // RESULT converts by itself to the int32_t that DescribeResult takes. The other way needs a
    // cast. As the underlying type is fixed, a RESULT can carry any int32_t, including values no
    // entry names, so a switch or a table index must allow for them. OK is zero: a bare test of a
    // result as a condition is true for a failure, not for success.
    enum RESULT : int32_t
    {
// Keeps the name and drops the text. The trailing comma is what separates the enumerators, as the
// list itself puts nothing between its entries. Commas inside a text do no harm, as in that of
// ERR_FILE_BAD, since a quoted string is one macro argument. The macro is undefined right after
// use and does not leak into files that include this header, while AUDIOKIT_RESULT_LIST stays
// defined for them.
#define AUDIOKIT_RESULT_ENUM(name, text) name,
        // No enumerator is given a value, so each is one more than the entry before:
        // ERR_BADCOMMAND is 2, ERR_DRIVER_ABSENT 3. RESULT_COUNT follows the last entry and so
        // equals the number of entries, with 0 to 95 as the listed codes. It must stay behind the
        // expansion, and it is a bound for checks, not a code to return. A range check on a raw
        // number needs both ends, because an int32_t can be negative.
        AUDIOKIT_RESULT_LIST(AUDIOKIT_RESULT_ENUM)
#undef AUDIOKIT_RESULT_ENUM
        RESULT_COUNT
    };

    // The engine relies on these values; they are part of the kit's contract.
    static_assert(ERR_FILE_BAD == 19 && ERR_FILE_EOF == 22 && ERR_FILE_NOTFOUND == 23, "file result values");
    // The pinned values catch an entry added or removed ahead of them: one new line before
    // ERR_FILE_BAD would move it to 20 and stop the build. A change of order can still pass.
    // Swapping ERR_DEVICE_RATE and ERR_DEVICE_CHANNELS, 10 and 11, changes both values and breaks
    // no assertion, so the order of existing entries has to be kept by hand.
    static_assert(ERR_INTERNAL == 33 && ERR_INVALID_PARAM == 37 && ERR_MEMORY == 43, "result values");
    // Entries behind ERR_MEMORY are guarded by this count alone. A new code belongs at the end of
    // the list, where it takes 96 and leaves the others as they are; the count becomes 97 and this
    // line changes with it. An entry put in the middle, behind ERR_MEMORY, also makes 97 yet moves
    // the later codes up by one, so raising the number here is right only for an addition at the
    // end. Removing one entry and adding another keeps the count at 96.
    static_assert(RESULT_COUNT == 96, "the kit has 96 result codes");

    // The code's text; "Unknown error." outside the list.
    const char* DescribeResult(int32_t result);
}
