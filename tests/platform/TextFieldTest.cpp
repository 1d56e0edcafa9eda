/*
 * Tests the text field from its content to its behaviour on a stage: the HTML subset, formats over
 * character ranges, layout and box size, and editing by pointer and keyboard. Text and formats
 * change at once, but the layout is made only when a size is read, which the tests follow by
 * counting layouts. The editing tests send their input to the stage, which passes it to the
 * focused field; the field asks its listeners first, then edits and reports the change. Ranges
 * count characters from 0 and leave out their end.
 */
#include "platform/text/TextField.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/FocusEvent.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/TextEvent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace platform;

// The format is set before the text, because a new default format does not change text that is
// already there. Size 16 is the base for the relative sizes and the comparisons below.
std::shared_ptr<TextField> field(const std::string& text = {}) {
    auto f = std::make_shared<TextField>();
    f->setEmbedFonts(true);
    f->setDefaultTextFormat(TextFormat("Trebuchet MS", 16));
    f->setText(text);
    return f;
}

// ---- the HTML subset ----

struct HtmlCase {
    const char* html;
    const char* text;
};

// Each pair holds the markup and the plain text expected from it. The cases are string literals,
// so the bare pointers stay valid.
class HtmlSubset : public testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlSubset, ShowsTheTextAndNeverInterpretsOtherMarkup) {
    auto f = field();
    f->setHtmlText(GetParam().html);
    EXPECT_EQ(f->text(), GetParam().text);
    // Guards against sizes taken unchecked from the markup: a font size of 1e308 would easily
    // overflow to infinity in the layout.
    EXPECT_TRUE(std::isfinite(f->textWidth()) && std::isfinite(f->textHeight()));
}

// Markup outside the subset, an unfinished tag or an unknown entity is shown as written, while a
// stray closing tag of the subset vanishes. Numeric entities may be decimal or hexadecimal with
// either case of x: &#65;, &#x42; and &#X43; give "ABC". Paragraphs are separated by one line feed
// with none after the last, and a carriage return with line feed counts as one. A byte that is not
// UTF-8 becomes the replacement character.
INSTANTIATE_TEST_SUITE_P(
    TextField, HtmlSubset,
    testing::Values(HtmlCase{"a < b & c", "a < b & c"}, HtmlCase{"x<y and AT&T", "x<y and AT&T"},
                    HtmlCase{"<b>bold</b> & <i>it</i> <u>under</u>", "bold & it under"},
                    HtmlCase{"1 &lt; 2 &amp;&amp; 3 &gt; 2 &quot;q&quot; &apos;", "1 < 2 && 3 > 2 \"q\" '"},
                    HtmlCase{"&#65;&#x42;&#X43; &unknown; &#; &#xZZ; & ;", "ABC &unknown; &#; &#xZZ; & ;"},
                    HtmlCase{"<a href=\"http://x\">link</a>", "<a href=\"http://x\">link</a>"},
                    HtmlCase{"<script>alert(1)</script>", "<script>alert(1)</script>"},
                    HtmlCase{"<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>"}, HtmlCase{"<b", "<b"},
                    HtmlCase{"<b attr=\"open>", "<b attr=\"open>"}, HtmlCase{"a <> b", "a <> b"},
                    HtmlCase{"</b>stray close", "stray close"}, HtmlCase{"one<br>two<BR/>three", "one\ntwo\nthree"},
                    HtmlCase{"<p>one</p><p align=\"right\">two</p>", "one\ntwo"},
                    HtmlCase{"<P ALIGN='CENTER'><FONT FACE='Impact' SIZE='20' COLOR='#FF0000'>big</FONT></P>", "big"},
                    HtmlCase{"caf\xC3\xA9\r\nnext", "caf\xC3\xA9\nnext"},
                    HtmlCase{"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
                    HtmlCase{"<font size=\"1e308\" letterspacing=\"-1e308\" color=\"#zz\">x</font>", "x"}));

TEST(TextFieldHtml, TagsOfTheSubsetSetFormats) {
    auto f = field();
    f->setHtmlText("<b>bold</b> <font face=\"Impact\" size=\"+4\" color=\"#ff0000\">red</font>"
                   "<p align=\"center\"><i>mid</i></p><p align=\"right\"><u>end</u></p>");
    // The ranges below follow from this text: "bold" is 0 to 4, "red" 5 to 8, "mid" 9 to 12 and
    // "end" 13 to 16, with a blank or a line feed between them.
    ASSERT_EQ(f->text(), "bold red\nmid\nend");
    EXPECT_EQ(f->getTextFormat(0, 4).bold, true);
    EXPECT_EQ(f->getTextFormat(5, 8).bold, false);
    TextFormat red = f->getTextFormat(5, 8);
    EXPECT_EQ(red.font, "Impact");
    EXPECT_EQ(red.size, 20); // relative to the default 16
    EXPECT_EQ(red.color, 0xFF0000u);
    EXPECT_EQ(f->getTextFormat(9, 12).italic, true);
    EXPECT_EQ(f->getTextFormat(9, 12).align, TextFormatAlign::Center);
    EXPECT_EQ(f->getTextFormat(13, 16).underline, true);
    EXPECT_EQ(f->getTextFormat(13, 16).align, TextFormatAlign::Right);
    // The text before the first paragraph tag keeps the default alignment.
    EXPECT_EQ(f->getTextFormat(0, 4).align, TextFormatAlign::Left);
}

TEST(TextFieldHtml, HtmlTextReadsBackToTheSameTextAndFormats) {
    auto f = field();
    f->setHtmlText(
        "<p align=\"center\"><b>Win</b> 5 &lt; <font color=\"#00ff00\">6 &amp; 7</font></p><p>tail \"q\"</p>");
    std::string html = f->htmlText();
    EXPECT_NE(html.find("&lt;"), std::string::npos);
    EXPECT_NE(html.find("&amp;"), std::string::npos);
    auto g = field();
    g->setHtmlText(html);
    EXPECT_EQ(g->text(), f->text());
    // Writing the second field out again must give the same markup, so repeated reading and
    // writing does not let it grow or drift.
    EXPECT_EQ(g->htmlText(), html);
    // Formats are compared one character at a time, since a longer range would show a mixed
    // property as unset and could hide a difference.
    for (int i = 0; i < f->length(); ++i) {
        EXPECT_EQ(g->getTextFormat(i, i + 1), f->getTextFormat(i, i + 1)) << i;
    }
}

// ---- formats over ranges ----

TEST(TextFieldFormat, MixedRangesReadBackAsUnset) {
    auto f = field("Hello world");
    TextFormat bold;
    bold.bold = true;
    bold.color = 0x112233;
    // Only the two properties that are set are applied; the font stays. The range covers "Hello",
    // and the blank at index 5 is left out.
    f->setTextFormat(bold, 0, 5);
    TextFormat first = f->getTextFormat(0, 5);
    EXPECT_EQ(first.bold, true);
    EXPECT_EQ(first.color, 0x112233u);
    EXPECT_EQ(first.font, "Trebuchet MS");
    TextFormat all = f->getTextFormat();
    // A property that differs within the range reads back without a value, which is not the same
    // as false.
    EXPECT_FALSE(all.bold.has_value());
    EXPECT_FALSE(all.color.has_value());
    EXPECT_EQ(all.font, "Trebuchet MS"); // the same everywhere
    EXPECT_EQ(all.size, 16);
    EXPECT_EQ(f->getTextFormat(6, 11).bold, false);
    // A single index reads one character.
    EXPECT_EQ(f->getTextFormat(4).bold, true);
    EXPECT_EQ(f->getTextFormat(5).bold, false);
    // setText gives the whole text the default format again.
    f->setText("Hello world");
    EXPECT_EQ(f->getTextFormat().bold, false);
}

TEST(TextFieldFormat, ParagraphFieldsReachWholeParagraphs) {
    auto f = field("first line\nsecond");
    TextFormat centre;
    centre.align = TextFormatAlign::Center;
    centre.leading = 4;
    // The range covers a single character, yet alignment and leading apply to the whole first
    // paragraph, 0 to 10. The second one, from 11 on, stays as it was.
    f->setTextFormat(centre, 2, 3);
    EXPECT_EQ(f->getTextFormat(0, 10).align, TextFormatAlign::Center);
    EXPECT_EQ(f->getTextFormat(0, 10).leading, 4);
    EXPECT_EQ(f->getTextFormat(11, 17).align, TextFormatAlign::Left);
    EXPECT_FALSE(f->getTextFormat().align.has_value());
    EXPECT_FALSE(f->getTextFormat().leading.has_value());
    // Leading adds space between the two lines.
    auto plain = field("first line\nsecond");
    // Only the first paragraph has leading, so the 4 pixels are added once.
    EXPECT_NEAR(f->textHeight() - plain->textHeight(), 4, 1e-9);
}

TEST(TextFieldFormat, DefaultFormatAppliesToTextSetAndTypedLater) {
    auto f = field("old");
    TextFormat big;
    big.size = 30;
    f->setDefaultTextFormat(big);
    EXPECT_EQ(f->getTextFormat().size, 16); // existing text keeps its format
    // The new default named only a size, so it was merged into the old default and the font
    // remains.
    EXPECT_EQ(f->defaultTextFormat().font, "Trebuchet MS");
    // An empty range at the end inserts without removing anything, and the new characters take the
    // default format, here size 30.
    f->replaceText(3, 3, "new");
    EXPECT_EQ(f->text(), "oldnew");
    EXPECT_EQ(f->getTextFormat(3, 6).size, 30);
    f->appendText("+");
    EXPECT_EQ(f->getTextFormat(6).size, 30); // appended text continues the last format
    f->setTextColor(0xABCDEF);
    // Unlike a new default format, the text colour reaches the existing text and the default
    // alike.
    EXPECT_EQ(f->getTextFormat().color, 0xABCDEFu);
    EXPECT_EQ(f->defaultTextFormat().color, 0xABCDEFu);
}

// ---- layout, caching and sizes ----

TEST(TextFieldLayout, OneLayoutPerChangeAndNoRedrawForTheSameText) {
    auto f = field("Cached label");
    double w = f->textWidth();
    f->textHeight();
    f->numLines();
    // The width, height and line count all come from the same layout.
    EXPECT_EQ(f->layoutBuilds(), 1u);
    auto version = f->subtreeVersion();
    // Each of these setters is given the value it already has, and none may mark the field as
    // changed, or it would be drawn again for nothing.
    f->setText("Cached label");
    f->setWordWrap(false);
    f->setDisplayAsPassword(false);
    EXPECT_EQ(f->subtreeVersion(), version);
    EXPECT_EQ(f->textWidth(), w);
    EXPECT_EQ(f->layoutBuilds(), 1u);
    f->setText("Cached label!");
    EXPECT_NE(f->subtreeVersion(), version);
    EXPECT_GT(f->textWidth(), w);
    EXPECT_EQ(f->layoutBuilds(), 2u);
    // The box height and scrolling never lay the text out again.
    f->setHeight(10);
    f->setScrollV(1);
    f->textWidth();
    EXPECT_EQ(f->layoutBuilds(), 2u);
}

TEST(TextFieldLayout, PasswordsShowMasksButKeepTheText) {
    auto secret = field("hunter2");
    auto stars = field("*******");
    double shown = secret->textWidth();
    secret->setDisplayAsPassword(true);
    EXPECT_EQ(secret->text(), "hunter2");
    // The layout uses one asterisk for each character, so seven characters are as wide as seven
    // asterisks.
    EXPECT_DOUBLE_EQ(secret->textWidth(), stars->textWidth());
    EXPECT_NE(secret->textWidth(), shown);
    // Only the display is masked: the markup still carries the real text.
    EXPECT_EQ(secret->htmlText().find("*"), std::string::npos);
}

struct AutoSizeCase {
    TextFieldAutoSize mode;
    double anchorFraction; // 0: left edge stays, 0.5: centre, 1: right edge
};

class TextFieldAutoSizing : public testing::TestWithParam<AutoSizeCase> {};

TEST_P(TextFieldAutoSizing, TheBoxFitsTheTextAroundItsAnchor) {
    auto f = field("Sized to fit");
    f->setX(100);
    f->setWidth(300);
    // The point that must not move, worked out before the box shrinks: with the centre it is 100 +
    // 300 * 0.5 = 250.
    double anchor = 100 + 300 * GetParam().anchorFraction;
    f->setAutoSize(GetParam().mode);
    // The 4 pixels are a margin of 2 on each side of the text.
    EXPECT_NEAR(f->boxWidth(), f->textWidth() + 4, 1e-9);
    EXPECT_NEAR(f->boxHeight(), f->textHeight() + 4, 1e-9);
    EXPECT_NEAR(f->x() + f->boxWidth() * GetParam().anchorFraction, anchor, 1e-9);
    EXPECT_NEAR(f->width(), f->boxWidth(), 1e-9);
    f->setText("Sized to fit a longer text");
    EXPECT_NEAR(f->boxWidth(), f->textWidth() + 4, 1e-9);
    // With a longer text the box grows around the same point, so x has to move left for the centre
    // and right modes.
    EXPECT_NEAR(f->x() + f->boxWidth() * GetParam().anchorFraction, anchor, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(TextField, TextFieldAutoSizing,
                         testing::Values(AutoSizeCase{TextFieldAutoSize::Left, 0},
                                         AutoSizeCase{TextFieldAutoSize::Center, 0.5},
                                         AutoSizeCase{TextFieldAutoSize::Right, 1}));

TEST(TextFieldLayout, ALeftAutoSizeLaysOutOnceForARunOfSettersAndReadsStayCurrent) {
    auto f = std::make_shared<TextField>();
    f->setAutoSize(TextFieldAutoSize::Left);
    auto holder = std::make_shared<Sprite>();
    holder->addChild(f);
    TextFormat format;
    format.size = 30;
    f->setDefaultTextFormat(format);
    f->setText("Countdown");
    f->setTextColor(0xFF0000);
    f->setDisplayAsPassword(false);
    EXPECT_EQ(f->layoutBuilds(), 0u) << "nothing is laid out before it is read or drawn";
    double w = f->width();
    EXPECT_EQ(f->layoutBuilds(), 1u);
    EXPECT_NEAR(w, f->textWidth() + 4, 1e-9);
    // The parent's width depends on the field's pending size, so reading it has to see the current
    // text as well.
    EXPECT_NEAR(holder->width(), w, 1e-9);
    f->setText("Countdown, longer");
    EXPECT_GT(f->width(), w) << "read right after the setter";
    EXPECT_NEAR(holder->width(), f->width(), 1e-9);
    // Two layouts for two texts, although the setters and reads in between are many more.
    EXPECT_EQ(f->layoutBuilds(), 2u);
    // Word wrap switched on keeps the width the text had when it was asked for.
    double before = f->boxWidth();
    // The new text has not been laid out when word wrap is switched on. The field has to settle
    // its width first, or the wrap would use that of the shorter text.
    f->setText("Countdown, longer still");
    f->setWordWrap(true);
    EXPECT_GT(f->boxWidth(), before);
    EXPECT_NEAR(f->boxHeight(), f->textHeight() + 4, 1e-9);
}

TEST(TextFieldLayout, WidthSetsTheBoxNotTheScale) {
    auto f = field("box");
    f->setWidth(150);
    f->setHeight(40);
    EXPECT_EQ(f->scaleX(), 1);
    EXPECT_EQ(f->boxWidth(), 150);
    EXPECT_DOUBLE_EQ(f->width(), 150);
    EXPECT_DOUBLE_EQ(f->height(), 40);
    // The hit area is the whole box of 150 by 40 and not just the short text in it.
    EXPECT_TRUE(f->hitTestContent(149, 39));
    EXPECT_FALSE(f->hitTestContent(151, 10));
}

TEST(TextFieldLayout, WordWrapAndScrollingByLines) {
    auto f = field("one two three four five six seven eight nine ten eleven twelve thirteen");
    f->setWidth(90);
    f->setHeight(44);
    int unwrapped = f->numLines();
    EXPECT_EQ(unwrapped, 1);
    f->setWordWrap(true);
    int n = f->numLines();
    ASSERT_GE(n, 5);
    // The box is 90 wide, and the margin of 2 on each side leaves 86 for the text.
    EXPECT_LE(f->textWidth(), 86);
    EXPECT_EQ(f->scrollV(), 1);
    int visible = f->bottomScrollV();
    EXPECT_GE(visible, 1);
    EXPECT_LT(visible, n);
    EXPECT_EQ(f->maxScrollV(), n - visible + 1);
    // Positions out of range are moved to the nearest valid one, at both ends.
    f->setScrollV(100);
    EXPECT_EQ(f->scrollV(), f->maxScrollV());
    EXPECT_EQ(f->bottomScrollV(), n);
    f->setScrollV(-3);
    EXPECT_EQ(f->scrollV(), 1);
}

// ---- editing through the stage ----

struct Editing : testing::Test {
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(400, 300);
    std::shared_ptr<TextField> input = field();
    std::vector<std::string> trace;

    void SetUp() override {
        input->setType(TextFieldType::Input);
        input->setX(10);
        input->setY(10);
        input->setWidth(200);
        input->setHeight(30);
        stage->addChild(input);
        for (const char* type : {FocusEvent::FOCUS_IN, FocusEvent::FOCUS_OUT, Event::CHANGE}) {
            // The entry stores the text as it is when the event arrives, so the trace also shows
            // that a change is reported after the edit.
            input->addEventListener(type,
                                    [this, type](Event&) { trace.push_back(std::string(type) + ":" + input->text()); });
        }
    }

    void type(const std::string& text) { stage->textInput(text); }
    void key(std::uint32_t code, bool shift = false) { stage->keyDown(code, 0, false, shift); }
};

TEST_F(Editing, APressFocusesTheFieldAndTypingEditsAtTheCaret) {
    // The field covers 10 to 210 across and 10 to 40 down, so this press hits it.
    stage->pointerDown(20, 20);
    stage->pointerUp(20, 20);
    ASSERT_EQ(stage->focus(), input.get());
    type("Hello");
    EXPECT_EQ(input->text(), "Hello");
    EXPECT_EQ(input->caretIndex(), 5);
    // The caret goes from 5 back to 3, so "p" lands between the two l. Backspace then removes the
    // character before the caret and delete the one after it, which leaves "Helo".
    key(Keyboard::LEFT);
    key(Keyboard::LEFT);
    type("p");
    EXPECT_EQ(input->text(), "Helplo");
    key(Keyboard::BACKSPACE);
    EXPECT_EQ(input->text(), "Hello");
    key(Keyboard::DELETE);
    EXPECT_EQ(input->text(), "Helo");
    key(Keyboard::HOME);
    type(">");
    key(Keyboard::END);
    type("<");
    EXPECT_EQ(input->text(), ">Helo<");
    // A selection made with shift is replaced by what is typed.
    key(Keyboard::LEFT, true);
    key(Keyboard::LEFT, true);
    EXPECT_EQ(input->selectionBeginIndex(), 4);
    EXPECT_EQ(input->selectionEndIndex(), 6);
    type("!");
    EXPECT_EQ(input->text(), ">Hel!");
    stage->setFocus(nullptr);
    // Moving the caret and selecting leave no entry; there is one change for each edit, between
    // the two focus events.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"focusIn:", "change:Hello", "change:Helplo", "change:Hello", "change:Helo",
                                        "change:>Helo", "change:>Helo<", "change:>Hel!", "focusOut:>Hel!"}));
}

TEST_F(Editing, ClickingPlacesTheCaretNearThePointer) {
    input->setText("abcdefgh");
    // One pixel inside the left edge, before the first letter. The press at 209 lies beyond the
    // end of the text and puts the caret after the last letter.
    stage->pointerDown(11, 20);
    stage->pointerUp(11, 20);
    EXPECT_EQ(input->caretIndex(), 0);
    stage->pointerDown(209, 20);
    stage->pointerUp(209, 20);
    EXPECT_EQ(input->caretIndex(), 8);
    // The field's x, the margin of 2 and half the text. Letters differ in width, so the caret may
    // be one off from 4.
    double middle = 10 + 2 + input->textWidth() / 2;
    stage->pointerDown(middle, 20);
    EXPECT_NEAR(input->caretIndex(), 4, 1);
}

TEST_F(Editing, EnterBreaksLinesOnlyInMultilineFields) {
    stage->setFocus(input.get());
    type("a");
    key(Keyboard::ENTER);
    // In a single-line field the line feed within typed text is dropped, just as the enter key is
    // ignored.
    type("b\nc");
    EXPECT_EQ(input->text(), "abc");
    input->setMultiline(true);
    key(Keyboard::ENTER);
    type("d\r\ne");
    EXPECT_EQ(input->text(), "abc\nd\ne");
    EXPECT_EQ(input->numLines(), 3);
    // Home moves to the start of the line "e", and up goes to the start of "d" above it, so the
    // next character lands before "d".
    key(Keyboard::HOME);
    key(Keyboard::UP);
    type("^");
    EXPECT_EQ(input->text(), "abc\n^d\ne");
}

TEST_F(Editing, MaxCharsLimitsTypingOnly) {
    stage->setFocus(input.get());
    input->setMaxChars(5);
    type("abcdefg");
    EXPECT_EQ(input->text(), "abcde");
    type("x");
    EXPECT_EQ(input->text(), "abcde");
    key(Keyboard::BACKSPACE);
    // Backspace has left "abcd", so there is room for one more character and only the "x" is
    // taken.
    type("xyz");
    EXPECT_EQ(input->text(), "abcdx");
    // The limit holds for typing, not for text set by code, so 26 characters are kept under a
    // limit of 5.
    input->setText("code may set a longer text");
    EXPECT_EQ(input->length(), 26);
    // Zero means no limit, so all nine typed characters are added to the 26.
    input->setMaxChars(0);
    input->setSelection(26, 26);
    type(" and more");
    EXPECT_EQ(input->length(), 35);
}

TEST_F(Editing, ListenersRunFirstAndMayPreventTheEdit) {
    stage->setFocus(input.get());
    std::string seen;
    input->addEventListener(TextEvent::TEXT_INPUT, [&](Event& e) {
        auto& t = static_cast<TextEvent&>(e);
        // The text at this moment is still the old one, as the event comes before the edit: typing
        // "yes" is seen with an empty field.
        seen += "[" + t.text + "|" + input->text() + "]";
        if (t.text == "no") {
            e.preventDefault();
        }
    });
    type("yes");
    type("no");
    EXPECT_EQ(input->text(), "yes");
    EXPECT_EQ(seen, "[yes|][no|yes]");
    // The listener sits on the stage, so the field may apply the key only after the event has
    // reached its ancestors.
    stage->addEventListener(KeyboardEvent::KEY_DOWN, [](Event& e) { e.preventDefault(); });
    key(Keyboard::BACKSPACE); // prevented on its way up
    EXPECT_EQ(input->text(), "yes");
}

TEST_F(Editing, DynamicFieldsTakeNoTypingAndPasswordFieldsEditTheRealText) {
    input->setType(TextFieldType::Dynamic);
    input->setSelectable(false);
    stage->pointerDown(20, 20);
    EXPECT_EQ(stage->focus(), nullptr);
    // A press gives no focus to such a field, but code still can. Even then typing and keys leave
    // it alone.
    stage->setFocus(input.get());
    type("ignored");
    key(Keyboard::BACKSPACE);
    EXPECT_EQ(input->text(), "");

    input->setType(TextFieldType::Input);
    input->setDisplayAsPassword(true);
    type("s3cret");
    // Backspace removes the last character of the real text, not a mask character.
    key(Keyboard::BACKSPACE);
    EXPECT_EQ(input->text(), "s3cre");
}

TEST_F(Editing, TypingPastTheBoxScrollsTheCaretIntoView) {
    stage->setFocus(input.get());
    type("a long line of text that is much wider than the two hundred pixel box");
    EXPECT_GT(input->scrollH(), 0);
    // After typing, the caret is at the end of the text, so the view has to be scrolled nearly as
    // far as it goes.
    EXPECT_NEAR(input->scrollH(), input->maxScrollH(), 2);
    key(Keyboard::HOME);
    EXPECT_EQ(input->scrollH(), 0);

    input->setMultiline(true);
    input->setWordWrap(true);
    input->setText("");
    // Each round ends with a line break, so the caret ends up on a new line below the six. The box
    // is only 30 high, and the field has to scroll down to keep that line in view.
    for (int i = 0; i < 6; ++i) {
        type("line");
        key(Keyboard::ENTER);
    }
    EXPECT_EQ(input->bottomScrollV(), input->numLines());
    EXPECT_GT(input->scrollV(), 1);
}

} // namespace
