/*
 * Builds the tree of volume groups and carries stop and volume changes down it by events. create
 * subscribes each subgroup to its parent, and a group that hears its parent dispatches the same
 * kind of event itself, so a change travels level by level. Parents own their subgroups, while
 * subgroups refer back weakly, which avoids an ownership cycle.
 */
#include "app/tools/sound/SoundGroup.h"

#include "app/tools/sound/SoundGroupEvent.h"
#include "app/tools/sound/SoundMgrGetTimer.h"
#include "framework/tools/ErrorThrower.h"

#include <algorithm>
#include <cmath>

namespace app {

// The initial volume stays in percent while volume_ is a fraction: 80 is stored as 80 and 0.8.
SoundGroup::SoundGroup(std::string id, double initVolume)
    : id_(std::move(id)), initVolume_(initVolume), volume_(initVolume / 100) {}

SoundGroup::~SoundGroup() {
    if (auto parent = parent_.lock()) {
        parent->removeEventListener(SoundGroupEvent::STOP, this, &SoundGroup::onParentStop);
        parent->removeEventListener(SoundGroupEvent::UPDATE_VOLUME, this, &SoundGroup::onParentVolume);
    }
}

std::shared_ptr<SoundGroup> SoundGroup::create(const SoundDescription::Group& element,
                                               const std::shared_ptr<SoundGroup>& parent, SoundMgrGetTimer& manager) {
    std::shared_ptr<SoundGroup> group(new SoundGroup(element.id, element.volume));
    if (parent) {
        group->parent_ = parent;
        parent->addEventListener(SoundGroupEvent::STOP,
                                 platform::Listener::weakMember(group, &SoundGroup::onParentStop));
        parent->addEventListener(SoundGroupEvent::UPDATE_VOLUME,
                                 platform::Listener::weakMember(group, &SoundGroup::onParentVolume));
    }
    for (const auto& child : element.children) {
        // The recursion finishes before this group is registered below, which puts subgroups into
        // the manager first.
        group->childs_.push_back(Child{create(child, group, manager), nullptr});
    }
    manager.addGroup(group->id_, group);
    return group;
}

void SoundGroup::addSound(const std::shared_ptr<WSound>& sound) {
    bool known = std::any_of(childs_.begin(), childs_.end(), [&](const Child& c) { return c.sound == sound; });
    if (known) {
        framework::ErrorThrower::myThrow("sound already added");
        return;
    }
    childs_.push_back(Child{nullptr, sound});
}

void SoundGroup::setDVolume(double fraction) {
    volume_ = fraction;
    SoundGroupEvent e(SoundGroupEvent::UPDATE_VOLUME);
    dispatchEvent(e);
}

int SoundGroup::getVolume() const {
    // Rounded because fractions are inexact: 0.29 * 100 comes out just under 29, and truncation
    // would give 28.
    return static_cast<int>(std::lround(volume_ * 100));
}

void SoundGroup::stop() {
    SoundGroupEvent e(SoundGroupEvent::STOP);
    dispatchEvent(e);
}

void SoundGroup::onParentStop(platform::Event&) {
    stop();
}

void SoundGroup::onParentVolume(platform::Event&) {
    // The group's own volume is unchanged; setting it again sends the event on to the next level,
    // so setDVolume must dispatch even for an equal value.
    setDVolume(volume_);
}

} // namespace app
