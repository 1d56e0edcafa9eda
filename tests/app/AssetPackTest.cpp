/*
 * Tests the reading of asset packs from bytes in memory. One test reads the valid pack of
 * PackParts and uses its symbol and its sound; the other alters that pack in one way per case and
 * checks the error. Both pass the bytes to AssetPack::read as a span, together with a label for
 * the source, which must appear at the start of the error text.
 */
#include "app/assets/AssetPack.h"

#include "AssetPackFixture.h"
#include "app/assets/SoundAssetClass.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"

#include <gtest/gtest.h>

#include <span>

namespace {

using app::AssetPack;
using apptest::PackParts;

// Only borrows the bytes: the string must outlive the span, which is why the callers keep it in a
// variable or in the table of cases.
std::span<const std::uint8_t> view(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

TEST(AssetPack, ReadsArtPicturesAndSounds) {
    std::string bytes = PackParts::bytes();
    auto pack = AssetPack::read(view(bytes), "http://host/sons.pack");
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->name(), "sons");
    // The expected order is by name and not by place in the pack, where the art comes before the
    // sound; "_" sorts before "c".
    EXPECT_EQ(pack->names(), (std::vector<std::string>{"_clic", "clipPackStar"}));
    auto star = pack->find("clipPackStar");
    ASSERT_NE(star, nullptr);
    auto clip = std::dynamic_pointer_cast<platform::MovieClip>(star->newInstance());
    ASSERT_NE(clip, nullptr);
    EXPECT_NE(clip->getChildByName("dot"), nullptr);
    auto sound = std::dynamic_pointer_cast<const app::SoundAssetClass>(pack->find("_clic"));
    ASSERT_NE(sound, nullptr);
    // Checked when read, decoded again only when first asked for.
    EXPECT_FALSE(sound->decoded());
    // 200 bytes of 16-bit mono data are 100 frames. This call is also what triggers the decoding,
    // so the two checks of decoded() have to stand on either side of it.
    EXPECT_EQ(sound->sound().frames(), 100u);
    EXPECT_TRUE(sound->decoded());
    EXPECT_EQ(pack->find("other"), nullptr);
}

TEST(AssetPack, BadPacksAreRefusedWithTheirPlace) {
    // These three helpers each start from a new copy of the valid entries, so a case differs from
    // a good pack in one point only and the error can be traced to it.
    auto without = [](const std::string& name) {
        auto list = PackParts::entries();
        std::erase_if(list, [&name](const auto& e) { return e.first == name; });
        return PackParts::bytes(list);
    };
    auto with = [](std::pair<std::string, std::string> extra) {
        auto list = PackParts::entries();
        list.push_back(std::move(extra));
        return PackParts::bytes(list);
    };
    // Swaps the data in place, which keeps the entry's name and its position in the pack.
    auto replaced = [](const std::string& name, const std::string& data) {
        auto list = PackParts::entries();
        for (auto& e : list) {
            if (e.first == name) {
                e.second = data;
            }
        }
        return PackParts::bytes(list);
    };
    std::string good = PackParts::bytes();
    struct Case {
        const char* what;
        std::string bytes;
        const char* message; // part of the error's text
    };
    // Strings holding NUL bytes are given a length, as the literal would otherwise end at the
    // first NUL. The 14 bytes of the nameless entry are 8 of header, 4 of entry count, which is 1,
    // and 2 of name length, which is 0. The huge count stops after 12 bytes, so it must be refused
    // before an entry is looked for.
    const Case cases[] = {
        {"empty", "", "no \"DOZPACK1\" header"},
        {"another file", "GIF89a....", "no \"DOZPACK1\" header"},
        {"cut short", good.substr(0, good.size() - 10), "cut short"},
        {"bytes after the end", good + "x", "bytes after the last entry"},
        {"a huge entry count", std::string("DOZPACK1\xFF\xFF\xFF\xFF", 12), "more than 4096 entries"},
        {"a name of no length", std::string("DOZPACK1\0\0\0\1\0\0", 14), "bad name length"},
        {"an entry twice", with({"pack.json", PackParts::manifest()}), "\"pack.json\" is there twice"},
        {"an unknown entry", with({"run.sh", "echo"}), "\"run.sh\" is no entry of a pack"},
        {"a climbing picture name", with({"images/../x.png", PackParts::png()}), "is no entry of a pack"},
        {"no manifest", without("pack.json"), "no pack.json"},
        {"manifest not JSON", replaced("pack.json", "{"), "pack.json is not JSON"},
        {"manifest of another format", replaced("pack.json", R"({"format": 2, "name": "sons"})"), "pack.json wants"},
        {"manifest format not a number", replaced("pack.json", R"({"format": "1", "name": "sons"})"),
         "pack.json wants"},
        {"art of another name", replaced("art.json", PackParts::art("autre")), "its \"art\" is not \"sons\""},
        {"art with an unknown key",
         replaced("art.json", R"({"format": 1, "art": "sons", "symbols": {"s": {"size": [1, 1], "oops": 1}}})"),
         "oops"},
        {"art format not a number", replaced("art.json", R"({"format": "x", "art": "sons", "symbols": {}})"), "wants"},
        {"a missing picture", without("images/dot.png"), "no picture \"images/dot.png\" here"},
        {"a picture that is not one", replaced("images/dot.png", "not a png"), "images/dot.png: "},
        {"a sound that is not one", replaced("sounds/_clic.wav", "RIFF...."), "sounds/_clic.wav: "},
        {"a symbol of another file",
         replaced(
             "art.json",
             R"({"format": 1, "art": "sons", "symbols": {"s": {"size": [1, 1], "children": [{"symbol": "interface_pellaro/clipAmis"}]}}})"),
         "no art file \"interface_pellaro\" here"},
        {"a name for a symbol and a sound", with({"sounds/clipPackStar.ogg", PackParts::wav()}), "names both"},
        {"pictures without art", without("art.json"), "pictures without art.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            AssetPack::read(view(c.bytes), "sons.pack");
            // Reached only when read did not throw. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "read";
        } catch (const platform::Error& e) {
            std::string text = e.what();
            // rfind with position 0 can match only at the start, so this asks for a prefix,
            // whereas the case's own message may stand anywhere in the text.
            EXPECT_EQ(text.rfind("asset pack sons.pack: ", 0), 0u) << text;
            EXPECT_NE(text.find(c.message), std::string::npos) << text;
        }
    }
}

} // namespace
