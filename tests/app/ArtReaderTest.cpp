/*
 * Tests how art files in JSON are read, using a temporary folder that each test fills for itself.
 * Fixture helpers write a file, then an ArtLibrary on that folder is asked for a symbol; the
 * outcome is either a model to inspect or a platform::Error whose text is searched. Two tests feed
 * bad input, one with faults inside a symbol and one with broken files, cycles and excessive
 * depth. The last reads a rich symbol and plays it through a MovieClip to check names, frames and
 * tweening.
 */
#include "app/assets/ArtReader.h"
#include "app/assets/ArtLibrary.h"
#include "platform/core/Error.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// An art folder of the test's own.
class ArtFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string, and the folder name can be taken from it only after the call.
        std::string pattern = (fs::temp_directory_path() / "doz-art-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        fs::create_directories(folder_ / "images");
        // A 2 x 2 red picture, as PNG.
        auto red = std::make_shared<platform::BitmapData>(2, 2, true, 0xFFFF0000);
        auto png = red->encodePNG();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and complete before a library reads it.
        std::ofstream(folder_ / "images" / "red.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Wraps the symbols in a valid header whose "art" equals the file name, so that an error can
    // only come from the symbols themselves.
    void writeArt(const std::string& file, const json& symbols) {
        std::ofstream(folder_ / (file + ".json")) << json{{"format", 1}, {"art", file}, {"symbols", symbols}}.dump();
    }
    // Writes the text as it stands, for files whose header or JSON is itself broken. The string is
    // written by its length, so a NUL inside it reaches the file.
    void writeRaw(const std::string& file, const std::string& text) {
        std::ofstream(folder_ / (file + ".json")) << text;
    }

    // The message of the error loading one symbol gives, or "" when it loads.
    std::string errorOf(const json& symbol) {
        writeArt("probe", {{"s", symbol}});
        // The probe file is overwritten on each call, so a new library is made each time; one kept
        // between calls could answer from what it had read before.
        app::ArtLibrary library(folder_);
        try {
            library.symbol("probe", "s");
        } catch (const platform::Error& e) {
            return e.what();
        }
        return "";
    }

    fs::path folder_;
};

struct BadCase {
    const char* what;
    const char* symbol;  // JSON
    const char* message; // a part of the message: where and why
};

TEST_F(ArtFolder, BadArtDataGivesAClearError) {
    // Places in the messages count from 0, while frames count from 1. Label ["a", 3] in a symbol
    // of 2 frames is refused at labels[0][1], the second value of the first label. In a drawing
    // command the name is item 0, so the "x" of ["circle", 0, "x", 3] is at graphics[0][2].
    const BadCase cases[] = {
        {"no size", R"({})", "\"size\""},
        {"unknown key", R"({"size": [10, 10], "colour": 1})", "symbols.s.colour: unknown key"},
        {"label past the end", R"({"size": [10, 10], "frames": 2, "labels": [["a", 3]]})", "symbols.s.labels[0][1]"},
        {"label twice", R"({"size": [10, 10], "frames": 2, "labels": [["a", 1], ["a", 2]]})", "given twice"},
        {"unknown command", R"({"size": [10, 10], "graphics": [["fillColour", "#FF0000"]]})",
         "unknown drawing command \"fillColour\""},
        {"too few values", R"({"size": [10, 10], "graphics": [["rect", 0, 0, 10]]})", "\"rect\" wants 4 values"},
        {"a text for a number", R"({"size": [10, 10], "graphics": [["circle", 0, "x", 3]]})",
         "symbols.s.graphics[0][2]: wants a number"},
        {"bad colour", R"({"size": [10, 10], "graphics": [["fill", "red"]]})", "wants a colour"},
        {"huge number", R"({"size": [10, 10], "graphics": [["rect", 0, 0, 1e9, 1]]})", "outside"},
        {"bad path", R"({"size": [10, 10], "graphics": [["path", "M 0 0 L 10"]]})", "a number is wanted"},
        {"gradient of unequal lists",
         R"({"size": [10, 10],
             "graphics": [["gradientFill", "linear", ["#000000", "#FFFFFF"], [1], [0, 255], [10, 10]]]})",
         "as many colours, alphas and ratios"},
        {"two kinds of child", R"({"size": [10, 10], "children": [{"shape": [], "text": {}}]})", "exactly one of"},
        {"child past the end", R"({"size": [10, 10], "frames": 3, "children": [{"shape": [], "frames": [2, 4]}]})",
         "children[0].frames[1]"},
        {"keyframes backwards",
         R"({"size": [10, 10], "frames": 5, "children": [{"shape": [], "keys": [{"frame": 3}, {"frame": 2}]}]})",
         "rising frame order"},
        {"placed twice", R"({"size": [10, 10], "children": [{"shape": [], "x": 1, "keys": [{"frame": 1}]}]})",
         "not both"},
        {"two children of one name",
         R"({"size": [10, 10], "children": [{"name": "a", "shape": []}, {"name": "a", "shape": []}]})",
         "second child named \"a\""},
        {"bad alignment", R"({"size": [10, 10], "children": [{"text": {"align": "middle"}}]})", "align"},
        {"unknown filter", R"({"size": [10, 10], "children": [{"shape": [], "filters": [{"type": "bevel"}]}]})",
         "unknown filter \"bevel\""},
        {"missing symbol", R"({"size": [10, 10], "children": [{"symbol": "nothing"}]})", "no symbol \"nothing\""},
        {"picture outside the folder", R"({"size": [10, 10], "children": [{"bitmap": "../images/red.png"}]})",
         "not a plain name"},
        {"missing picture", R"({"size": [10, 10], "children": [{"bitmap": "images/none.png"}]})", "images/none.png"},
        {"alpha above 1", R"({"size": [10, 10], "children": [{"shape": [], "alpha": 2}]})", "alpha"},
    };
    for (const auto& c : cases) {
        // The table entries must themselves be valid JSON: a slip in one throws from json::parse,
        // before errorOf runs, and so is not mistaken for an art error.
        std::string message = errorOf(json::parse(c.symbol));
        // A symbol that loads gives an empty message, in which the file name is not found, so bad
        // data that is accepted fails here as well.
        EXPECT_NE(message.find("probe.json"), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
}

TEST_F(ArtFolder, BrokenFilesGiveAClearError) {
    // Made before the files exist, and more files are added after the first lookups, so this test
    // also needs the library to read a file when it is asked for and not when it is constructed.
    app::ArtLibrary library(folder_);
    writeRaw("notjson", "{ this is not json");
    writeRaw("noformat", R"({"art": "noformat", "symbols": {}})");
    writeRaw("textformat", R"({"format": "1", "art": "textformat", "symbols": {}})");
    writeRaw("nullformat", R"({"format": null, "art": "nullformat", "symbols": {}})");
    // The part before the NUL is a complete, valid file. A reader that stopped at the NUL would
    // accept it and miss what follows.
    writeRaw("nul", std::string(R"({"format": 1, "art": "nul", "symbols": {}})") + '\0' + "junk");
    // 100000 open brackets would exhaust the stack of a reader that recursed once for each, so the
    // depth has to be limited while the text is being parsed.
    writeRaw("deepjson", R"({"format": 1, "art": "deepjson", "symbols": {"x": )" + std::string(100000, '[') +
                             std::string(100000, ']') + "}}");
    // The shortest cycle: a symbol that is its own child. The name without a slash is looked up in
    // the same file.
    writeArt("selfish", json::parse(R"({"me": {"size": [1, 1], "children": [{"symbol": "me"}]}})"));
    // A cycle of two, a to b and back to a. One link is written with the file name, "ring/b", and
    // the other without, so both spellings have to lead to the same symbol for the cycle to be
    // noticed.
    writeArt("ring", json::parse(R"({"a": {"size": [1, 1], "children": [{"symbol": "ring/b"}]},
                                     "b": {"size": [1, 1], "children": [{"symbol": "a"}]}})"));
    // Gives the error's text, or an empty string when the symbol loads, which makes the searches
    // below fail. Unlike errorOf it uses one library throughout, so an earlier failure is still in
    // play at later lookups.
    auto message = [&](const char* file, const char* symbol) -> std::string {
        try {
            library.symbol(file, symbol);
        } catch (const platform::Error& e) {
            return e.what();
        }
        return "";
    };
    EXPECT_NE(message("notjson", "x").find("not JSON"), std::string::npos);
    EXPECT_NE(message("noformat", "x").find("\"format\": 1"), std::string::npos);
    // A wrong JSON type is bad art like any other, never the JSON library's own exception.
    for (const char* file : {"textformat", "nullformat"}) {
        std::string text = message(file, "x");
        EXPECT_NE(text.find(std::string(file) + ".json"), std::string::npos) << text;
        EXPECT_NE(text.find("\"format\": 1"), std::string::npos) << text;
    }
    EXPECT_NE(message("nul", "x").find("NUL"), std::string::npos);
    EXPECT_NE(message("deepjson", "x").find("nesting"), std::string::npos);
    EXPECT_NE(message("absent", "x").find("cannot read"), std::string::npos);
    EXPECT_NE(message("../etc", "x").find("not an art file name"), std::string::npos);
    EXPECT_NE(message("selfish", "me").find("holds itself"), std::string::npos);
    EXPECT_NE(message("ring", "a").find("holds itself"), std::string::npos);
    // The file was read for "me", whose failure must not spoil it: another name still gets its own
    // error.
    EXPECT_NE(message("selfish", "other").find("no symbol \"other\""), std::string::npos);
    // Nesting without end is refused before it runs out of stack.
    json deep = json::object();
    // Builds from the inside out: each turn wraps the former object as a clip in a list of
    // children, giving 150 levels within a single symbol.
    for (int i = 0; i < 150; ++i) {
        deep = json{{"children", json::array({json{{"clip", deep}}})}};
    }
    // Set on the outermost object only, as that one becomes the symbol; a nested clip needs no
    // size of its own.
    deep["size"] = {1, 1};
    writeArt("deep", json{{"s", deep}});
    EXPECT_NE(message("deep", "s").find("nested deeper"), std::string::npos);
    json chain = json::object();
    // Appended, not a literal plus a temporary: GCC 12 at -O3 misreads that as an overlapping copy.
    auto symbol = [](int i) { return std::string("s").append(std::to_string(i)); };
    // Here each symbol is shallow and the depth comes from references: s0 holds s1, and so on to
    // s99, which holds s100. There is no cycle, so the limit on depth has to catch it.
    for (int i = 0; i < 100; ++i) {
        // The braces around "symbol" matter: the innermost pair is key and value, the next makes
        // the object, and the outer one makes the list of children.
        chain[symbol(i)] = {{"size", {1, 1}}, {"children", {{{"symbol", symbol(i + 1)}}}}};
    }
    // Closes the chain with a real symbol, so that a missing one cannot be the cause of the error.
    chain["s100"] = {{"size", {1, 1}}};
    writeArt("chain", chain);
    EXPECT_NE(message("chain", "s0").find("deeper"), std::string::npos);
    // A failed symbol is not kept half-built: asking again gives the same error.
    EXPECT_NE(message("ring", "a").find("holds itself"), std::string::npos);
}

// The labels are given with the later frame first, and one child starts on frame 3, so that
// sorting and the frame range are tested along with plain reading.
TEST_F(ArtFolder, ReadsShapesTextsPicturesNestedSymbolsAndTimelines) {
    writeArt("good", json::parse(R"({
        "leaf": {"size": [4, 4], "graphics": [["fill", "#00FF00"], ["rect", 0, 0, 4, 4]]},
        "whole": {
            "size": [100, 50], "frames": 10, "labels": [["end", 10], ["start", 1]], "stops": "all",
            "graphics": [["fill", "#102030", 0.5], ["path", "M0 0 H100 V50 Q50 60 0 50 Z"]],
            "children": [
                {"name": "txt", "text": {"text": "Bonjour", "font": "Lady Copra", "size": 30, "color": "#FFD447",
                                         "align": "center", "width": 100, "height": 40},
                 "filters": [{"type": "glow", "color": "#000000"}]},
                {"name": "pic", "bitmap": "images/red.png", "smoothing": true, "x": 5},
                {"name": "nested", "symbol": "leaf", "frames": [3, 10]},
                {"name": "moving", "clip": {"graphics": [["rect", 0, 0, 1, 1]]},
                 "keys": [{"frame": 1, "x": 0, "alpha": 0.5, "tween": true}, {"frame": 5, "x": 40}]}
            ]
        }
    })"));
    app::ArtLibrary library(folder_);
    auto symbol = library.symbol("good", "whole");
    EXPECT_EQ(symbol->width, 100);
    EXPECT_EQ(symbol->height, 50);
    const auto& model = *symbol->model;
    EXPECT_EQ(model.totalFrames, 10);
    ASSERT_EQ(model.labels.size(), 2u);
    EXPECT_EQ(model.labels[0].name, "start"); // in frame order
    // "stops": "all" has to become one stop for each of the 10 frames.
    EXPECT_EQ(model.stopFrames.size(), 10u);
    // The path: move, two lines, a curve and the closing line.
    EXPECT_EQ(model.graphics.size(), 1u + 5u);
    // Item 0 is the fill, 1 the move, 2 and 3 the lines from H and V, 4 the curve from Q and 5 the
    // line that Z closes with.
    EXPECT_TRUE(std::holds_alternative<platform::GraphicsCommand::CurveTo>(model.graphics[4].op));

    auto clip = std::make_shared<platform::MovieClip>(symbol->model);
    auto text = clip->getChildByName("txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->filters().size(), 1u);
    auto pic = std::dynamic_pointer_cast<platform::Bitmap>(clip->getChildByName("pic"));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->x(), 5);
    EXPECT_EQ(pic->bitmapData()->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(clip->getChildByName("nested"), nullptr); // from frame 3 on
    // Fetched before the jump and read after it, so the clip must move this same object and not
    // replace it.
    auto moving = clip->getChildByName("moving");
    // A keyframe keeps the values before it that it does not name: alpha stays 0.5.
    clip->gotoAndStop(3);
    // The tween goes from x 0 on frame 1 to x 40 on frame 5. Frame 3 is (3 - 1) / (5 - 1) = half
    // way, so x is 20.
    EXPECT_NEAR(moving->x(), 20, 1e-9);
    EXPECT_NEAR(moving->alpha(), 0.5, 1e-9);
    EXPECT_NE(clip->getChildByName("nested"), nullptr);
    // A symbol is built once and shared by the symbols that hold it.
    EXPECT_EQ(library.symbol("good", "leaf")->model.get(),
              std::get<std::shared_ptr<const platform::ClipModel>>(model.children[2].content).get());
}

} // namespace
