/*
 * Checks how SoundDescription::parse turns XML text into file sets and a tree of groups. The first
 * test reads the app's own sound.xml through builtIn(), so its expected names, counts and volumes
 * change with that file; the other two carry their XML inline. One of those scatters comments
 * through a small document, the other runs a table of refused documents and compares the complete
 * error text. No runtime, loop or audio output is set up, since parsing needs none.
 */
#include "app/tools/sound/SoundDescription.h"

#include "app/tools/FileLoaderLite.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using app::SoundDescription;

// Reads the file afresh from the folder FileLoaderLite names. If the file cannot be opened the
// result is an empty string, which parse refuses with the first error of the table below.
std::string builtIn() {
    std::ifstream in(app::FileLoaderLite::appFilesFolder() / "sound.xml");
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SoundDescriptionTest, ReadsTheBuiltInDescription) {
    auto d = SoundDescription::parse(builtIn());
    ASSERT_EQ(d.fileSets().size(), 1u);
    const auto* main = d.fileSet("main");
    // A fatal check, because the lines after it read through the pointer.
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->hifi, "sons");
    EXPECT_EQ(main->lofi, "");
    ASSERT_EQ(main->groups.size(), 2u);
    EXPECT_EQ(main->groups[0].group, "fxs");
    // This counts described effects. The manager makes one sound fewer in its "fxs" group, because
    // "_level_up" has no embedded audio.
    EXPECT_EQ(main->groups[0].sounds.size(), 36u);
    EXPECT_EQ(main->groups[0].sounds.front().id, "_punch_arena");
    EXPECT_EQ(main->groups[0].sounds.front().volume, 50);
    EXPECT_EQ(main->groups[1].group, "musics");
    ASSERT_EQ(main->groups[1].sounds.size(), 2u);
    EXPECT_EQ(main->groups[1].sounds[0].volume, 80);

    // The tree is general > main > (musics, fxs). The name "main" stands for a group here and for
    // a file set above; the two are looked up separately.
    const auto& root = d.rootGroup();
    EXPECT_EQ(root.id, "general");
    ASSERT_EQ(root.children.size(), 1u);
    const auto& inner = root.children[0];
    EXPECT_EQ(inner.id, "main");
    ASSERT_EQ(inner.children.size(), 2u);
    EXPECT_EQ(inner.children[0].id, "musics");
    // A group's volume is its own number beside the volumes of the sounds in it: the menu loop has
    // 80 and its group 75, and multiplying them is left to the manager.
    EXPECT_EQ(inner.children[0].volume, 75);
    EXPECT_EQ(inner.children[1].id, "fxs");
}

TEST(SoundDescriptionTest, CommentsMayStandAnywhereAndAMissingVolumeIsZero) {
    auto d = SoundDescription::parse(R"(<!-- a --><sounds><!-- b --><files><!-- c --><set hifi="x"><!-- d -->
        <fxs><_a/><!-- e --><_b volume=" 12.5 "/></fxs></set></files>
        <groups><!-- f --><g><fxs volume="40"/><!-- g --></g></groups></sounds><!-- h -->)");
    const auto& sounds = d.fileSet("set")->groups.at(0).sounds;
    // Comment "e" stands between the two sounds, so a parser that took comments for elements would
    // count three.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].volume, 0);
    // The attribute is written with a space on both sides, which the number reader has to accept.
    EXPECT_EQ(sounds[1].volume, 12.5);
    EXPECT_EQ(d.rootGroup().volume, 0);
    EXPECT_EQ(d.rootGroup().children.at(0).volume, 40);
    EXPECT_EQ(d.fileSet("none"), nullptr);
}

TEST(SoundDescriptionTest, RefusesBadInputWithAClearError) {
    // Forty levels exceed the limit of 32. The document is complete otherwise, with one <files>
    // and one root group, so the nesting is the sole ground for refusal.
    std::string deep = "<sounds><files/><groups>";
    for (int i = 0; i < 40; ++i) {
        deep += "<g>";
    }
    for (int i = 0; i < 40; ++i) {
        deep += "</g>";
    }
    deep += "</groups></sounds>";
    struct Case {
        std::string text;
        std::string error;
    };
    // Offsets count characters from 0: in the mismatch case <sounds> takes 8, <files> 7 and "</"
    // 2, so the wrong name begins at 17. A bad volume is tried once on a sound and once on a
    // group, and "nan" stands for text that common number readers would accept.
    const Case cases[] = {
        {"", "sound description: not well-formed XML (No document element found at offset 0)"},
        {"<sounds><files></sounds>", "sound description: not well-formed XML (Start-end tags mismatch at offset 17)"},
        {"<sons/>", "sound description: the root element is <sons>, not <sounds>"},
        {"<sounds><groups><g/></groups></sounds>", "sound description: <sounds> holds no <files>"},
        {"<sounds><files/><files/><groups><g/></groups></sounds>",
         "sound description: <sounds> holds more than one <files>"},
        {"<sounds><files/></sounds>", "sound description: <sounds> holds no <groups>"},
        {"<sounds><files/><groups/></sounds>", "sound description: <groups> must hold exactly one root group, not 0"},
        {"<sounds><files/><groups><a/><b/></groups></sounds>",
         "sound description: <groups> must hold exactly one root group, not 2"},
        {"<sounds><files><m><fxs><_a volume=\"loud\"/></fxs></m></files><groups><g/></groups></sounds>",
         "sound description: the volume \"loud\" of <_a> is not a number"},
        {"<sounds><files/><groups><g volume=\"nan\"/></groups></sounds>",
         "sound description: the volume \"nan\" of <g> is not a number"},
        {deep, "sound description: the groups are nested deeper than 32 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            SoundDescription::parse(c.text);
            // Reached when parse returns normally. The failure is recorded and the loop goes on to
            // the next case.
            ADD_FAILURE() << "accepted";
        } catch (const platform::Error& e) {
            // The complete message must match, so rewording an error in the parser means changing
            // the table too.
            EXPECT_EQ(e.what(), c.error);
        }
    }
}

} // namespace
