#pragma once

#include "app/tools/sound/SoundDescription.h"
#include "platform/events/EventDispatcher.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class FileLoaderLite;
class SoundGroup;
class WSoundGetTimer;

// The sound manager: reads the sound description, builds the tree of volume groups, makes one sound
// per entry that has an embedded sound (looked up by id through Assets, where EmbedSound is
// registered) and finds sounds by id. The latest manager made is the current one. Sends "complete"
// when a file set is loaded and "error" when a file set names no file.
class SoundMgrGetTimer : public platform::EventDispatcher {
public:
    static constexpr int MAX_NB_CHANNELS = 64;

    SoundMgrGetTimer();
    ~SoundMgrGetTimer() override;

    // The current manager, or null before one is made.
    static SoundMgrGetTimer* getInstance();

    // Loads the description and builds the group tree, then calls `onReady`. A description that
    // does not parse leaves the manager empty and `onReady` uncalled.
    void init(std::function<void()> onReady);
    // The step of init once the text is in: false when it does not parse.
    bool readDescription(std::string_view text);

    // Loads the file of each file set ("hifi", "lofi", or by default the lofi file when it has one)
    // and makes its sounds.
    void addSoundFiles(std::vector<std::string> fileSetIds, const std::string& type = "");

    std::shared_ptr<WSoundGetTimer> getSoundById(std::string_view id) const;
    void addGroup(const std::string& id, const std::shared_ptr<SoundGroup>& group);
    std::shared_ptr<SoundGroup> getGroup(std::string_view id) const;
    const std::shared_ptr<SoundGroup>& rootSoundGroup() const { return rootSoundGroup_; }
    const std::optional<SoundDescription>& description() const { return description_; }
    // In percent; nothing for an unknown group or before the description is read.
    void setVolume(std::string_view groupId, double percent = 0);
    void stopAllSounds();
    // Channels open over all sounds.
    int getNbSounds() const;
    bool hasFreeChannels() const { return getNbSounds() < MAX_NB_CHANNELS; }

    // Diagnostic hooks: what they are given is dropped.
    void displayError(const std::string& code, const std::string& description);
    void displayWarning(const std::string& code, const std::string& description);

    std::string _config = "sound.xml?v=6";
    std::string _path;

private:
    void onFilesLoaded();
    void retire(std::shared_ptr<FileLoaderLite> loader);

    std::map<std::string, std::shared_ptr<SoundGroup>, std::less<>> groups_;
    std::shared_ptr<SoundGroup> rootSoundGroup_;
    std::optional<SoundDescription> description_;
    std::vector<std::string> curFilesLoading_;
    std::map<std::string, std::pair<const SoundDescription::FileSet*, std::string>, std::less<>> mapFiles_;
    std::map<std::string, std::shared_ptr<WSoundGetTimer>, std::less<>> sndList_;
    std::function<void()> onReadyCallback_;
    std::shared_ptr<FileLoaderLite> descriptionLoader_;
    std::shared_ptr<FileLoaderLite> filesLoader_;
};

} // namespace app
