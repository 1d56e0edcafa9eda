#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app {

// The sound description ("sound.xml"): file sets whose sounds are sorted by volume group, and the
// tree of volume groups. Element tags are the ids; volumes are percentages (a missing `volume`
// counts as 0). parse() takes the text as it came and refuses anything else with platform::Error.
class SoundDescription {
public:
    struct Sound {
        std::string id;
        double volume = 0;
    };
    struct GroupSounds {
        std::string group;
        std::vector<Sound> sounds;
    };
    struct FileSet {
        std::string id;
        std::string hifi;
        std::string lofi;
        std::vector<GroupSounds> groups;
    };
    struct Group {
        std::string id;
        double volume = 0;
        std::vector<Group> children;
    };

    // Deeper group trees are refused, so that no input can exhaust the stack.
    static constexpr int kMaxGroupDepth = 32;

    static SoundDescription parse(std::string_view text);

    const std::vector<FileSet>& fileSets() const { return fileSets_; }
    // The file set of that id, or null.
    const FileSet* fileSet(std::string_view id) const;
    const Group& rootGroup() const { return root_; }

private:
    std::vector<FileSet> fileSets_;
    Group root_;
};

} // namespace app
