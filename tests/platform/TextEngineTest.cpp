/*
 * Tests the text engine from the elements that hold text and pictures up to the finished lines. A
 * block is asked for one line at a time, each request naming the line before it, and after each
 * request the block tells how it ended: ordinary break, emergency break, complete or too narrow.
 * Most tests collect these answers with breakAll and compare the lines with slices of the source
 * text. Others check when a block lays its content out again, how formats are locked by use, and
 * how pictures and justification change a line.
 */
#include "platform/core/Error.h"
#include "platform/display/Shape.h"
#include "platform/text/ElementFormat.h"
#include "platform/text/FontDescription.h"
#include "platform/text/GraphicElement.h"
#include "platform/text/GroupElement.h"
#include "platform/text/SpaceJustifier.h"
#include "platform/text/TextBlock.h"
#include "platform/text/TextElement.h"
#include "platform/text/TextLine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;
using Result = TextLineCreationResult;

// Each call makes a new format with its own font description. Formats are locked once a line is
// made with them, so sharing one between tests would let them affect each other.
std::shared_ptr<ElementFormat> format(double size = 20, const std::string& font = "Trebuchet MS") {
    return std::make_shared<ElementFormat>(
        std::make_shared<FontDescription>(font, FontWeight::Normal, FontPosture::Normal, FontLookup::EmbeddedCFF),
        size);
}

// Breaks a block the way a label does: line after line while the engine reports ordinary breaks.
struct Broken {
    std::vector<std::shared_ptr<TextLine>> lines;
    // Holds one entry per request. It is one longer than the lines when the last request gave no
    // line, and equally long when an emergency break ended the run.
    std::vector<Result> results;
};

Broken breakAll(TextBlock& block, double width) {
    Broken out;
    std::shared_ptr<TextLine> previous;
    // The limit keeps a block that never reports an end from hanging the test.
    for (int guard = 0; guard < 100; ++guard) {
        auto line = block.createTextLine(previous, width);
        // The result is read after each request, since the block only keeps that of the latest
        // one.
        out.results.push_back(*block.textLineCreationResult());
        if (!line) {
            break;
        }
        out.lines.push_back(line);
        previous = line;
        // A line made by an emergency break is kept, but nothing after it is asked for.
        if (out.results.back() != Result::Success) {
            break;
        }
    }
    return out;
}

// Takes the line's character indexes as byte offsets, which is right only for ASCII text like that
// of these tests.
std::string textOf(const std::string& all, const TextLine& line) {
    return all.substr(static_cast<std::size_t>(line.textBlockBeginIndex()),
                      static_cast<std::size_t>(line.rawTextLength()));
}

TEST(TextBlock, LinesFollowEachOtherWithinTheWidthUntilComplete) {
    const std::string text = "The quick brown fox jumps over the lazy dog";
    TextBlock block(std::make_shared<TextElement>(text, format()));
    // Before the first request there is no result at all, so breakAll may read it only after a
    // line was asked for.
    EXPECT_FALSE(block.textLineCreationResult().has_value());

    Broken b = breakAll(block, 150);
    ASSERT_GE(b.lines.size(), 3u);
    EXPECT_EQ(b.results.back(), Result::Complete);
    std::string joined;
    for (std::size_t i = 0; i < b.lines.size(); ++i) {
        const TextLine& line = *b.lines[i];
        EXPECT_EQ(b.results[i], Result::Success);
        EXPECT_LE(line.textWidth(), 150);
        // The lower bound catches lines that break much too early, which the upper bound alone
        // would let pass.
        EXPECT_GT(line.textWidth(), 50);
        // Lines end at word breaks: each but the last ends with its space.
        std::string part = textOf(text, line);
        if (i + 1 < b.lines.size()) {
            EXPECT_EQ(part.back(), ' ') << part;
        }
        joined += part;
    }
    // Nothing is lost or doubled at the breaks: the slices, spaces included, give the source text
    // again.
    EXPECT_EQ(joined, text);
    // One layout served every line.
    EXPECT_EQ(block.layoutBuilds(), 1u);
}

TEST(TextBlock, TheWidestWidthBreaksOnlyAtMandatoryBreaks) {
    const std::string text = "first paragraph is rather long for a label\nsecond\n\nfourth";
    TextBlock block(std::make_shared<TextElement>(text, format()));
    Broken b = breakAll(block, TextBlock::kMaxLineWidth);
    // The three line feeds make four lines, and each feed belongs to the line it ends, so the
    // third line consists of a line feed alone.
    ASSERT_EQ(b.lines.size(), 4u);
    EXPECT_EQ(textOf(text, *b.lines[0]), "first paragraph is rather long for a label\n");
    EXPECT_EQ(textOf(text, *b.lines[2]), "\n");
    // An empty line keeps the height of the font.
    EXPECT_DOUBLE_EQ(b.lines[2]->textHeight(), b.lines[1]->textHeight());
    EXPECT_GT(b.lines[0]->textWidth(), b.lines[1]->textWidth());
}

TEST(TextBlock, AWordWiderThanTheWidthIsBrokenInsideAsAnEmergency) {
    const std::string text = "tiny Supercalifragilisticexpialidocious end";
    TextBlock block(std::make_shared<TextElement>(text, format()));
    Broken b = breakAll(block, 150);
    ASSERT_EQ(b.lines.size(), 2u);
    // The second line breaks inside the long word, and breakAll stops there, so "end" is never
    // reached.
    EXPECT_EQ(b.results, (std::vector<Result>{Result::Success, Result::Emergency}));
    EXPECT_EQ(textOf(text, *b.lines[0]), "tiny ");
    std::string broken = textOf(text, *b.lines[1]);
    EXPECT_EQ(broken.rfind("Supercal", 0), 0u) << broken;
    EXPECT_LT(broken.size(), std::string("Supercalifragilisticexpialidocious").size());
    EXPECT_LE(b.lines[1]->textWidth(), 150);

    // The engine itself goes on after an emergency break if asked, with the rest of the word.
    auto rest = block.createTextLine(b.lines[1], 150);
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->textBlockBeginIndex(), b.lines[1]->textBlockBeginIndex() + b.lines[1]->rawTextLength());
}

TEST(TextBlock, NothingFitsInAWidthNarrowerThanOneCharacter) {
    TextBlock block(std::make_shared<TextElement>("Wide", format()));
    // At size 20 the "W" is wider than 3 pixels. A width of zero is a valid request that simply
    // fits nothing, not an error.
    for (double width : {0.0, 3.0}) {
        EXPECT_EQ(block.createTextLine(nullptr, width), nullptr);
        EXPECT_EQ(block.textLineCreationResult(), Result::InsufficientWidth);
    }
    // Asked to fit something, the line takes one character anyway.
    auto line = block.createTextLine(nullptr, 3, true);
    ASSERT_TRUE(line);
    // Only the first character is taken, although the line is then wider than asked.
    EXPECT_EQ(line->rawTextLength(), 1);
    EXPECT_EQ(block.textLineCreationResult(), Result::Emergency);
}

TEST(TextBlock, EmptyOrMissingContentIsCompleteAtOnce) {
    TextBlock none;
    EXPECT_EQ(none.createTextLine(nullptr, 100), nullptr);
    // A missing line alone does not tell why it is missing; the result separates finished content
    // from a width that is too small.
    EXPECT_EQ(none.textLineCreationResult(), Result::Complete);
    TextBlock empty(std::make_shared<TextElement>("", format()));
    EXPECT_EQ(empty.createTextLine(nullptr, 100), nullptr);
    EXPECT_EQ(empty.textLineCreationResult(), Result::Complete);
}

TEST(TextBlock, BadRequestsRaiseErrors) {
    TextBlock block(std::make_shared<TextElement>("some text", format()));
    TextBlock other(std::make_shared<TextElement>("other text", format()));
    // NaN needs its own case, because comparisons with it are false and a plain check for too
    // small or too large would let it through.
    for (double width : {-1.0, TextBlock::kMaxLineWidth + 1, std::nan("")}) {
        EXPECT_THROW(block.createTextLine(nullptr, width), Error) << width;
    }
    // This line is valid, but it belongs to another block, so its position says nothing about
    // where to go on in this one.
    auto foreign = other.createTextLine(nullptr, 100);
    ASSERT_TRUE(foreign);
    EXPECT_THROW(block.createTextLine(foreign, 100), Error);
}

TEST(TextBlock, InlineGraphicsRaiseTheTotalAscentAndBecomeChildren) {
    auto fmt = format(20);
    auto picture = std::make_shared<Shape>();
    picture->graphics().beginFill(0xFF0000);
    // The picture is 40 high, far more than the ascent of a font of size 20, so it has to raise
    // the line.
    picture->graphics().drawRect(0, 0, 30, 40);
    // A graphic set on the ideographic bottom of the line, as rich text sets its pictures.
    auto graphicFormat =
        std::make_shared<ElementFormat>(nullptr, 12, 0, 1, TextRotation::Auto, TextBaseline::IdeographicBottom);
    auto graphic = std::make_shared<GraphicElement>(picture, 30, 40, graphicFormat);
    auto before = std::make_shared<TextElement>("Cost ", fmt);
    auto group = std::make_shared<GroupElement>(
        std::vector<std::shared_ptr<ContentElement>>{before, graphic, std::make_shared<TextElement>(" 60", fmt)}, fmt);

    // The same text without the picture: "Cost " and " 60" joined have two blanks. It gives the
    // font's own ascent, descent and width to compare with.
    TextBlock plain(std::make_shared<TextElement>("Cost  60", fmt));
    auto reference = plain.createTextLine(nullptr, 1000);
    TextBlock block(group);
    auto line = block.createTextLine(nullptr, 1000);
    ASSERT_TRUE(line && reference);
    EXPECT_EQ(block.textLineCreationResult(), Result::Success);
    EXPECT_EQ(line->rawTextLength(), 9); // the graphic counts as one character
    EXPECT_TRUE(line->hasGraphicElement());

    // The font's ascent stays; the picture's bottom sits on the descent line, so it rises
    // 40 - descent above the baseline.
    EXPECT_DOUBLE_EQ(line->ascent(), reference->ascent());
    EXPECT_DOUBLE_EQ(line->descent(), reference->descent());
    EXPECT_NEAR(line->totalAscent(), 40 - line->descent(), 1e-9);
    EXPECT_GT(line->totalAscent(), line->ascent());
    // The part above the baseline is 40 - descent and the part below is the descent, which
    // together give the picture's height.
    EXPECT_NEAR(line->totalHeight(), 40, 1e-9);
    EXPECT_NEAR(line->textWidth(), reference->textWidth() + 30, 0.5);

    ASSERT_EQ(line->numChildren(), 1);
    EXPECT_EQ(line->getChildAt(0), picture);
    // The line's origin lies on its baseline and y grows downwards, so the top of the tallest
    // content is at minus the total ascent.
    EXPECT_NEAR(picture->y(), -line->totalAscent(), 1e-9);
    // It stands after "Cost " (whose width without the space is the prefix line's text width).
    TextBlock prefix(std::make_shared<TextElement>("Cost ", fmt));
    double cost = prefix.createTextLine(nullptr, 1000)->textWidth();
    // The prefix's text width leaves out its trailing blank, so the picture stands further right
    // by the width of one blank, taken here as between 2 and 8 pixels.
    EXPECT_GT(picture->x(), cost + 2);
    EXPECT_LT(picture->x(), cost + 8);

    // A baseline shift moves the picture down by as much.
    auto shifted = graphicFormat->clone();
    // The change goes on a clone, because a format that has been used for a line is locked.
    // Setting the clone on the graphic makes the next request use it.
    shifted->setBaselineShift(4);
    graphic->setElementFormat(shifted);
    auto lower = block.createTextLine(nullptr, 1000);
    ASSERT_TRUE(lower);
    EXPECT_NEAR(picture->y(), -line->totalAscent() + 4, 1e-9);
    EXPECT_NEAR(lower->totalAscent(), line->totalAscent() - 4, 1e-9);
    EXPECT_EQ(line->numChildren(), 0); // the picture moved to the new line
}

TEST(TextBlock, FormatsUsedForLinesAreLockedAndClonesAreNot) {
    auto fmt = format();
    TextBlock block(std::make_shared<TextElement>("locked", fmt));
    EXPECT_FALSE(fmt->locked());
    ASSERT_TRUE(block.createTextLine(nullptr, 500));
    EXPECT_TRUE(fmt->locked());
    // The lock reaches the font description too; otherwise the font could still change under a
    // finished line.
    EXPECT_TRUE(fmt->fontDescription()->locked());
    EXPECT_THROW(fmt->setFontSize(30), Error);
    EXPECT_THROW(fmt->fontDescription()->setFontWeight(FontWeight::Bold), Error);
    auto copy = fmt->clone();
    EXPECT_FALSE(copy->locked());
    // The clone has its own unlocked font description, so making it bold leaves the original
    // alone.
    EXPECT_FALSE(copy->fontDescription()->locked());
    copy->setFontSize(30);
    copy->fontDescription()->setFontWeight(FontWeight::Bold);
    EXPECT_EQ(copy->fontDescription()->fontName(), "Trebuchet MS");
    EXPECT_EQ(fmt->fontSize(), 20);
}

TEST(TextBlock, ChangedContentIsLaidOutAgainAndTrackingWidensLines) {
    auto element = std::make_shared<TextElement>("abcdefghij", format());
    TextBlock block(element);
    double plain = block.createTextLine(nullptr, 1000)->textWidth();
    auto spaced = format();
    spaced->setTrackingLeft(1.5);
    spaced->setTrackingRight(1.5);
    element->setElementFormat(spaced);
    double wide = block.createTextLine(nullptr, 1000)->textWidth();
    // Ten characters, three pixels each (the last one's trailing space may hang).
    EXPECT_NEAR(wide - plain, 30, 3.1);
    element->setText("abc");
    EXPECT_LT(block.createTextLine(nullptr, 1000)->textWidth(), wide / 2);
    // Three layouts for three states of the content: as built, with the new format, and with the
    // new text.
    EXPECT_EQ(block.layoutBuilds(), 3u);
}

TEST(TextBlock, JustificationModesStretchTheRightLines) {
    const std::string text = "one two three four five six seven eight nine\nten eleven";
    auto run = [&](LineJustification mode) {
        // Every run makes its own elements and justifier, so no mode inherits a layout from the
        // one before.
        TextBlock block(std::make_shared<TextElement>(text, format(16)), std::make_shared<SpaceJustifier>("en", mode));
        return breakAll(block, 120);
    };
    Broken none = run(LineJustification::Unjustified);
    Broken mandatory = run(LineJustification::AllButMandatoryBreak);
    Broken allButLast = run(LineJustification::AllButLast);
    Broken all = run(LineJustification::AllIncludingLast);
    // Justification stretches lines but must not move the breaks. The later checks rely on this,
    // as they compare the four runs line by line under the same index.
    ASSERT_EQ(none.lines.size(), mandatory.lines.size());
    std::size_t n = none.lines.size();
    ASSERT_GE(n, 4u);
    int paragraphEnd = -1;
    for (std::size_t i = 0; i < n; ++i) {
        if (textOf(text, *none.lines[i]).back() == '\n') {
            paragraphEnd = static_cast<int>(i);
        }
        EXPECT_LT(none.lines[i]->textWidth(), 119.5);
    }
    // The paragraph's end must not be the first line, so that at least one ordinary line comes
    // before it.
    ASSERT_GT(paragraphEnd, 0);
    // A stretched line reaches the full 120 pixels; one pixel is left as tolerance.
    auto stretched = [](const TextLine& l) { return l.textWidth() > 119.0; };
    for (std::size_t i = 0; i < n; ++i) {
        bool last = i + 1 == n;
        bool endsParagraph = static_cast<int>(i) == paragraphEnd;
        // This mode leaves two lines alone: the one ending with the line feed and the last one.
        EXPECT_EQ(stretched(*mandatory.lines[i]), !last && !endsParagraph) << i;
        // Here the line ending with the line feed is stretched too, and only the last one keeps
        // its natural width.
        EXPECT_EQ(stretched(*allButLast.lines[i]), !last) << i;
        EXPECT_TRUE(stretched(*all.lines[i])) << i;
    }
}

TEST(GroupElement, RefusesToHoldItself) {
    auto inner = std::make_shared<GroupElement>();
    auto outer = std::make_shared<GroupElement>(std::vector<std::shared_ptr<ContentElement>>{inner});
    // The outer group already holds the inner one, so this would close a circle, and reading the
    // text would never end.
    EXPECT_THROW(inner->setElements({outer}), Error);
    EXPECT_THROW(inner->setElements({inner}), Error);
    EXPECT_THROW(inner->setElements({nullptr}), Error);
    // The refused calls have left the groups as they were. An index past the end gives null and
    // raises no error.
    EXPECT_EQ(outer->getElementAt(0), inner);
    EXPECT_EQ(outer->getElementAt(1), nullptr);
    EXPECT_EQ(outer->rawText(), U"");
}

} // namespace
