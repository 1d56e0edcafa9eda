/*
 * Loads the sound description, then the files it names, and turns them into a tree of volume
 * groups and a table of sounds kept by id. init has to finish before addSoundFiles is of use,
 * since file names, groups and sound entries are looked up in the description that readDescription
 * stores. Once the files are in, onFilesLoaded joins each entry to its group and its embedded
 * sound, then sends "complete". Loads end in listeners that may run after the manager is gone, so
 * they hold it weakly.
 */
#include "app/tools/sound/SoundMgrGetTimer.h"

#include "app/assets/Assets.h"
#include "app/assets/SoundAssetClass.h"
#include "app/tools/FileLoaderLite.h"
#include "app/tools/sound/SoundGroup.h"
#include "app/tools/sound/SoundMgrEvent.h"
#include "app/tools/sound/WSoundGetTimer.h"
#include "framework/tools/ErrorThrower.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/time/Loop.h"

namespace app {

namespace {
// Not an owner: the constructor sets it and the destructor clears it, so callers have to test for
// null.
SoundMgrGetTimer* currentManager = nullptr;
} // namespace

SoundMgrGetTimer::SoundMgrGetTimer() {
    currentManager = this;
}

SoundMgrGetTimer::~SoundMgrGetTimer() {
    // With managers A then B made, destroying A must leave B as the current one.
    if (currentManager == this) {
        currentManager = nullptr;
    }
}

SoundMgrGetTimer* SoundMgrGetTimer::getInstance() {
    return currentManager;
}

void SoundMgrGetTimer::retire(std::shared_ptr<FileLoaderLite> loader) {
    // The loader may be the one whose event runs now: it goes on a later turn.
    if (loader) {
        // The callback is empty on purpose: its captured pointer keeps the loader alive until the
        // loop drops the callback.
        platform::Loop::current().callLater(0, [loader] {});
    }
}

void SoundMgrGetTimer::init(std::function<void()> onReady) {
    onReadyCallback_ = std::move(onReady);
    retire(std::move(descriptionLoader_));
    descriptionLoader_ = std::make_shared<FileLoaderLite>();
    // A local reference keeps the loader alive through load() even if a listener calls init again
    // and replaces the member.
    auto loader = descriptionLoader_;
    std::weak_ptr<EventDispatcher> weak = weak_from_this();
    // Copied so that a change of _config during the load cannot make the listener look up another
    // name.
    const std::string config = _config;
    loader->addEventListener(FileLoaderLite::ALL_LOADED, [this, weak, config](platform::Event&) {
        if (!weak.lock()) {
            return;
        }
        const std::string* text = FileLoaderLite::getText(config);
        // A text that is not there is passed on as an empty one, which leaves the verdict to the
        // parser.
        if (!readDescription(text ? std::string_view(*text) : std::string_view())) {
            return;
        }
        if (onReadyCallback_) {
            // The callback may call init again, which replaces onReadyCallback_; running a copy
            // keeps the function being executed alive.
            auto ready = onReadyCallback_;
            ready();
        }
    });
    loader->addTxt(config);
    loader->load();
}

bool SoundMgrGetTimer::readDescription(std::string_view text) {
    try {
        // When parse throws, nothing has been assigned yet, so an earlier description and its
        // groups stay in force.
        description_ = SoundDescription::parse(text);
    } catch (const platform::Error&) {
        displayError("SoundMgr", "description xml not well-formed");
        return false;
    }
    // Clearing comes before the build, because groups registered through addGroup during it would
    // be lost afterwards.
    groups_.clear();
    rootSoundGroup_ = SoundGroup::create(description_->rootGroup(), nullptr, *this);
    return true;
}

void SoundMgrGetTimer::addSoundFiles(std::vector<std::string> fileSetIds, const std::string& type) {
    curFilesLoading_ = std::move(fileSetIds);
    retire(std::move(filesLoader_));
    filesLoader_ = std::make_shared<FileLoaderLite>();
    for (const auto& id : curFilesLoading_) {
        const SoundDescription::FileSet* set = description_ ? description_->fileSet(id) : nullptr;
        std::string hifi = set ? set->hifi : std::string();
        std::string lofi = set ? set->lofi : std::string();
        std::string file;
        // Without a type, lofi wins and hifi is the fallback: lofi "" and hifi "a.swf" give
        // "a.swf". An unknown id has two empty names and ends in the error branch.
        if (type == "hifi") {
            file = hifi;
        } else if (type == "lofi") {
            file = lofi;
        } else if (!lofi.empty()) {
            file = lofi;
        } else if (!hifi.empty()) {
            file = hifi;
        } else {
            const std::string text = "spécifier au moins un fichier à charger pour l'id " + id;
            // One id without a file gives up the whole batch: load() is not reached, so files
            // already queued for it stay unloaded.
            SoundMgrEvent e(SoundMgrEvent::ERROR, text);
            dispatchEvent(e);
            displayError("SoundMgr", text);
            return;
        }
        file = _path + file;
        mapFiles_[id] = {set, file};
        // A file whose content is already held is not queued again.
        if (!FileLoaderLite::getContent(file)) {
            filesLoader_->addSwf(file);
        }
    }
    std::weak_ptr<EventDispatcher> weak = weak_from_this();
    filesLoader_->addEventListener(FileLoaderLite::ALL_LOADED, [this, weak](platform::Event&) {
        // The lock lasts through onFilesLoaded, where a "complete" listener may drop the last
        // other reference to the manager.
        if (auto self = weak.lock()) {
            onFilesLoaded();
        }
    });
    auto loader = filesLoader_;
    loader->load();
}

void SoundMgrGetTimer::onFilesLoaded() {
    for (const auto& id : curFilesLoading_) {
        const SoundDescription::FileSet* set = description_ ? description_->fileSet(id) : nullptr;
        if (set == nullptr) {
            continue;
        }
        for (const auto& groupSounds : set->groups) {
            auto group = getGroup(groupSounds.group);
            for (const auto& entry : groupSounds.sounds) {
                auto cls = std::dynamic_pointer_cast<const SoundAssetClass>(Assets::getAsClass(entry.id));
                if (!group || !cls) {
                    continue;
                }
                try {
                    // Loading a set again replaces its sounds in the table; an older one lives on
                    // only while something else holds it.
                    sndList_[entry.id] = WSoundGetTimer::create(cls->sound(), entry, group);
                } catch (const platform::Error& e) {
                    // Our own audio that does not decode is a fault of the build, not of the player.
                    platform::Log::warning("sound {}: {}", entry.id, e.what());
                }
            }
        }
    }
    // Sent even when some entries were skipped, so a caller still has to expect null from
    // getSoundById.
    SoundMgrEvent e(SoundMgrEvent::COMPLETE);
    dispatchEvent(e);
}

std::shared_ptr<WSoundGetTimer> SoundMgrGetTimer::getSoundById(std::string_view id) const {
    auto it = sndList_.find(id);
    return it != sndList_.end() ? it->second : nullptr;
}

void SoundMgrGetTimer::addGroup(const std::string& id, const std::shared_ptr<SoundGroup>& group) {
    groups_[id] = group;
}

std::shared_ptr<SoundGroup> SoundMgrGetTimer::getGroup(std::string_view id) const {
    auto it = groups_.find(id);
    return it != groups_.end() ? it->second : nullptr;
}

void SoundMgrGetTimer::setVolume(std::string_view groupId, double percent) {
    if (auto group = getGroup(groupId)) {
        group->setVolume(percent);
    }
}

void SoundMgrGetTimer::stopAllSounds() {
    // Stopping can run listeners, and one that changes sndList_ would break a loop over the table
    // itself.
    auto all = sndList_;
    for (auto& [id, sound] : all) {
        sound->stop();
    }
}

int SoundMgrGetTimer::getNbSounds() const {
    int n = 0;
    for (const auto& [id, sound] : sndList_) {
        n += sound->getNbChannels();
    }
    return n;
}

void SoundMgrGetTimer::displayError(const std::string&, const std::string&) {}

void SoundMgrGetTimer::displayWarning(const std::string&, const std::string&) {}

} // namespace app
