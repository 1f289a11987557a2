// Runtime start and shutdown, images and the registration of compiled-in classes.
#include "Platform/Tarmic/TarmicRuntime.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Platform/Tarmic/TarmicDeclare.h"
#include "Platform/Tarmic/TarmicGC.h"
#include "Platform/Tarmic/TarmicInternal.h"
#include "Platform/Tarmic/TarmicStandIn.h"

namespace Tarmic
{
    // Image names carry the ".dll" ending. ImageFromName also accepts them without it, since each
    // image keeps both forms.
    const char* const kCoreLibraryImageName = "TarmicCore.dll";
    const char* const kEngineImageName = "OrvixEngine.dll";

    namespace Internal
    {
        bool GCInitialize();
    }

    namespace
    {
        // One lock guards these tables and also the class lists and name maps inside the images.
        // Registrations stay in arrival order, while imageOfSlot answers which image a slot
        // belongs to once its class is built.
        struct ImageTables
        {
            std::shared_mutex lock;
            std::vector<TarmicImage*> images;
            std::vector<std::pair<TarmicImage*, TarmicClassSlot*>> registrations;
            std::unordered_map<TarmicClassSlot*, TarmicImage*> imageOfSlot;
            // Classes registered as stand-ins (TARMIC_REGISTER_STAND_IN), by slot and, once built,
            // by record.
            std::unordered_set<const TarmicClassSlot*> standInSlots;
            std::unordered_set<const TarmicClass*> standIns;
        };

        ImageTables& Images()
        {
            // Created on first use because classes can register during static initialisation,
            // before this file's own globals are ready. It is never deleted, so it also stays
            // usable while other statics are being destroyed.
            static ImageTables* tables = new ImageTables();
            return *tables;
        }

        TarmicDomain s_Domain = {"Orvix Domain"};
        // Owns the text that s_Domain.m_Name points to once the runtime has started.
        std::string s_DomainName;
        // Atomic because Register reads it without holding the image lock.
        std::atomic<bool> s_Running{false};

        std::string LookupKey(const char* nameSpace, const char* name)
        {
            std::string key(nameSpace != nullptr ? nameSpace : "");
            // The zero between the parts can't occur inside a C string, so "A" with "BC" and "AB"
            // with "C" give different keys. A null namespace gives the same key as an empty one.
            key.push_back('\0');
            key.append(name != nullptr ? name : "");
            return key;
        }

        // Caller holds the image lock exclusively.
        TarmicImage* FindOrCreateImageLocked(const char* imageName)
        {
            for (TarmicImage* image : Images().images)
                if (image->m_Name == imageName)
                    return image;
            TarmicImage* image = new TarmicImage();
            image->m_Name = imageName;
            image->m_AssemblyName = image->m_Name;
            // "TarmicCore.dll", 14 characters, is cut to the 10 of "TarmicCore". The size test
            // keeps a name that is nothing but ".dll" from becoming empty.
            if (image->m_AssemblyName.size() > 4 && image->m_AssemblyName.compare(image->m_AssemblyName.size() - 4, 4, ".dll") == 0)
                image->m_AssemblyName.resize(image->m_AssemblyName.size() - 4);
            Images().images.push_back(image);
            return image;
        }

        // Answers the error to report (after the lock is released) when the image names another
        // class so already: lookups keep finding the first, so which of the two code gets would
        // depend on the order the registrations ran in.
        //
        // A stand-in (a test's class standing for one of the image's own) takes the name over from
        // a class that is not one, whichever registered first, and without an error: a binary that
        // links both finds the stand-in, never one or the other by the order of static
        // initialisation. Two stand-ins of one name, or two ordinary classes, are an error.
        std::string AddToImageLocked(TarmicImage* image, TarmicClass* klass, TarmicClassSlot* slot)
        {
            // Makes the call repeatable: a class already placed in this image is neither listed a
            // second time nor taken for a duplicate of itself.
            if (klass->m_Image == image)
                return std::string();
            klass->m_Image = image;
            image->m_Classes.push_back(klass);
            // The mark is known by slot at registration, but the name map holds class records, so
            // it is carried over to the record here for the comparison below.
            const bool standIn = Images().standInSlots.count(slot) != 0;
            if (standIn)
                Images().standIns.insert(klass);
            // emplace leaves an existing entry alone, so a second class of the same name is
            // detected here and doesn't replace the first.
            const auto added = image->m_ByName.emplace(LookupKey(klass->m_Namespace, klass->m_Name), klass);
            if (added.second || added.first->second == klass)
                return std::string();
            const bool firstIsStandIn = Images().standIns.count(added.first->second) != 0;
            if (standIn != firstIsStandIn)
            {
                if (standIn)
                    added.first->second = klass;
                return std::string();
            }
            std::string error("The class ");
            if (klass->m_Namespace != nullptr && klass->m_Namespace[0] != '\0')
                error.append(klass->m_Namespace).append(".");
            error.append(klass->m_Name != nullptr ? klass->m_Name : "").append(" is registered twice in ").append(image->m_Name);
            error.append("; lookups by name find the first registration");
            return error;
        }

        void ReportIfAny(const std::string& error)
        {
            // Must run without the image lock: the lock isn't recursive, so a reporter that looked
            // up an image or class would deadlock.
            if (!error.empty())
                Internal::ReportError(error);
        }
    }

    namespace Internal
    {
        void AssignRegisteredImage(TarmicClassSlot* slot, TarmicClass* klass)
        {
            std::string error;
            {
                std::unique_lock<std::shared_mutex> lock(Images().lock);
                // A slot that was never registered has no image to join, and the class is left as
                // it is.
                auto found = Images().imageOfSlot.find(slot);
                if (found != Images().imageOfSlot.end())
                    error = AddToImageLocked(found->second, klass, slot);
            }
            ReportIfAny(error);
        }

        void BuildImageLookups()
        {
            // The slots are copied out first because AssignRegisteredImage takes the same lock
            // exclusively, which would deadlock if the shared lock were still held during the
            // loop.
            std::vector<TarmicClassSlot*> slots;
            {
                std::shared_lock<std::shared_mutex> lock(Images().lock);
                for (auto& registration : Images().registrations)
                    slots.push_back(registration.second);
            }
            for (TarmicClassSlot* slot : slots)
            {
                TarmicClass* klass = EnsureClass(slot);
                // A slot that yields no class is skipped, so its name simply stays unknown to
                // lookups.
                if (klass != nullptr)
                    AssignRegisteredImage(slot, klass);
            }
        }
    }

    namespace
    {
        void Register(const char* imageName, TarmicClassSlot* slot, bool standIn)
        {
            std::string error;
            {
                std::unique_lock<std::shared_mutex> lock(Images().lock);
                TarmicImage* image = FindOrCreateImageLocked(imageName);
                Images().registrations.emplace_back(image, slot);
                // A slot registered again under another image name belongs to the latest one from
                // then on.
                Images().imageOfSlot[slot] = image;
                // Has to come before AddToImageLocked below, which reads this set to decide who
                // owns the name.
                if (standIn)
                    Images().standInSlots.insert(slot);
                // The class may have been built before its registration arrived, in which case it
                // joins the image now. Otherwise it joins later, through AssignRegisteredImage.
                if (TarmicClass* built = slot->m_Class.load(std::memory_order_acquire))
                    error = AddToImageLocked(image, built, slot);
            }
            ReportIfAny(error);
            // Before the start registrations are only recorded and BuildImageLookups builds them
            // together. Afterwards each class is built at once, outside the lock.
            if (s_Running)
                EnsureClass(slot);
        }
    }

    void RegisterClass(const char* imageName, TarmicClassSlot* slot)
    {
        Register(imageName, slot, false);
    }

    void RegisterStandInClass(const char* imageName, TarmicClassSlot* slot)
    {
        Register(imageName, slot, true);
    }

    bool RuntimeStart(const RuntimeConfig& config)
    {
        // A repeated start succeeds without reading the new configuration, so the first reporter
        // and domain name stay in force.
        if (s_Running)
            return true;
        // Set first so that errors from the steps below already reach the caller's reporter.
        Internal::SetErrorReporter(config.m_ReportError);
        // A failure here leaves the runtime marked as not running, so a later call goes through
        // the start again.
        if (!Internal::GCInitialize())
            return false;
        // The text is copied, so the caller's string may go away. The pointer in s_Domain has to
        // be renewed after each assignment, because the string's buffer can move.
        s_DomainName = config.m_DomainName != nullptr ? config.m_DomainName : "Orvix Domain";
        s_Domain.m_Name = s_DomainName.c_str();
        {
            std::unique_lock<std::shared_mutex> lock(Images().lock);
            // Both images are created even if no class has registered for them, so lookups of them
            // succeed from here on.
            FindOrCreateImageLocked(kCoreLibraryImageName);
            FindOrCreateImageLocked(kEngineImageName);
        }
        // Comes before BuildImageLookups, which only covers registrations made by the time it
        // copies the list.
        Internal::RegisterCoreLibrary();
        Internal::BuildImageLookups();
        Internal::InstallNullReferenceTrap();
        // Set after the lookups are built, because this flag switches Register from recording
        // classes to building them immediately.
        s_Running = true;
        return true;
    }

    void RuntimeShutdown()
    {
        if (!s_Running)
            return;
        // Finalizers run while the runtime still counts as running, so script code they call sees
        // RuntimeIsRunning as true. Images, registrations and class records are kept.
        RunPendingFinalizers();
        s_Running = false;
    }

    bool RuntimeIsRunning()
    {
        return s_Running;
    }

    TarmicDomain* GetDomain()
    {
        return &s_Domain;
    }

    TarmicImage* ImageFromName(const char* imageName)
    {
        if (imageName == nullptr)
            return nullptr;
        std::shared_lock<std::shared_mutex> lock(Images().lock);
        // Matches the full name or the one without ".dll", so both "OrvixEngine.dll" and
        // "OrvixEngine" find the engine image.
        for (TarmicImage* image : Images().images)
            if (image->m_Name == imageName || image->m_AssemblyName == imageName)
                return image;
        return nullptr;
    }

    TarmicImage* GetCoreLibrary()
    {
        // Null until the image exists, which takes either RuntimeStart or a registration under
        // that name.
        return ImageFromName(kCoreLibraryImageName);
    }

    const char* ImageGetName(const TarmicImage* image)
    {
        // The text belongs to the image. A null image gives an empty string, so the result can be
        // printed without a check.
        return image != nullptr ? image->m_Name.c_str() : "";
    }

    TarmicClass* ClassFromName(const TarmicImage* image, const char* nameSpace, const char* name)
    {
        if (image == nullptr || name == nullptr)
            return nullptr;
        std::shared_lock<std::shared_mutex> lock(Images().lock);
        // Only classes already built and added to the image are found. One that is merely
        // registered gives null until then.
        auto found = image->m_ByName.find(LookupKey(nameSpace, name));
        return found == image->m_ByName.end() ? nullptr : found->second;
    }

    size_t ImageCount()
    {
        std::shared_lock<std::shared_mutex> lock(Images().lock);
        // The lock is released before the caller uses the count. Images are only appended, so an
        // index below an earlier count stays valid for ImageAt.
        return Images().images.size();
    }

    TarmicImage* ImageAt(size_t index)
    {
        std::shared_lock<std::shared_mutex> lock(Images().lock);
        // An index past the end gives null, so a caller can also loop until null without asking
        // for the count.
        return index < Images().images.size() ? Images().images[index] : nullptr;
    }
}
