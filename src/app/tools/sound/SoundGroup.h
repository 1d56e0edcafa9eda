#pragma once

#include "app/tools/sound/SoundDescription.h"
#include "platform/events/EventDispatcher.h"

#include <memory>
#include <string>
#include <vector>

namespace app {

class SoundMgrGetTimer;
class WSound;

// A volume group of the description's tree. Its volume multiplies down to every group and sound
// below it: a change is sent as "update_volume", which each subgroup passes on and each sound
// answers by applying its new effective volume to its channels. "stop" stops everything below.
class SoundGroup : public platform::EventDispatcher {
public:
    // A subgroup or a sound attached to the group.
    struct Child {
        std::shared_ptr<SoundGroup> group;
        std::shared_ptr<WSound> sound;
    };

    // Builds the group and its subgroups (in document order) and registers each in the manager,
    // subgroups before their parents.
    static std::shared_ptr<SoundGroup> create(const SoundDescription::Group& element,
                                              const std::shared_ptr<SoundGroup>& parent, SoundMgrGetTimer& manager);
    ~SoundGroup() override;

    const std::string& id() const { return id_; }
    // The parent group; null for the root.
    std::shared_ptr<SoundGroup> getGroup() const { return parent_.lock(); }
    // The subgroups, then the sounds in the order they were attached.
    const std::vector<Child>& getChildren() const { return childs_; }

    // A sound already attached is not attached again ("sound already added" to the debug output).
    void addSound(const std::shared_ptr<WSound>& sound);

    void setVolume(double percent) { setDVolume(percent / 100); }
    void resetVolume() { setDVolume(initVolume_ / 100); }
    void setDVolume(double fraction);
    // In percent, rounded.
    int getVolume() const;
    double getDVolume() const { return volume_; }
    double getInitVolume() const { return initVolume_; }
    void stop();

private:
    SoundGroup(std::string id, double initVolume);
    void onParentStop(platform::Event& event);
    void onParentVolume(platform::Event& event);

    std::string id_;
    std::weak_ptr<SoundGroup> parent_;
    std::vector<Child> childs_;
    double initVolume_;
    double volume_;
};

} // namespace app
