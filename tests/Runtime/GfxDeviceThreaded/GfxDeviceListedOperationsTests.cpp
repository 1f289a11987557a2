// The operations whose commands come from the operation list (its SEND and NOTE rows), walked
// from the list itself: each reaches the real device with the arguments it was called with, the
// same through the render thread's command stream as when the client calls the device at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Core/Memory/MemoryMacros.h"
#include "Runtime/GfxDevice/Null/NullGfxDevice.h"
#include "Runtime/GfxDeviceThreaded/GfxDeviceClient.h"
#include "Runtime/GfxDeviceThreaded/GfxDeviceWorker.h"

namespace
{
    const float kMatrixValues[16] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53};

    // A distinct value for each argument position, so a dropped, swapped or truncated argument
    // shows in the log; pointers are null (the records they would name belong to one client).
    template<class T, class Plain = std::remove_cv_t<std::remove_reference_t<T>>>
    Plain ArgumentAt(int position)
    {
        if constexpr (std::is_same_v<Plain, bool>)
            return true;
        else if constexpr (std::is_integral_v<Plain>)
            return Plain(1000 * (position + 1) + 7);
        else if constexpr (std::is_floating_point_v<Plain>)
            return Plain(0.25 + position);
        else if constexpr (std::is_same_v<Plain, const float*>)
            return kMatrixValues;
        else if constexpr (std::is_same_v<Plain, Matrix4x4f>)
        {
            Matrix4x4f matrix;
            for (int i = 0; i < 16; ++i)
                matrix.GetPtr()[i] = kMatrixValues[i] + float(position);
            return matrix;
        }
        else if constexpr (std::is_same_v<Plain, RectInt>)
            return RectInt{position + 1, position + 2, position + 30, position + 40};
        else
        {
            static_assert(std::is_pointer_v<Plain>, "a listed operation takes an argument type this test cannot make");
            return nullptr;
        }
    }

    template<class T>
    void Print(std::ostream& out, const T& value)
    {
        if constexpr (std::is_arithmetic_v<T>)
            out << ' ' << +value;
        else if constexpr (std::is_same_v<T, const float*>)
            out << " m" << value[0] << ':' << value[5] << ':' << value[15];
        else if constexpr (std::is_same_v<T, Matrix4x4f>)
            out << " m" << value.GetPtr()[0] << ':' << value.GetPtr()[5] << ':' << value.GetPtr()[15];
        else if constexpr (std::is_same_v<T, RectInt>)
            out << ' ' << value.x << ',' << value.y << ',' << value.width << ',' << value.height;
        else
            out << (value != nullptr ? " pointer" : " null");
    }

    // A device that logs every listed operation with its arguments and does nothing else.
    class ListedOperationLog : public NullGfxDevice
    {
    public:
        std::vector<std::string> lines;

        template<class... Arguments>
        void Log(const char* name, const Arguments&... arguments)
        {
            std::ostringstream out;
            out << name;
            (Print(out, arguments), ...);
            lines.push_back(out.str());
        }

#define ORVIX_TEST_LOGGED_SEND(Return, Name, Parameters, Arguments)  \
        Return Name Parameters override                                \
        {                                                             \
            Log(#Name ORVIX_GFX_TAIL Arguments);                      \
            return Return();                                          \
        }
#define ORVIX_TEST_LOGGED_NOTE(Return, Name, Parameters, Arguments) ORVIX_TEST_LOGGED_SEND(Return, Name, Parameters, Arguments)
#define ORVIX_TEST_LOGGED_HAND(Return, Name, Parameters, Arguments)
#define ORVIX_TEST_LOGGED_BASE(Return, Name, Parameters, Arguments)
#define ORVIX_TEST_LOGGED(Return, Name, Parameters, Arguments, Kind, ...) ORVIX_TEST_LOGGED_##Kind(Return, Name, Parameters, Arguments)
#define ORVIX_TEST_LOGGED_OPERATION(ctx, Return, Name, Parameters, Arguments, Qualifier, Base, Null, Record, Threaded) \
        ORVIX_GFX_APPLY(ORVIX_TEST_LOGGED, Return, Name, Parameters, Arguments, ORVIX_GFX_THREADED_##Threaded)
        ORVIX_GFX_DEVICE_OPERATIONS(ORVIX_TEST_LOGGED_OPERATION, )
    };

    template<class Return, class... Parameters, size_t... Position>
    void CallAt(GfxDevice& device, Return (GfxDevice::*operation)(Parameters...), std::index_sequence<Position...>)
    {
        (device.*operation)(ArgumentAt<Parameters>(int(Position))...);
    }

    template<class Return, class... Parameters>
    void CallWithArguments(GfxDevice& device, Return (GfxDevice::*operation)(Parameters...))
    {
        CallAt(device, operation, std::index_sequence_for<Parameters...>());
    }

    // Calls every listed operation on the client, in the list's order, and answers their names.
    std::vector<std::string> CallEveryListedOperation(GfxDevice& client)
    {
        std::vector<std::string> names;
#define ORVIX_TEST_CALL_SEND(Name)                    \
        {                                            \
            CallWithArguments(client, &GfxDevice::Name); \
            names.push_back(#Name);                  \
        }
#define ORVIX_TEST_CALL_NOTE(Name) ORVIX_TEST_CALL_SEND(Name)
#define ORVIX_TEST_CALL_HAND(Name)
#define ORVIX_TEST_CALL_BASE(Name)
#define ORVIX_TEST_CALL(Name, Kind, ...) ORVIX_TEST_CALL_##Kind(Name)
#define ORVIX_TEST_CALL_OPERATION(ctx, Return, Name, Parameters, Arguments, Qualifier, Base, Null, Record, Threaded) \
        ORVIX_GFX_APPLY(ORVIX_TEST_CALL, Name, ORVIX_GFX_THREADED_##Threaded)
        ORVIX_GFX_DEVICE_OPERATIONS(ORVIX_TEST_CALL_OPERATION, )
        return names;
    }

    // The log's operation names, without their arguments.
    std::vector<std::string> NamesOf(const std::vector<std::string>& lines)
    {
        std::vector<std::string> names;
        for (const std::string& line : lines)
            names.push_back(line.substr(0, line.find(' ')));
        return names;
    }
}

TEST(GfxDeviceListedOperationsTest, EveryListedOperationReachesTheRealDeviceAsCalledDirectlyAndThroughTheRenderThread)
{
    std::vector<std::string> direct;
    std::vector<std::string> listed;
    {
        GfxDeviceClient client(false, false);
        ListedOperationLog* device = ORVIX_NEW(ListedOperationLog, kMemGfxDevice)();
        ASSERT_NE(client.GetWorker()->StartupWithDevice(device, false), nullptr);
        client.SetRealGfxDevice(device);
        ASSERT_FALSE(client.IsSerializing());
        // EndFrame is sent only inside a frame; what taking the device on sent is not the walk's.
        client.BeginFrame();
        device->lines.clear();
        listed = CallEveryListedOperation(client);
        direct = device->lines;
    }
    std::vector<std::string> threaded;
    {
        GfxDeviceClient client(true, false);
        ListedOperationLog* device = ORVIX_NEW(ListedOperationLog, kMemGfxDevice)();
        ASSERT_NE(client.GetWorker()->StartupWithDevice(device, true), nullptr);
        client.SetRealGfxDevice(device);
        ASSERT_TRUE(client.IsSerializing());
        client.BeginFrame();
        client.FinishRendering();
        device->lines.clear();
        const uint64_t before = client.GetCurrentStream().GetPublishedWritePosition();
        CallEveryListedOperation(client);
        // Answered once the render thread has replayed everything written before it.
        client.FinishRendering();
        EXPECT_GT(client.GetCurrentStream().GetPublishedWritePosition(), before) << "the operations went into the stream";
        EXPECT_TRUE(client.IsValidState());
        threaded = device->lines;
    }
    EXPECT_GE(listed.size(), 50u);
    EXPECT_EQ(NamesOf(direct), listed) << "each listed operation reached the device once, in order";
    EXPECT_EQ(threaded, direct);
    // The arguments arrived as given: the first argument of each kind, read back from the log.
    const std::vector<std::string> expected = {"SetStencilState null 2007", "SetBackfaceMode 1", "EndGeometryJob 1007",
        "SetWorldMatrix m2:13:53", "SetProjectionMatrix m2:13:53", "SetViewport 1,2,30,40", "SetLODFadeValue 0.25",
        "DrawNullGeometryIndirect 1007 2007 3007"};
    for (const std::string& line : expected)
        EXPECT_NE(std::find(threaded.begin(), threaded.end(), line), threaded.end()) << line;
}
