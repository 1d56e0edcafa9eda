/*
 * Checks how Assets turns a name into a display object. The fixture registers the catalogue before
 * each test; Assets::get then finds the name's class in the registered tables and makes an
 * instance. The tests look at what happens to that instance on the way: pointer input is turned
 * off, timelines are stopped on request and dynamic text fields are handed to a converter hook.
 * The registry is shared static state, so the fixture resets it around each test. The last test
 * runs a headless toolkit in place of the fake hook, to see real labels.
 */
#include "AssetsFixture.h"

#include "app/assets/AssetTable.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/core/UIElementRenderer.h"
#include "ondrel/skins/base/BaseSkin.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "platform/time/FakeClock.h"
#include "platform/window/Runtime.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using app::AssetClass;
using app::Assets;
using apptest::AssetsFixture;

// The shape of the embedded sounds' table: entries by sound id.
class FakeSoundTable final : public app::AssetTable {
public:
    // Makes one sound class per distinct id; an id given twice keeps a single entry, the later
    // one.
    explicit FakeSoundTable(std::vector<std::string> ids) {
        for (auto& id : ids) {
            classes_[id] = std::make_shared<AssetClass>(id, AssetClass::Kind::Sound);
        }
    }
    // The map is keyed by std::string with the default ordering, so the view is copied into a
    // string for the lookup. A miss gives null.
    std::shared_ptr<const AssetClass> find(std::string_view name) const override {
        auto it = classes_.find(std::string(name));
        return it != classes_.end() ? it->second : nullptr;
    }

private:
    std::map<std::string, std::shared_ptr<const AssetClass>> classes_;
};

// Stands in for the label class: a shape named like the field takes its index.
struct FakeLabels {
    // Field names in the order the hook was called, so a test can check both which fields were
    // converted and in what order.
    std::vector<std::string> converted;
    // The hook keeps a bare pointer to this object, so the FakeLabels must still exist whenever a
    // later conversion runs.
    void install() {
        Assets::setTextFieldConverter([this](const std::shared_ptr<platform::TextField>& field) {
            converted.push_back(field->name());
            auto* parent = field->parent();
            // The index has to be read while the field is still a child. Putting the label back at
            // that index keeps the siblings in place: with children a, inner, input and c,
            // replacing a at 0 leaves inner at 1.
            int index = parent->getChildIndex(field.get());
            auto label = std::make_shared<platform::Shape>();
            label->setName(field->name());
            parent->removeChild(field.get());
            parent->addChildAt(label, index);
        });
    }
};

// Walks the tree depth first and gives up at the first node that still takes pointer input. Nodes
// that are not interactive, such as plain shapes, pass, and a container is checked itself before
// its children.
bool everyInteractiveNodeIsOff(platform::DisplayObject& node) {
    if (auto* i = node.asInteractive(); i != nullptr && i->mouseEnabled()) {
        return false;
    }
    if (auto* c = node.asContainer()) {
        for (const auto& child : c->children()) {
            if (!everyInteractiveNodeIsOff(*child)) {
                return false;
            }
        }
    }
    return true;
}

// The set of names has as many members as the list has entries, which rules out duplicate names.
// The three kinds add up to the whole, 131 + 89 + 6 = 226, so an entry of some further kind would
// show as a mismatch.
TEST_F(AssetsFixture, CatalogueHolds226EntriesOfThreeKinds) {
    auto entries = app::AssetsInterfaceDozuzeZO::entries();
    std::set<std::string> names;
    std::map<AssetClass::Kind, int> kinds;
    for (const auto& e : entries) {
        names.insert(e.name);
        ++kinds[e.kind];
    }
    EXPECT_EQ(entries.size(), 226u);
    EXPECT_EQ(names.size(), 226u);
    EXPECT_EQ(kinds[AssetClass::Kind::Symbol], 131);
    EXPECT_EQ(kinds[AssetClass::Kind::Image], 89);
    EXPECT_EQ(kinds[AssetClass::Kind::Font], 6);
}

TEST_F(AssetsFixture, NamesNoTableHoldsGiveNothing) {
    EXPECT_EQ(Assets::get("clipQuiNexistePas"), nullptr);
    EXPECT_EQ(Assets::getAsClass("clipQuiNexistePas"), nullptr);
    EXPECT_EQ(Assets::getAsClass(""), nullptr);
    // With the tables gone even a name of the catalogue gives null, so a lookup before
    // registration fails quietly instead of crashing.
    Assets::resetForTesting();
    EXPECT_EQ(Assets::get("clipFondMenu"), nullptr);
}

// The one table left is the catalogue from SetUp; a null table must not take a place in the list,
// where a search would run into it.
TEST_F(AssetsFixture, RegisteringNothingChangesNothing) {
    Assets::registerAssets(nullptr);
    EXPECT_EQ(Assets::gameAssets().size(), 1u);
}

TEST_F(AssetsFixture, TablesAreSearchedInRegistrationOrder) {
    // The sounds come second: their ids are found there, a linkage name of the catalogue hides a
    // sound of the same name.
    Assets::registerAssets(std::make_shared<FakeSoundTable>(std::vector<std::string>{"_clic", "clipFondMenu"}));
    auto clic = Assets::getAsClass("_clic");
    ASSERT_NE(clic, nullptr);
    EXPECT_EQ(clic->kind(), AssetClass::Kind::Sound);
    EXPECT_EQ(Assets::get("_clic"), nullptr); // a sound is not drawn
    // This name is in both tables. Getting a Symbol and not a Sound shows that the catalogue,
    // registered first in SetUp, wins.
    auto fond = Assets::getAsClass("clipFondMenu");
    ASSERT_NE(fond, nullptr);
    EXPECT_EQ(fond->kind(), AssetClass::Kind::Symbol);
}

TEST_F(AssetsFixture, EveryCallMakesANewInstance) {
    auto a = Assets::get("clipFondMenu");
    auto b = Assets::get("clipFondMenu");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Both show the same symbol.
    EXPECT_EQ(std::dynamic_pointer_cast<platform::MovieClip>(a)->model(),
              std::dynamic_pointer_cast<platform::MovieClip>(b)->model());
}

// mouseEnabled and mouseChildren are separate switches. The first is off throughout the tree,
// while the second stays on for the containers checked here, so turning one node back on is enough
// to make it respond.
TEST_F(AssetsFixture, PointerInputIsOffOnEveryNodeButContainersStillPassIt) {
    auto panel = Assets::get("clipInfosJoueur");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(everyInteractiveNodeIsOff(*panel));
    // A caller that turns the instance back on gets clicks anywhere on it, with itself as target.
    EXPECT_TRUE(panel->asContainer()->mouseChildren());
    EXPECT_TRUE(at(panel, "fond")->asContainer()->mouseChildren());
}

TEST_F(AssetsFixture, StopAnimStopsEveryTimelineAtItsFirstFrame) {
    auto fx = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get("fxDegat", true));
    ASSERT_NE(fx, nullptr);
    // More than one frame is needed for the stop to mean anything; a clip of a single frame would
    // stand at frame 1 anyway. Frames count from 1.
    EXPECT_GT(fx->totalFrames(), 1);
    EXPECT_EQ(fx->currentFrame(), 1);
    EXPECT_FALSE(fx->isPlaying());

    // The stop has to reach nested clips too, so this looks at a child timeline and not at the
    // root.
    auto dice = Assets::get("swfDice", true);
    auto anim = std::dynamic_pointer_cast<platform::MovieClip>(at(dice, "anim"));
    ASSERT_NE(anim, nullptr);
    EXPECT_FALSE(anim->isPlaying());

    // Without the second argument the same effect plays from the start, which shows that the stop
    // above came from the flag and not from the art.
    auto playing = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get("fxDegat"));
    EXPECT_TRUE(playing->isPlaying());
}

// No converter is installed by this test, so the art's own TextField stays in the plate and its
// format can be read directly.
TEST_F(AssetsFixture, TextPlateKeepsItsFieldWithTheArtsFormatWithoutTheLabelClass) {
    auto plate = Assets::get("clipTxtMenuHaut");
    auto field = std::dynamic_pointer_cast<platform::TextField>(at(plate, "txt"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->type(), platform::TextFieldType::Dynamic);
    EXPECT_TRUE(field->embedFonts());
    const auto& format = field->defaultTextFormat();
    // The format's members are optional. The fallback given to value_or differs from the expected
    // value on each of these lines, so a member that was not set fails the check; alignment, for
    // instance, falls back to Left where Center is expected.
    EXPECT_EQ(format.font.value_or(""), "Lady Copra");
    EXPECT_EQ(format.size.value_or(0), 46);
    EXPECT_EQ(format.color.value_or(0), 0xFFFFFFu);
    EXPECT_EQ(format.align.value_or(platform::TextFormatAlign::Left), platform::TextFormatAlign::Center);
    EXPECT_FALSE(field->filters().empty()); // the rim and shadow of the plate's look
}

// Covers the three ways through Assets::get: a dynamic field is converted, an input field stays a
// TextField because the user types into it, and a false third argument skips conversion for the
// whole instance.
TEST_F(AssetsFixture, DynamicFieldsGoThroughTheLabelHookInputFieldsDoNot) {
    FakeLabels labels;
    labels.install();
    auto plate = Assets::get("clipTxtMenuHaut");
    EXPECT_EQ(labels.converted, std::vector<std::string>{"txt"});
    EXPECT_NE(std::dynamic_pointer_cast<platform::Shape>(at(plate, "txt")), nullptr);

    labels.converted.clear();
    auto input = Assets::get("clipTxtInputGris");
    EXPECT_TRUE(labels.converted.empty());
    auto field = std::dynamic_pointer_cast<platform::TextField>(at(input, "txt"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->type(), platform::TextFieldType::Input);

    // Cleared again so that the emptiness checked below speaks for this call alone.
    labels.converted.clear();
    auto kept = Assets::get("clipTxtMenuHaut", false, false);
    EXPECT_TRUE(labels.converted.empty());
    EXPECT_NE(std::dynamic_pointer_cast<platform::TextField>(at(kept, "txt")), nullptr);
}

TEST_F(AssetsFixture, ConversionVisitsChildrenInOrderDepthFirstAndGoesOnAfterEachReplacement) {
    FakeLabels labels;
    labels.install();
    auto block = Assets::get("clipBlockCombat");
    // Every dynamic field of the block became a label, nested ones included.
    EXPECT_NE(std::dynamic_pointer_cast<platform::Shape>(at(block, "txt_mode_user/txt/txt")), nullptr);
    // at() gives null for a path that does not exist, and the cast of null is null, so a missing
    // field fails here just as an unconverted one does.
    EXPECT_NE(std::dynamic_pointer_cast<platform::Shape>(at(block, "txt_round")), nullptr);
    // The order of the visit: a container's children by index, depth first.
    auto root = std::make_shared<platform::Sprite>();
    auto first = std::make_shared<platform::TextField>();
    first->setName("a");
    auto inner = std::make_shared<platform::Sprite>();
    auto nested = std::make_shared<platform::TextField>();
    nested->setName("b");
    inner->addChild(nested);
    auto input = std::make_shared<platform::TextField>();
    input->setName("input");
    input->setType(platform::TextFieldType::Input);
    auto last = std::make_shared<platform::TextField>();
    last->setName("c");
    root->addChild(first);
    root->addChild(inner);
    root->addChild(input);
    root->addChild(last);
    labels.converted.clear();
    // Expected visit: a at index 0, then b inside the container at index 1, then the input field
    // at 2 is passed over, then c at 3. A walk that lost its place after a replacement would miss
    // b or c.
    Assets::textFieldsToUIFTEText(root.get());
    EXPECT_EQ(labels.converted, (std::vector<std::string>{"a", "b", "c"}));
    // The input field is the same object at the same index, so the replacements around it moved
    // nothing.
    EXPECT_EQ(root->getChildAt(2).get(), input.get());
}

TEST_F(AssetsFixture, NodeVisitorsLeaveOtherNodesAlone) {
    platform::Shape shape;
    Assets::setMouseEnable(shape, false); // not interactive: nothing to do
    // This clip plays when made without the stop flag; the assertion on isPlaying makes sure there
    // is a running timeline to stop.
    auto clip = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get("fxBonus"));
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->isPlaying());
    // The flag sets pointer input, here to on, while the stop happens whatever its value: passing
    // true still halts the clip.
    Assets::setMouseEnableAndStop(*clip, true);
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_TRUE(clip->mouseEnabled());
}

// Two names may share one symbol: the instances have the same model, yet the class found under the
// second name reports that name and not the first.
TEST_F(AssetsFixture, AliasesGiveTheSameSymbol) {
    const std::pair<const char*, const char*> pairs[] = {{"clipTxtInputGris", "clipTxtInputViolet"},
                                                         {"clipIcoAjout", "clipIcoPlus"},
                                                         {"clipCoffreLumiere", "clipCoffreGain"}};
    for (const auto& [a, b] : pairs) {
        auto one = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get(a));
        auto two = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get(b));
        ASSERT_NE(one, nullptr) << a;
        ASSERT_NE(two, nullptr) << b;
        EXPECT_EQ(one->model(), two->model()) << a << " and " << b;
        EXPECT_EQ(Assets::getAsClass(b)->name(), b);
    }
}

TEST_F(AssetsFixture, ImagesAreBitmapsWithTheirOwnPixels) {
    auto flag = std::dynamic_pointer_cast<platform::Bitmap>(Assets::get("icoFR"));
    ASSERT_NE(flag, nullptr);
    ASSERT_NE(flag->bitmapData(), nullptr);
    EXPECT_EQ(flag->bitmapData()->width(), 64);
    EXPECT_EQ(flag->bitmapData()->height(), 64);

    // What the image control is given: a class whose instances are bitmaps.
    auto cls = Assets::getAsClass("icoFR");
    ASSERT_EQ(cls->kind(), AssetClass::Kind::Image);
    // factory() gives a callable and the second pair of parentheses makes the instance.
    auto made = std::dynamic_pointer_cast<platform::Bitmap>(cls->factory()());
    ASSERT_NE(made, nullptr);
    // Freeing one instance's pixels leaves the next one whole.
    made->bitmapData()->dispose();
    auto again = std::dynamic_pointer_cast<platform::Bitmap>(cls->newInstance());
    // The surface must still be there after the other instance was disposed, so pixels cannot be
    // shared between instances. The centre pixel of the 64 by 64 image is then compared with the
    // first flag's.
    ASSERT_NE(again->bitmapData()->surface(), nullptr);
    EXPECT_EQ(again->bitmapData()->getPixel32(32, 32), flag->bitmapData()->getPixel32(32, 32));
}

// A font class carries a typeface name for text formats and has nothing to draw, so getAsClass
// finds it while get gives null.
TEST_F(AssetsFixture, TypefacesAreClassesWithNoInstance) {
    auto font = std::dynamic_pointer_cast<const app::FontAssetClass>(Assets::getAsClass("fontLadyCopraCFF"));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->typeface(), "Lady Copra");
    EXPECT_EQ(Assets::get("fontLadyCopraCFF"), nullptr);
}

// The factory does not keep its class alive. Both owners have to let go, the registry through the
// reset and the fixture through catalogue_, before the call gives null.
TEST_F(AssetsFixture, FactoryOfAGoneClassMakesNothing) {
    auto factory = Assets::getAsClass("clipFondMenu")->factory();
    ASSERT_NE(factory(), nullptr);
    Assets::resetForTesting();
    catalogue_.reset();
    EXPECT_EQ(factory(), nullptr);
}

} // namespace

namespace {

using app::Assets;
using apptest::AssetsFixture;

// With the toolkit running, the art's dynamic text fields become text-engine labels that keep the
// designers' format.
TEST_F(AssetsFixture, WithTheToolkitRunningTextPlatesHoldLabelsWithTheArtsFormat) {
    platform::RuntimeOptions options;
    options.headless = true;
    options.clock = std::make_shared<platform::FakeClock>();
    // The renderer is built on the runtime's stage, so it is declared after the runtime and is
    // destroyed before it. Both must exist before the plate is made, or its field would not become
    // a UIFTEText.
    platform::Runtime runtime(options);
    ondrel::UIElementRenderer renderer(runtime.stagePtr(), std::make_shared<ondrel::BaseSkin>());

    auto plate = Assets::get("clipTxtMenuHaut");
    auto label = std::dynamic_pointer_cast<ondrel::UIFTEText>(at(plate, "txt"));
    ASSERT_NE(label, nullptr);
    // The same values the TextField test reads from the art, here read back from the label: font,
    // size 46, white, centred and filtered. A format lost in the conversion shows up as a
    // difference between the two tests.
    EXPECT_EQ(label->font(), "Lady Copra");
    EXPECT_EQ(label->fontSize(), 46u);
    EXPECT_EQ(label->fontColor(), 0xFFFFFFu);
    EXPECT_EQ(label->alignment().value_or(""), "center");
    EXPECT_FALSE(label->filters().empty());
    EXPECT_EQ(std::dynamic_pointer_cast<platform::TextField>(at(plate, "txt")), nullptr);
    runtime.stage().removeChildren();
}

} // namespace
