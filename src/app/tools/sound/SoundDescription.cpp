/*
 * Turns the XML text into file sets and a tree of volume groups, or raises platform::Error through
 * refuse at the first thing it cannot accept. parse checks the root, reads the sets under "files"
 * with nested loops, then hands the single root group to readGroup, which recurses. The result is
 * built in a local object, so a refusal leaves no half-read description behind.
 */
#include "app/tools/sound/SoundDescription.h"

#include "platform/core/Error.h"

#include <fmt/format.h>
#include <pugixml.hpp>

#include <charconv>
#include <cmath>

namespace app {

namespace {

[[noreturn]] void refuse(const std::string& why) {
    throw platform::Error("sound description: " + why);
}

// A missing attribute gives 0, but one that is present must hold a number: " 80 " gives 80, while
// "" and "80%" are refused.
double volumeOf(const pugi::xml_node& node) {
    pugi::xml_attribute attr = node.attribute("volume");
    if (!attr) {
        return 0;
    }
    std::string_view text = attr.value();
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    double value = 0;
    // from_chars skips no leading blanks and stops at the first character that does not fit, hence
    // the trimming above and the check that end reached the end of the text. It also accepts "inf"
    // and "nan", which isfinite turns away.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        refuse(fmt::format("the volume \"{}\" of <{}> is not a number", attr.value(), node.name()));
    }
    return value;
}

// The one child element of that name; refused when there is none or more than one.
pugi::xml_node onlyChild(const pugi::xml_node& parent, const char* name) {
    pugi::xml_node found;
    for (pugi::xml_node child : parent.children(name)) {
        if (found) {
            refuse(fmt::format("<{}> holds more than one <{}>", parent.name(), name));
        }
        found = child;
    }
    if (!found) {
        refuse(fmt::format("<{}> holds no <{}>", parent.name(), name));
    }
    return found;
}

// depth counts from 1 at the root group, so level 32 is still read and level 33 is refused before
// its volume or children are looked at.
SoundDescription::Group readGroup(const pugi::xml_node& node, int depth) {
    if (depth > SoundDescription::kMaxGroupDepth) {
        refuse(fmt::format("the groups are nested deeper than {} levels", SoundDescription::kMaxGroupDepth));
    }
    SoundDescription::Group group{node.name(), volumeOf(node), {}};
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) {
            group.children.push_back(readGroup(child, depth + 1));
        }
    }
    return group;
}

} // namespace

SoundDescription SoundDescription::parse(std::string_view text) {
    pugi::xml_document doc;
    // Comments and processing instructions are skipped wherever they stand.
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    // Empty text, or text without a root element, fails here as well.
    if (!result) {
        refuse(fmt::format("not well-formed XML ({} at offset {})", result.description(), result.offset));
    }
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "sounds") {
        refuse(fmt::format("the root element is <{}>, not <sounds>", root.name()));
    }

    SoundDescription description;
    for (pugi::xml_node set : onlyChild(root, "files").children()) {
        // Text between the tags can also appear as child nodes; only elements name groups and
        // sounds.
        if (set.type() != pugi::node_element) {
            continue;
        }
        // A missing hifi or lofi attribute is not refused; it is stored as an empty string.
        FileSet fileSet{set.name(), set.attribute("hifi").value(), set.attribute("lofi").value(), {}};
        for (pugi::xml_node groupNode : set.children()) {
            if (groupNode.type() != pugi::node_element) {
                continue;
            }
            GroupSounds group{groupNode.name(), {}};
            for (pugi::xml_node sound : groupNode.children()) {
                if (sound.type() == pugi::node_element) {
                    group.sounds.push_back(Sound{sound.name(), volumeOf(sound)});
                }
            }
            fileSet.groups.push_back(std::move(group));
        }
        description.fileSets_.push_back(std::move(fileSet));
    }

    pugi::xml_node groups = onlyChild(root, "groups");
    pugi::xml_node first;
    int elements = 0;
    for (pugi::xml_node child : groups.children()) {
        if (child.type() == pugi::node_element) {
            // first keeps the earliest element while the loop counts on, so that the refusal can
            // give the full number.
            first = elements == 0 ? child : first;
            ++elements;
        }
    }
    if (elements != 1) {
        refuse(fmt::format("<groups> must hold exactly one root group, not {}", elements));
    }
    description.root_ = readGroup(first, 1);
    return description;
}

// With duplicate ids, which parse lets through, the first set wins. The pointer leads into this
// description and must not outlive it.
const SoundDescription::FileSet* SoundDescription::fileSet(std::string_view id) const {
    for (const auto& set : fileSets_) {
        if (set.id == id) {
            return &set;
        }
    }
    return nullptr;
}

} // namespace app
