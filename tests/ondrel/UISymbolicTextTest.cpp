/*
 * Checks how UISymbolicText turns bracketed tokens into text or pictures. A test registers global
 * or local symbols, builds a label and reads the resulting paragraph through a probe that flattens
 * it to a string or collects its inline pictures. Most tests need no stage or frame, because the
 * probe asks for a new paragraph at each call. Global symbols, the fallback callback and the token
 * pattern are static, so the fixture resets UISymbolicText before and after each test.
 */
#include "ondrel/controls/UISymbolicText.h"
#include "ondrel/controls/UISymbolicTextGraphicElement.h"

#include "ToolkitFixture.h"

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/text/ContentElement.h"
#include "platform/text/GraphicElement.h"
#include "platform/text/GroupElement.h"
#include "platform/text/TextBlock.h"
#include "platform/text/TextLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ondrel::testing {
namespace {

// A symbolic text that shows what its paragraph holds: texts as they are, each picture as "#".
class ProbeSymbolic : public UISymbolicText {
public:
    using UISymbolicText::UISymbolicText;

    // Builds a new paragraph at each call, so symbol functions run again each time and a changed
    // setting shows at once.
    std::string shown() const {
        auto block = tokenize();
        return flatten(*block->content());
    }
    // The inline pictures of the paragraph.
    std::vector<std::shared_ptr<platform::GraphicElement>> pictures() const {
        // The elements belong to a paragraph built just for this call; the shared pointers keep
        // them alive after it is gone. Two calls therefore return different objects.
        std::vector<std::shared_ptr<platform::GraphicElement>> out;
        collect(tokenize()->content(), out);
        return out;
    }
    const std::vector<std::shared_ptr<platform::TextLine>>& lines() const {
        ensureLines();
        return textLines;
    }

private:
    // Walks nested groups depth first, so the pieces come out in reading order. Groups are tested
    // first, because their content has to be visited piece by piece for pictures to show as "#".
    static std::string flatten(const platform::ContentElement& element) {
        if (const auto* group = dynamic_cast<const platform::GroupElement*>(&element)) {
            std::string out;
            for (const auto& e : group->elements()) {
                out += flatten(*e);
            }
            return out;
        }
        if (dynamic_cast<const platform::GraphicElement*>(&element) != nullptr) {
            return "#";
        }
        return element.text();
    }
    static void collect(const std::shared_ptr<platform::ContentElement>& element,
                        std::vector<std::shared_ptr<platform::GraphicElement>>& out) {
        if (auto group = std::dynamic_pointer_cast<platform::GroupElement>(element)) {
            for (const auto& e : group->elements()) {
                collect(e, out);
            }
        } else if (auto graphic = std::dynamic_pointer_cast<platform::GraphicElement>(element)) {
            out.push_back(graphic);
        }
    }
};

std::shared_ptr<platform::DisplayObject> square(int side) {
    return std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(side, side, true, 0xFF3366CC));
}

// Returns a factory, not a picture: a display object can have only one parent, so a symbol used
// twice in a text needs a new object for each use.
SymbolClass squareClass(int side) {
    return [side] { return square(side); };
}

class SymbolicText : public Toolkit {
protected:
    void SetUp() override {
        Toolkit::SetUp();
        UISymbolicText::resetForTesting();
        UISymbolicTextGraphicElement::registerFormat("capa", 18, 18);
    }
    void TearDown() override {
        UISymbolicText::resetForTesting();
        Toolkit::TearDown();
    }
    // Resolves one text in a temporary label with the "capa" box of 18 by 18. Local symbols are
    // added before the paragraph is built, since tokens are resolved during the build.
    static std::string show(const std::string& text, const std::vector<UISymbolicTextSymbol>& locals = {},
                            UISymbolicText::UnfoundSymbolCallback callback = nullptr) {
        ProbeSymbolic label(text, std::move(callback), "capa");
        label.addLocalSymbols(locals);
        return label.shown();
    }
};

TEST_F(SymbolicText, TokensAreScannedAndResolvedAsTheTableSays) {
    UISymbolicText::addSymbol({"key", std::string("K")});
    UISymbolicText::addSymbol({"a", std::string("A")});
    UISymbolicText::addSymbol({"a[b", std::string("AB")});
    UISymbolicText::addSymbol({"brackets", std::string("[b]")});
    UISymbolicText::addSymbol({"icon", squareClass(64)});
    const std::vector<UISymbolicTextSymbol> value30 = {{"VALUE", std::string("30")}};
    struct Case {
        const char* text;
        std::vector<UISymbolicTextSymbol> locals;
        const char* shown;
    };
    // A token runs to the first closing bracket after its key has begun, and an unknown key leaves
    // nothing, hence the two spaces in "before  after". Operands are plain decimals or local
    // symbols: a leading "+", a leading "." or an exponent gives ERREUR. Division follows floating
    // point, so 1/0 is Infinity, while 0/0 is not a number and gives ERREUR. Whole results lose
    // their decimals, and very large or small ones switch to exponents.
    const std::vector<Case> cases = {
        {"[ key ]", {}, "K"},       // blanks around the key
        {"x[\tkey\n]y", {}, "xKy"}, // any blank
        {"a [] b", {}, "a [] b"},   // no token
        {"[a]]", {}, "A]"},         // one token, then a bracket
        {"[a[b]", {}, "AB"},        // the key holds a bracket
        {"[brackets]", {}, "[b]"},  // a text value is not scanned again
        {"Cost [VALUE*2]", value30, "Cost 60"},
        {"Cost [VALUE*2]", {}, "Cost ERREUR"}, // a global symbol is no operand
        {"[10/4]", {}, "2.5"},
        {"[2.5*2]", {}, "5"},
        {"[0/0]", {}, "ERREUR"},
        {"[1/0] [-1/0]", {}, "Infinity -Infinity"},
        {"[3 - -2]", {}, "5"},
        {"[3--2]", {}, "ERREUR"}, // the left operand is "3-"
        {"[x-y]", {}, "ERREUR"},
        {"[+5*2] [.5*2] [1e3*1]", {}, "ERREUR ERREUR ERREUR"},
        {"[0.1+0.2]", {}, "0.30000000000000004"},
        {"[1000000000000000000000*10]", {}, "1e+22"},
        {"[0.0000001*1]", {}, "1e-7"},
        {"before [nobody] after", {}, "before  after"},
        {"[icon] and [icon]", {}, "# and #"},
        {"no token at all", {}, "no token at all"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(show(c.text, c.locals), c.shown);
    }
}

TEST_F(SymbolicText, ArithmeticNeverReachesTheCallbacksOtherKeysDoInOrder) {
    std::vector<std::string> asked;
    UISymbolicText::globalUnfoundSymbolCallback = [&](UISymbolicText&, const std::string& key) -> SymbolResult {
        asked.push_back("global:" + key);
        return std::string("G");
    };
    // "x-y" is read as arithmetic because of its operator, fails on operands that are not numbers,
    // and is not offered to the callback. "xy" has no operator, so it is looked up and reaches the
    // callback.
    EXPECT_EQ(show("[x-y][xy]"), "ERREURG");
    EXPECT_EQ(show("[xy]", {},
                   [&](UISymbolicText&, const std::string& key) -> SymbolResult {
                       asked.push_back("own:" + key);
                       return std::string("O");
                   }),
              "O");
    // "global:xy" comes from the first text. The second one asked only its own callback, which
    // takes the place of the global one when given.
    EXPECT_EQ(joined(asked), "global:xy own:xy");
}

TEST_F(SymbolicText, LocalSymbolsOverrideGlobalOnesForOneTextAndFunctionsRunAtEachBuild) {
    UISymbolicText::addSymbol({"who", std::string("global")});
    int calls = 0;
    // The counter is captured by reference, so it records each run of the function. The second
    // build gives "count2", which shows that results are not kept between builds.
    UISymbolicText::addSymbol({"count", SymbolFunction([&](UISymbolicText&, const std::string& key) -> SymbolResult {
                                   return key + std::to_string(++calls);
                               })});
    ProbeSymbolic mine("[who] [count]");
    mine.addLocalSymbol({"who", std::string("local")});
    // Has no local symbol, so it shows that the override in the other label did not change the
    // global table.
    ProbeSymbolic other("[who]");
    EXPECT_EQ(mine.shown(), "local count1");
    EXPECT_EQ(mine.shown(), "local count2");
    EXPECT_EQ(other.shown(), "global");
}

TEST_F(SymbolicText, PicturesAreOnlyEverScaledDownIntoTheBox) {
    UISymbolicText::addSymbol({"big", squareClass(64)});
    UISymbolicText::addSymbol({"small", SymbolClass([] {
                                   return std::make_shared<platform::Bitmap>(
                                       std::make_shared<platform::BitmapData>(10, 12, true, 0xFF00FF00));
                               })});
    ProbeSymbolic boxed("[big][small]", nullptr, "capa");
    auto pictures = boxed.pictures();
    ASSERT_EQ(pictures.size(), 2u);
    // The scale is 18 / 64 = 0.28125, which brings both sides of the square to exactly 18.
    EXPECT_DOUBLE_EQ(pictures[0]->graphic()->scaleX(), 0.28125);
    EXPECT_DOUBLE_EQ(pictures[0]->elementWidth(), 18);
    EXPECT_DOUBLE_EQ(pictures[0]->elementHeight(), 18);
    // The picture sits inside a wrapping sprite, so the bitmap with its smoothing and snapping is
    // the first child, not the graphic itself.
    auto* bitmap =
        dynamic_cast<platform::Bitmap*>(static_cast<platform::Sprite&>(*pictures[0]->graphic()).getChildAt(0).get());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->smoothing());
    EXPECT_EQ(bitmap->pixelSnapping(), platform::PixelSnapping::Always);
    // 10 by 12 already fits into 18 by 18, so the scale stays at 1 and the picture is not
    // enlarged.
    EXPECT_DOUBLE_EQ(pictures[1]->graphic()->scaleX(), 1);
    EXPECT_DOUBLE_EQ(pictures[1]->elementWidth(), 10);

    // A key with no registered format means no box, so the picture keeps its full 64 px.
    ProbeSymbolic unboxed("[big]", nullptr, "unregistered");
    EXPECT_DOUBLE_EQ(unboxed.pictures()[0]->elementWidth(), 64);
}

TEST_F(SymbolicText, AToolkitElementTakesTheRoomOfItsOwnSizeBeforeAnythingIsDrawn) {
    // An image control waiting for its picture has its size but no drawn bounds yet.
    UISymbolicText::addSymbol({"wide", SymbolClass([] { return sizedElement(72, 36); })});
    ProbeSymbolic boxed("[wide]", nullptr, "capa");
    auto pictures = boxed.pictures();
    ASSERT_EQ(pictures.size(), 1u);
    // The smaller of the two ratios is used for both sides: 18 / 72 = 0.25 against 18 / 36 = 0.5.
    // The result is 18 by 9, inside the box with its proportions kept.
    EXPECT_DOUBLE_EQ(pictures[0]->graphic()->scaleX(), 0.25);
    EXPECT_DOUBLE_EQ(pictures[0]->elementWidth(), 18);
    EXPECT_DOUBLE_EQ(pictures[0]->elementHeight(), 9);
    ProbeSymbolic unboxed("[wide]", nullptr, "unregistered");
    EXPECT_DOUBLE_EQ(unboxed.pictures()[0]->elementWidth(), 72);
    EXPECT_DOUBLE_EQ(unboxed.pictures()[0]->elementHeight(), 36);
}

TEST_F(SymbolicText, APictureTallerThanTheFontSpreadsTheLinesAndTheShiftMovesItDown) {
    UISymbolicText::addSymbol({"big", squareClass(64)});
    ProbeSymbolic plain("one two");
    ProbeSymbolic tall("one [big] two");
    plain.setFontSize(12);
    tall.setFontSize(12);
    ASSERT_EQ(tall.lines().size(), 1u);
    // No box applies here, so the line must make room for the full 64 px picture although the font
    // size is 12.
    EXPECT_GE(tall.lines()[0]->totalHeight(), 64);
    EXPECT_GT(tall.measuredHeight(), plain.measuredHeight() + 40);

    // Reads the shift from a newly built paragraph at each call, so the second check sees the new
    // value without a frame.
    auto shiftOf = [](ProbeSymbolic& text) { return text.pictures()[0]->elementFormat()->baselineShift(); };
    EXPECT_EQ(shiftOf(tall), 0);
    tall.setGraphicBaselineShift(3);
    EXPECT_EQ(shiftOf(tall), 3);
}

TEST_F(SymbolicText, BadSymbolsPatternsAndBoxesAreRefused) {
    // An empty function or class is refused when the symbol is created, not later when a text uses
    // it.
    expectError([] { UISymbolicTextSymbol("x", SymbolFunction()); },
                "Une classe, une fonction ou une chaîne de caractères est attendue pour le paramètre value.");
    expectError([] { UISymbolicTextSymbol("x", SymbolClass()); },
                "Une classe, une fonction ou une chaîne de caractères est attendue pour le paramètre value.");
    expectError([] { UISymbolicTextGraphicElement("nope", "http://127.0.0.1:1/x.png"); }, "Format 'nope' inconnu.");

    // A pattern that declares itself not global is refused, since a text may hold several tokens
    // and scanning has to go on after the first.
    class FirstOnly final : public UISymbolicText::TokenPattern {
    public:
        std::optional<UISymbolicText::TokenMatch> find(std::string_view, std::size_t) const override { return {}; }
        bool global() const override { return false; }
    };
    expectError([] { UISymbolicText::setCustomRegExp(std::make_shared<FirstOnly>()); },
                "L'expression régulière doit être globale.");
    EXPECT_EQ(show("[a]", {{"a", std::string("A")}}), "A"); // the default pattern stays
}

TEST_F(SymbolicText, ACustomPatternThatMatchesNothingStillMovesForward) {
    // "{key}" tokens, and an empty match at every position.
    class Braces final : public UISymbolicText::TokenPattern {
    public:
        // When no complete token is left, this returns an empty match at the starting position,
        // even at the end of the text. The scanner has to step forward and stop by itself, or it
        // would loop forever.
        std::optional<UISymbolicText::TokenMatch> find(std::string_view text, std::size_t from) const override {
            auto open = text.find('{', from);
            auto close = open == std::string_view::npos ? open : text.find('}', open);
            if (close == std::string_view::npos) {
                return UISymbolicText::TokenMatch{from, from, from, from};
            }
            // The first pair bounds the whole token, the second the key inside it. In "x{a}y" the
            // token is 1 to 4 and the key 2 to 3, with the ends exclusive.
            return UISymbolicText::TokenMatch{open, close + 1, open + 1, close};
        }
        bool global() const override { return true; }
    };
    UISymbolicText::setCustomRegExp(std::make_shared<Braces>());
    // The custom pattern replaces the default one, so "[a]" stays as it is although a symbol "a"
    // exists.
    EXPECT_EQ(show("x{a}y [a] z", {{"a", std::string("A")}}), "xAy [a] z");
}

TEST_F(SymbolicText, ScanningArbitraryBytesKeepsEveryByte) {
    // The inputs cover unclosed and doubled brackets, bytes that are not valid UTF-8, and a zero
    // byte. That last string needs its explicit length, or it would end at the zero.
    const std::string inputs[] = {"", "[", "]", "[[[", "]]]", "[]]", "[\xff\xfe]", std::string("[\0]", 3), "a[b]c[d"};
    for (const auto& input : inputs) {
        std::string rebuilt;
        for (const auto& piece : UISymbolicText::scanTokens(input)) {
            // Token pieces hold only the key, so the brackets are put back before comparing with
            // the input.
            rebuilt += piece.token ? "[" + piece.text + "]" : piece.text;
        }
        EXPECT_EQ(rebuilt, input);
    }
    auto pieces = UISymbolicText::scanTokens("a[b]c[d");
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].text, "a");
    EXPECT_TRUE(pieces[1].token);
    // An opening bracket that is never closed is ordinary text and stays in one piece with what
    // comes before it.
    EXPECT_EQ(pieces[2].text, "c[d");
}

TEST_F(SymbolicText, ReplacingALabelTakesItsPlaceNameAndLook) {
    auto parent = std::make_shared<platform::Sprite>();
    auto before = std::make_shared<platform::Sprite>();
    auto label = std::make_shared<UIFTEText>("Cost [VALUE]");
    label->setName("txt");
    label->setX(12);
    label->setFontSize(21);
    label->setAlignment("center");
    label->setInterline(3);
    label->setMaxWidth(200);
    // The label goes between two sprites, so index 1 shows that the replacement took its exact
    // place.
    parent->addChild(before);
    parent->addChild(label);
    parent->addChild(std::make_shared<platform::Sprite>());

    auto text = UISymbolicText::replaceUIFTEText(*label, nullptr, "capa");
    EXPECT_EQ(label->platform::DisplayObject::parent(), nullptr);
    EXPECT_EQ(parent->getChildIndex(text.get()), 1);
    EXPECT_EQ(parent->getChildByName("txt"), text);
    EXPECT_EQ(text->x(), 12);
    EXPECT_EQ(text->fontSize(), 21u);
    EXPECT_EQ(text->alignment(), "center");
    EXPECT_EQ(text->interline(), 3);
    EXPECT_EQ(text->maxWidth(), 200);
    // The text is carried over with its token unresolved, so symbols are still looked up when the
    // new label builds its paragraph.
    EXPECT_EQ(text->text(), "Cost [VALUE]");
    EXPECT_EQ(text->graphicElementFormatKey(), "capa");
}

} // namespace
} // namespace ondrel::testing
