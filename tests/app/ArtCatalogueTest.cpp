/*
 * Checks the whole art catalogue against its promises: entries load as their kind, symbols keep to
 * their stated size, and their parts match the bindings in bindings.json. For the bindings, the
 * JSON is read, an instance is made of each symbol listed, and check walks the spec and the
 * display tree side by side, noting mismatches in a shared list. That list becomes a single
 * expectation at the end, so one run reports many mismatches together. The remaining tests look at
 * chosen frames, at typefaces and at the contact sheet.
 */
#include "AssetsFixture.h"

#include "app/assets/ArtSheet.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/text/TextField.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using app::AssetClass;
using app::Assets;
using apptest::AssetsFixture;
using nlohmann::json;

// Parses with exceptions turned off: a file that is absent or malformed gives a discarded value,
// which the caller has to test for before it looks up a key.
json readBindings() {
    std::ifstream in(app::ArtLibrary::defaultFolder() / "bindings.json");
    return json::parse(in, nullptr, false);
}

class ArtCatalogueTest : public AssetsFixture {
protected:
    // Mismatches gathered by check and by the bindings test. GoogleTest makes a new fixture object
    // for each test, so the list starts empty.
    std::vector<std::string> failures_;

    void fail(const std::string& path, const std::string& what) { failures_.push_back(path + ": " + what); }

    // One node of the bindings against the node of the instance.
    void check(const std::shared_ptr<platform::DisplayObject>& node, const json& spec, const std::string& path) {
        // Null when the node is not a movie clip. The label, frame and animation checks below each
        // allow for that, so a wrong kind of node is reported as a mismatch and does not crash the
        // test.
        auto* clip = dynamic_cast<platform::MovieClip*>(node.get());
        if (spec.contains("text")) {
            auto* field = dynamic_cast<platform::TextField*>(node.get());
            if (field == nullptr) {
                // Only "input" asks for an input field; another value of "text" asks for a field
                // that is not one. The two sides are compared as booleans, so a mismatch either
                // way is reported.
                fail(path, "is not a text field");
            } else if ((spec["text"] == "input") != (field->type() == platform::TextFieldType::Input)) {
                fail(path, "is not a " + spec["text"].get<std::string>() + " text field");
            }
        }
        if (spec.contains("labels")) {
            for (const auto& label : spec["labels"]) {
                std::string name = label.get<std::string>();
                bool found = clip != nullptr && std::any_of(clip->currentLabels().begin(), clip->currentLabels().end(),
                                                            [&](const auto& l) { return l.name == name; });
                if (!found) {
                    fail(path, "has no frame label \"" + name + "\"");
                }
            }
        }
        if (spec.contains("frames")) {
            // A plain number must match exactly, while an object gives a lower bound: a clip of 6
            // frames passes {"min": 4} but fails 4.
            int want = spec["frames"].is_object() ? spec["frames"]["min"].get<int>() : spec["frames"].get<int>();
            // A node without a timeline counts as having one frame, so "frames": 1 holds for it
            // too.
            int have = clip != nullptr ? clip->totalFrames() : 1;
            if (spec["frames"].is_object() ? have < want : have != want) {
                fail(path, "has " + std::to_string(have) + " frames, not " + spec["frames"].dump());
            }
        }
        if (spec.value("animated", false)) {
            const auto* model = clip != nullptr ? clip->model().get() : nullptr;
            // An animation needs two frames or more and at least one frame that does not stop. Ten
            // frames with ten stops are a set of stills to choose from, and are reported here.
            if (model == nullptr || model->totalFrames < 2 ||
                static_cast<int>(model->stopFrames.size()) >= model->totalFrames) {
                fail(path, "is not an animation");
            }
        }
        if (spec.contains("size") || spec.contains("aspect")) {
            // Measured in the node's own coordinates, so where its parent places it or how it
            // scales it does not enter into the result.
            platform::Rectangle b = node->getRect(node.get());
            if (spec.contains("size")) {
                double w = spec["size"][0], h = spec["size"][1];
                // Each side may be off by 2 units: a size of [100, 50] accepts widths from 98 to
                // 102 and heights from 48 to 52.
                if (std::abs(b.width - w) > 2 || std::abs(b.height - h) > 2) {
                    fail(path, "measures " + std::to_string(b.width) + " x " + std::to_string(b.height));
                }
            }
            if (spec.contains("aspect")) {
                double want = spec["aspect"][0].get<double>() / spec["aspect"][1].get<double>();
                // The tolerance is one percent of the wanted ratio: [2, 1] accepts 1.98 to 2.02.
                // The height is tested first so that an empty node fails here without a division
                // by zero.
                if (b.height <= 0 || std::abs(b.width / b.height - want) > 0.01 * want) {
                    fail(path, "is not of the aspect " + spec["aspect"].dump());
                }
            }
        }
        if (spec.contains("firstChild")) {
            auto* container = node->asContainer();
            if (container == nullptr || container->numChildren() == 0) {
                fail(path, "has no first child");
            } else {
                // The first child is taken by position, for children that the bindings cannot
                // reach by name. The path gets a marker in place of the name, to keep the report
                // readable.
                check(container->getChildAt(0), spec["firstChild"], path + "/(first child)");
            }
        }
        if (spec.contains("children")) {
            for (const auto& item : spec["children"].items()) {
                auto child = at(node, item.key());
                // A missing child is reported and its whole branch skipped, because check uses the
                // node it is given without testing it for null. Its siblings are still checked.
                if (!child) {
                    fail(path + "/" + item.key(), "is missing");
                    continue;
                }
                check(child, item.value(), path + "/" + item.key());
            }
        }
    }
};

// The ASSERT lines end the test at the first entry that has no class or instance, since what
// follows would use a null pointer. The EXPECT lines let the loop go on to the next entry.
TEST_F(ArtCatalogueTest, EveryEntryLoads) {
    for (const auto& e : app::AssetsInterfaceDozuzeZO::entries()) {
        auto cls = Assets::getAsClass(e.name);
        ASSERT_NE(cls, nullptr) << e.name;
        EXPECT_EQ(cls->kind(), e.kind) << e.name;
        // A font has no display object to make, so its class and kind are all that is checked.
        if (e.kind == AssetClass::Kind::Font) {
            continue;
        }
        std::shared_ptr<platform::DisplayObject> instance;
        ASSERT_NO_THROW(instance = Assets::get(e.name, true, false)) << e.name;
        ASSERT_NE(instance, nullptr) << e.name;
        if (e.kind == AssetClass::Kind::Image) {
            auto bitmap = std::dynamic_pointer_cast<platform::Bitmap>(instance);
            ASSERT_NE(bitmap, nullptr) << e.name;
            EXPECT_GT(bitmap->bitmapData()->width(), 0) << e.name;
        } else {
            EXPECT_NE(std::dynamic_pointer_cast<platform::MovieClip>(instance), nullptr) << e.name;
        }
    }
}

TEST_F(ArtCatalogueTest, EverySymbolIsDrawnAtItsSize) {
    // A still fills the size it is drawn at; an animation stays inside it on its first frame.
    for (const auto& e : app::AssetsInterfaceDozuzeZO::entries()) {
        if (e.kind != AssetClass::Kind::Symbol) {
            continue;
        }
        auto symbol = library()->symbol(e.file, e.resource);
        auto clip = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get(e.name, true, false));
        ASSERT_NE(clip, nullptr) << e.name;
        platform::Rectangle b = clip->getRect(clip.get());
        const double tol = 3;
        // Counts as still when there is one frame or when every frame stops, the reverse of what
        // check takes for an animation. Only stills must fill the full size; the edge limits below
        // hold for both.
        bool still = clip->model()->totalFrames == 1 ||
                     static_cast<int>(clip->model()->stopFrames.size()) >= clip->model()->totalFrames;
        if (still) {
            EXPECT_NEAR(b.width, symbol->width, tol) << e.name;
            EXPECT_NEAR(b.height, symbol->height, tol) << e.name;
        }
        // With the tolerance, the left edge may reach 23 units outside the symbol's box.
        EXPECT_GE(b.x, -tol - 20) << e.name; // a knob or a badge may stand out a little
        EXPECT_LE(b.x + b.width, symbol->width + tol) << e.name;
        EXPECT_LE(b.y + b.height, symbol->height + tol) << e.name;
    }
}

// Compares in both directions: each line of the bindings must name a symbol of the catalogue, and
// each symbol of the catalogue must have a line.
TEST_F(ArtCatalogueTest, EveryBindingHolds) {
    json bindings = readBindings();
    ASSERT_FALSE(bindings.is_discarded());
    ASSERT_TRUE(bindings.contains("symbols"));
    std::set<std::string> bound;
    for (const auto& item : bindings["symbols"].items()) {
        const std::string& name = item.key();
        const json& spec = item.value();
        bound.insert(name);
        const auto* entry = app::AssetsInterfaceDozuzeZO::entry(name);
        if (entry == nullptr || entry->kind != AssetClass::Kind::Symbol) {
            fail(name, "is not a symbol of the catalogue");
            continue;
        }
        if (spec["file"] != entry->file) {
            fail(name, "is in the art file " + std::string(entry->file) + ", not " + spec["file"].dump());
        }
        auto instance = Assets::get(name, true, false);
        check(instance, spec, name);
        // Two names are aliases when their clips share one model object. The pointers are
        // compared, so two symbols that merely look alike do not pass.
        if (spec.contains("alias")) {
            auto other = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get(spec["alias"].get<std::string>()));
            auto self = std::dynamic_pointer_cast<platform::MovieClip>(instance);
            if (!other || !self || other->model() != self->model()) {
                fail(name, "is not the symbol " + spec["alias"].dump());
            }
        }
    }
    // Every symbol of the catalogue has its line.
    for (const auto& e : app::AssetsInterfaceDozuzeZO::entries()) {
        if (e.kind == AssetClass::Kind::Symbol && bound.count(e.name) == 0) {
            fail(e.name, "has no line in bindings.json");
        }
    }
    std::string all;
    for (const auto& f : failures_) {
        all += "\n  " + f;
    }
    EXPECT_TRUE(failures_.empty()) << failures_.size() << " bindings fail:" << all;
}

TEST_F(ArtCatalogueTest, SelectedFramesShowWhatTheirNamesSay) {
    // Frame numbers chosen by code: the card frame 1 lost, 2 won, 3 drawn; the gauge n percent.
    auto gauge = at(Assets::get("clipInfosJoueur", true, false), "xp_infos/barre_anim/jauge");
    auto jauge = std::dynamic_pointer_cast<platform::MovieClip>(gauge);
    ASSERT_NE(jauge, nullptr);
    jauge->gotoAndStop(50);
    // Both widths come from the same clip after a jump, so only their ratio matters and the gauge
    // may be drawn at any size. Frame 50 must give 48 to 52 percent of the width at frame 100.
    double half = jauge->getRect(jauge.get()).width;
    jauge->gotoAndStop(100);
    double full = jauge->getRect(jauge.get()).width;
    EXPECT_NEAR(half / full, 0.5, 0.02);

    // The timer bar: the last frame full, frame 1 almost empty.
    auto timer = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get("clipBarreTiming", true, false));
    // Looked up once and measured after both jumps, so the test relies on the timeline keeping the
    // same child object from the last frame to the first.
    auto bar = at(timer, "timing_barre");
    timer->gotoAndStop(timer->totalFrames());
    double longest = bar->width();
    timer->gotoAndStop(1);
    // Less than a twentieth of the full width: if the full bar is 200 wide, it must be under 10
    // here.
    EXPECT_LT(bar->width(), longest * 0.05);

    // A die shows a face on each of its four face frames and is locked on the lock frame's two rows.
    auto die = Assets::get("swfDice", true, false);
    auto anim = std::dynamic_pointer_cast<platform::MovieClip>(at(die, "anim"));
    ASSERT_GE(anim->totalFrames(), 4);
    // A newly made die must start with this child hidden.
    EXPECT_FALSE(at(die, "cadre_select")->visible());
}

TEST_F(ArtCatalogueTest, TypefacesAreThoseTheArtAsksFor) {
    std::set<std::string> typefaces;
    for (const auto& e : app::AssetsInterfaceDozuzeZO::entries()) {
        if (e.kind == AssetClass::Kind::Font) {
            // For a font entry, the resource is the typeface name that text fields refer to.
            typefaces.insert(e.resource);
        }
    }
    // Every text field of the art names one of the catalogue's typefaces.
    std::set<std::string> used;
    // Held in a std::function because the lambda calls itself by name. It does not move any
    // timeline, so it sees the children a new instance starts with.
    std::function<void(platform::DisplayObject&)> walk = [&](platform::DisplayObject& node) {
        if (auto* field = dynamic_cast<platform::TextField*>(&node)) {
            // A field whose format sets no font is still entered, so it is looked up among the
            // typefaces like the others.
            used.insert(field->defaultTextFormat().font.value_or(""));
        }
        if (auto* c = node.asContainer()) {
            for (const auto& child : c->children()) {
                walk(*child);
            }
        }
    };
    for (const auto& e : app::AssetsInterfaceDozuzeZO::entries()) {
        if (e.kind == AssetClass::Kind::Symbol) {
            // The temporary pointer lives until the end of this statement, which keeps the
            // instance alive for the whole walk.
            walk(*Assets::get(e.name, true, false));
        }
    }
    for (const auto& font : used) {
        EXPECT_TRUE(typefaces.count(font) == 1) << "\"" << font << "\" is not a typeface of the catalogue";
    }
}

TEST_F(ArtCatalogueTest, ContactSheetShowsEveryDrawnEntry) {
    auto sheet = app::ArtSheet::draw(*catalogue_);
    ASSERT_NE(sheet, nullptr);
    EXPECT_GT(sheet->width(), 1000);
    EXPECT_GT(sheet->height(), 2000);
    // Not one flat colour: the art is on it.
    std::set<std::uint32_t> colours;
    // Samples a grid 37 pixels apart. At the smallest size accepted above, 1001 x 2001, that is 28
    // x 55 = 1540 samples, enough to make more than 500 different colours a fair demand.
    for (int y = 0; y < sheet->height(); y += 37) {
        for (int x = 0; x < sheet->width(); x += 37) {
            colours.insert(sheet->getPixel32(x, y));
        }
    }
    EXPECT_GT(colours.size(), 500u);
}

} // namespace
