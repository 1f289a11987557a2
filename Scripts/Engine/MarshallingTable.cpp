// The marshalling table.
#include "Scripts/Engine/MarshallingTable.h"

#include <cstdint>
#include <cstring>

#include "Platform/Tarmic/TarmicException.h"
#include "Platform/Tarmic/TarmicReflection.h"
#include "Scripts/Engine/IMGUI/Event.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SocialPlatforms/GameCenterRecords.h"

namespace OrvixEngine
{
    namespace
    {
        // Pairs script classes with the functions that copy their instances to and from a native
        // record. FindMarshalRecord picks the row for a class, and the row's nativeSize tells how
        // large a buffer its two copy functions work on. Engine objects are copied field by field
        // here, while the GameCenter rows unwrap the boxed value and hand it to that record's own
        // converters. The event row raises whichever way the copy goes.
        void ObjectToNative(const TarmicObject* object, void* native)
        {
            const Object* source = static_cast<const Object*>(object);
            char* bytes = static_cast<char*>(native);
            // With 8-byte pointers the ID fills bytes 0 to 3 and the pointer bytes 8 to 15 of a
            // 16-byte record; bytes 4 to 7 are padding and keep whatever the buffer held.
            std::memcpy(bytes + kNativeObjectInstanceIDOffset, &source->m_InstanceID, sizeof(int32_t));
            std::memcpy(bytes + kNativeObjectCachedPtrOffset, &source->m_CachedPtr, sizeof(void*));
        }

        void ObjectFromNative(TarmicObject* object, const void* native)
        {
            Object* target = static_cast<Object*>(object);
            const char* bytes = static_cast<const char*>(native);
            std::memcpy(&target->m_InstanceID, bytes + kNativeObjectInstanceIDOffset, sizeof(int32_t));
            std::memcpy(&target->m_CachedPtr, bytes + kNativeObjectCachedPtrOffset, sizeof(void*));
        }

        // The records own nothing.
        void NoCleanup(void*) {}

        // Value records arrive boxed: their fields follow the object header.
        template<class Record>
        const Record& RecordOf(const TarmicObject* object)
        {
            // The caller must choose Record to match the boxed class, because the cast does not
            // check it.
            return *reinterpret_cast<const Record*>(reinterpret_cast<const char*>(object) + Tarmic::kObjectHeaderSize);
        }
        template<class Record>
        Record& RecordOf(TarmicObject* object)
        {
            return *reinterpret_cast<Record*>(reinterpret_cast<char*>(object) + Tarmic::kObjectHeaderSize);
        }

        namespace GC = SocialPlatforms::GameCenter;

        void AchievementToNative(const TarmicObject* object, void* native)
        {
            GC::GcAchievementDataToNative(RecordOf<GC::GcAchievementData>(object), *static_cast<GC::GcAchievementDataNative*>(native));
        }
        void AchievementFromNative(TarmicObject* object, const void* native)
        {
            GC::GcAchievementDataFromNative(*static_cast<const GC::GcAchievementDataNative*>(native), RecordOf<GC::GcAchievementData>(object));
        }
        void AchievementCleanup(void* native)
        {
            GC::GcAchievementDataCleanup(*static_cast<GC::GcAchievementDataNative*>(native));
        }
        void ScoreToNative(const TarmicObject* object, void* native)
        {
            GC::GcScoreDataToNative(RecordOf<GC::GcScoreData>(object), *static_cast<GC::GcScoreDataNative*>(native));
        }
        void ScoreFromNative(TarmicObject* object, const void* native)
        {
            GC::GcScoreDataFromNative(*static_cast<const GC::GcScoreDataNative*>(native), RecordOf<GC::GcScoreData>(object));
        }
        void ScoreCleanup(void* native)
        {
            GC::GcScoreDataCleanup(*static_cast<GC::GcScoreDataNative*>(native));
        }

        // An event holds the current event in a static reference: native code never receives one.
        constexpr const char* kEventRefusal = "Cannot marshal field 's_Current' of type 'Event': Reference type field marshaling is not supported.";
        // Having a row that raises gives the caller this message; without the row, the lookup
        // would find no match for the event class itself.
        void RefuseEvent(const TarmicObject*, void*) { Tarmic::RaiseNotSupported(kEventRefusal); }
        void RefuseEventBack(TarmicObject*, const void*) { Tarmic::RaiseNotSupported(kEventRefusal); }

        // The first match wins, so a row for a class derived from another row's class must stand
        // above it. Each row stores the Class function and not its result, so the class is fetched
        // during a lookup and not when the table is initialised.
        const MarshalRecord kRecords[] = {
            { &Object::Class, kNativeObjectSize, &ObjectToNative, &ObjectFromNative, &NoCleanup },
            { &GC::GcAchievementData::Class, sizeof(GC::GcAchievementDataNative), &AchievementToNative, &AchievementFromNative, &AchievementCleanup },
            { &GC::GcScoreData::Class, sizeof(GC::GcScoreDataNative), &ScoreToNative, &ScoreFromNative, &ScoreCleanup },
            { &Event::Class, 0, &RefuseEvent, &RefuseEventBack, &NoCleanup },
        };
    }

    const MarshalRecord* FindMarshalRecord(const TarmicClass* klass)
    {
        // The first record whose class the given one is or derives from.
        for (const MarshalRecord& record : kRecords)
        {
            // Material derives from Object, for example, so it matches the first row and is copied
            // as ID and pointer only. The null test comes first so that a null class falls through
            // to the null result.
            if (klass != nullptr && Tarmic::ClassIsSubclassOf(klass, record.klass()))
                return &record;
        }
        return nullptr;
    }
}
