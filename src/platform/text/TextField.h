#pragma once

#include "platform/display/InteractiveObject.h"
#include "platform/text/ShapedLine.h"
#include "platform/text/TextFormat.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

typedef struct _PangoLayout PangoLayout;

namespace platform {

class KeyboardEvent;
class MouseEvent;

enum class TextFieldType { Dynamic, Input };
enum class TextFieldAutoSize { None, Left, Center, Right };

// The runtime's classic text field: plain or HTML text in a box of its own size, formats over
// character ranges, word wrap, scrolling by lines, and for input fields a caret and editing from the
// keyboard and text-input events that the stage sends to the focus. Text is laid out by Pango once
// per change of text, format or wrap width and drawn from the kept glyph runs. Indices count code
// points. Line breaks are "\n" ("\r" and "\r\n" given in are read as one).
class TextField : public InteractiveObject {
public:
    // The box's inner margin on each side.
    static constexpr double kGutter = 2;

    TextField();
    ~TextField() override;

    // ---- content ----
    std::string text() const;
    // The whole text, in the default format.
    void setText(std::string_view text);
    // The text and formats as markup of the subset (see HtmlText).
    std::string htmlText() const;
    void setHtmlText(std::string_view html);
    void appendText(std::string_view text);
    // Replaces [beginIndex, endIndex) by text in the default format.
    void replaceText(int beginIndex, int endIndex, std::string_view text);
    void replaceSelectedText(std::string_view text);
    int length() const { return static_cast<int>(text_.size()); }

    // ---- formats ----
    // The format of text set or typed from now on; every field set.
    const TextFormat& defaultTextFormat() const { return defaultFormat_; }
    void setDefaultTextFormat(const TextFormat& format);
    // The fields common to the whole range (-1: from the start, to the end); the others are unset.
    TextFormat getTextFormat(int beginIndex = -1, int endIndex = -1) const;
    // Applies the set fields of `format` to the range; paragraph fields reach whole paragraphs.
    // (-1, -1) is the whole text; (i, -1) is the single character at i.
    void setTextFormat(const TextFormat& format, int beginIndex = -1, int endIndex = -1);
    std::uint32_t textColor() const { return defaultFormat_.color.value_or(0); }
    // The colour of the whole text and of text to come.
    void setTextColor(std::uint32_t rgb);

    // ---- behaviour ----
    TextFieldType type() const { return type_; }
    void setType(TextFieldType type);
    bool selectable() const { return selectable_; }
    void setSelectable(bool on);
    // Whether the user may type line breaks.
    bool multiline() const { return multiline_; }
    void setMultiline(bool on) { multiline_ = on; }
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    TextFieldAutoSize autoSize() const { return autoSize_; }
    void setAutoSize(TextFieldAutoSize mode);
    bool displayAsPassword() const { return password_; }
    void setDisplayAsPassword(bool on);
    // Most characters a user may bring the text to by typing; 0 is no limit. Code is not limited.
    int maxChars() const { return maxChars_; }
    void setMaxChars(int count) { maxChars_ = count < 0 ? 0 : count; }
    // The app's registered typefaces (true) or the machine's own fonts (false).
    bool embedFonts() const { return embedFonts_; }
    void setEmbedFonts(bool on);
    bool background() const { return background_; }
    void setBackground(bool on);
    std::uint32_t backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::uint32_t rgb);
    bool border() const { return border_; }
    void setBorder(bool on);
    std::uint32_t borderColor() const { return borderColor_; }
    void setBorderColor(std::uint32_t rgb);

    // ---- box: its own size, not a scale ----
    void setWidth(double w) override;
    void setHeight(double h) override;
    double boxWidth() const;
    double boxHeight() const;

    // ---- measures ----
    double textWidth() const;
    double textHeight() const;
    int numLines() const;
    // Lines are counted from 1.
    int scrollV() const;
    void setScrollV(int line);
    int maxScrollV() const;
    int bottomScrollV() const;
    // Pixels the text is moved left by (single-line fields).
    double scrollH() const;
    void setScrollH(double px);
    double maxScrollH() const;

    // ---- caret and selection ----
    int caretIndex() const { return caret_; }
    int selectionBeginIndex() const { return std::min(anchor_, caret_); }
    int selectionEndIndex() const { return std::max(anchor_, caret_); }
    // The caret goes to `endIndex`.
    void setSelection(int beginIndex, int endIndex);
    // The character index nearest to a point of this field's space.
    int indexAtPoint(double x, double y) const;

    // How many times the text was laid out (stays put while nothing changes).
    std::uint64_t layoutBuilds() const { return layoutBuilds_; }

    // ---- display object ----
    void renderContent(cairo_t* cr, const ColorTransform& ct) const override;
    Rectangle contentBounds(bool withStrokes) const override;
    bool hasContent() const override { return true; }
    bool hitTestContent(double x, double y) const override;
    bool takesFocusOnPress() const override { return type_ == TextFieldType::Input || selectable_; }
    // Runs the field's own handling of keyboard, text-input, pointer and focus events that reach it as
    // their target, after every listener, unless a listener prevented the default.
    bool dispatchEvent(Event& event) override;

private:
    struct Line {
        int start = 0;  // first character
        int end = 0;    // one past the last, line break included
        double top = 0; // from the first line's top
        double ascent = 0;
        double descent = 0;
        double leading = 0;
        double width = 0; // without trailing white space
        TextFormatAlign align = TextFormatAlign::Left;
        ShapedLine shaped;
    };
    struct Layout {
        std::shared_ptr<PangoLayout> pango;
        std::vector<int> byteOf; // byte offset of each character, and of the end
        std::vector<Line> lines;
        double textWidth = 0;
        double textHeight = 0;
    };

    // Text edits; `format` is the resolved format of the inserted text.
    void replaceRange(int begin, int end, std::u32string_view inserted, const TextFormat& format);
    std::uint32_t intern(const TextFormat& resolved);
    void compactPalette();
    const TextFormat& formatAt(int index) const { return palette_[formatIndex_[static_cast<std::size_t>(index)]]; }
    int paragraphStart(int index) const;
    int paragraphEnd(int index) const;

    // Something shown changed; `relayout` when the text must be laid out again.
    void changed(bool relayout);
    const Layout& layout() const;
    void buildLayout() const;
    void applyAutoSize();
    // Applies an auto size still to be measured.
    void settleSize() const;

    int lineOfIndex(int index) const;
    double lineX(const Line& line) const;
    double lineY(const Line& line) const;
    double caretX(int index) const;
    int nextCursor(int index) const;
    int previousCursor(int index) const;
    void moveCaret(int index, bool extend);
    void showCaret();
    bool focused() const;

    void onKeyDown(KeyboardEvent& e);
    void onTextInput(const std::string& typed);
    void onMouse(MouseEvent& e);
    void userEdit(int begin, int end, std::u32string_view inserted);

    std::u32string text_;
    std::vector<std::uint32_t> formatIndex_;
    std::vector<TextFormat> palette_;
    TextFormat defaultFormat_;

    TextFieldType type_ = TextFieldType::Dynamic;
    bool selectable_ = true;
    bool multiline_ = false;
    bool wordWrap_ = false;
    TextFieldAutoSize autoSize_ = TextFieldAutoSize::None;
    bool password_ = false;
    int maxChars_ = 0;
    bool embedFonts_ = false;
    bool background_ = false;
    std::uint32_t backgroundColor_ = 0xFFFFFF;
    bool border_ = false;
    std::uint32_t borderColor_ = 0x000000;
    // Mutable: a left auto size is measured on first read.
    mutable double boxWidth_ = 100;
    mutable double boxHeight_ = 100;
    mutable bool sizePending_ = false;

    int scrollV_ = 1;
    double scrollH_ = 0;
    int caret_ = 0;
    int anchor_ = 0;
    bool dragging_ = false;

    mutable std::unique_ptr<Layout> layout_;
    mutable std::uint64_t layoutBuilds_ = 0;
};

} // namespace platform
