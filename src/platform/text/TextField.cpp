/*
 * Holds text as code points with a palette index beside each one, and lays it out, scrolls,
 * selects and draws it with Pango and Cairo. Text edits end in changed(), which drops the cached
 * layout; layout() builds it again when lines are next needed. Left auto-sizing is put off through
 * sizePending_, so code has to go through settleSize() or layout() before it reads boxWidth_ or
 * boxHeight_. Events go to listeners first and then to the keyboard, text and mouse handlers,
 * which change the text through userEdit().
 */
#include "platform/text/TextField.h"

#include "platform/display/Stage.h"
#include "platform/events/FocusEvent.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/events/MouseEvent.h"
#include "platform/events/TextEvent.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/HtmlText.h"
#include "platform/text/Utf8.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cmath>

namespace platform {

namespace {

// Stands in for every character except a line break when the field shows a password, so the lines
// still break where the real text does.
constexpr char32_t kMask = U'*';
// Beyond this Cairo's fixed-point coordinates overflow.
constexpr double kMaxBox = 1.0e6;
constexpr std::uint32_t kKeyA = 65;

// Leaves '\n' as the only line break, which the paragraph searches and the layout rely on:
// "a\r\nb\rc" becomes "a\nb\nc". A "\r\n" pair yields one break because the '\n' after a '\r' is
// skipped.
std::u32string normalizeBreaks(std::u32string_view in) {
    std::u32string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < in.size() && in[i + 1] == '\n') {
                ++i;
            }
        } else {
            out.push_back(in[i]);
        }
    }
    return out;
}

// Decides which characters at the end of a line are left out of its measured width. The line break
// counts as white, so a line's own '\n' is trimmed with the spaces before it.
bool isWhite(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B);
}

// The colour is made opaque before the transform is applied, so any transparency in the result
// comes from the transform alone.
void setSource(cairo_t* cr, std::uint32_t rgb, const ColorTransform& ct) {
    std::uint32_t argb = ct.apply(0xFF000000u | (rgb & 0xFFFFFF));
    cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                          (argb >> 24) / 255.0);
}

// An index equal to n is valid: it is the caret position behind the last character. It must not be
// used to read text_ or formatIndex_.
int clampIndex(int i, int n) {
    return std::clamp(i, 0, n);
}

} // namespace

TextField::TextField() : defaultFormat_(TextFormat::defaults()) {}

TextField::~TextField() = default;

// ---- content ----

std::string TextField::text() const {
    return Utf8::encode(text_);
}

// Puts the whole text in the default format. Equal text is not enough to return early: the same
// words in another format still have to be reset. A real change collapses the selection to the old
// caret, cut to the new length.
void TextField::setText(std::string_view text) {
    std::u32string value = normalizeBreaks(Utf8::decode(text));
    std::uint32_t index = intern(defaultFormat_);
    bool sameFormats =
        std::all_of(formatIndex_.begin(), formatIndex_.end(), [&](std::uint32_t i) { return i == index; });
    if (value == text_ && sameFormats) {
        return;
    }
    text_ = std::move(value);
    // The index has to be used before compactPalette(), which renumbers the palette and updates
    // only the values held in formatIndex_.
    formatIndex_.assign(text_.size(), index);
    compactPalette();
    caret_ = anchor_ = clampIndex(caret_, length());
    changed(true);
}

std::string TextField::htmlText() const {
    std::vector<TextFormat> formats;
    formats.reserve(text_.size());
    for (std::uint32_t i : formatIndex_) {
        formats.push_back(palette_[i]);
    }
    return HtmlText::write(text_, formats, defaultFormat_);
}

// Replaces text and formats together. Comparing indices is as good as comparing formats because
// intern() never stores the same format twice. As in setText(), an unchanged result keeps the
// layout and the selection.
void TextField::setHtmlText(std::string_view html) {
    HtmlText::Styled styled = HtmlText::parse(html, defaultFormat_);
    std::vector<std::uint32_t> indices;
    indices.reserve(styled.formats.size());
    for (const auto& f : styled.formats) {
        indices.push_back(intern(f.resolved()));
    }
    if (styled.text == text_ && indices == formatIndex_) {
        return;
    }
    text_ = std::move(styled.text);
    formatIndex_ = std::move(indices);
    compactPalette();
    caret_ = anchor_ = clampIndex(caret_, length());
    changed(true);
}

void TextField::appendText(std::string_view text) {
    std::u32string value = normalizeBreaks(Utf8::decode(text));
    if (value.empty()) {
        return;
    }
    // Appended text continues in the format of the last character.
    TextFormat f = text_.empty() ? defaultFormat_ : formatAt(length() - 1);
    // The format is handed over as a copy, so it stays valid while intern() grows the palette. A
    // caret at the old end moves along to the new end.
    replaceRange(length(), length(), value, f);
}

// Out-of-range indices are clamped and reversed ones swapped, so (5, 2) replaces the same
// characters as (2, 5). The new text takes the default format, not that of its neighbours.
void TextField::replaceText(int beginIndex, int endIndex, std::string_view text) {
    int n = length();
    int begin = clampIndex(beginIndex, n);
    int end = clampIndex(endIndex, n);
    if (end < begin) {
        std::swap(begin, end);
    }
    replaceRange(begin, end, normalizeBreaks(Utf8::decode(text)), defaultFormat_);
}

// The start is read before the edit because replaceRange() moves the selection. Replacing 2 to 5
// with "xy" leaves the caret at 4. Unlike userEdit(), this neither scrolls to the caret nor sends
// a change event.
void TextField::replaceSelectedText(std::string_view text) {
    std::u32string value = normalizeBreaks(Utf8::decode(text));
    int begin = selectionBeginIndex();
    replaceRange(begin, selectionEndIndex(), value, defaultFormat_);
    caret_ = anchor_ = begin + static_cast<int>(value.size());
}

// Every partial edit passes through here, which keeps text_ and formatIndex_ the same length. It
// expects 0 <= begin <= end <= length(), which the callers ensure, and a view that does not point
// into text_. An edit that neither removes nor inserts anything leaves the layout alone.
void TextField::replaceRange(int begin, int end, std::u32string_view inserted, const TextFormat& format) {
    if (begin == end && inserted.empty()) {
        return;
    }
    auto b = static_cast<std::size_t>(begin), e = static_cast<std::size_t>(end);
    std::uint32_t index = intern(format);
    text_.replace(b, e - b, inserted);
    formatIndex_.erase(formatIndex_.begin() + static_cast<std::ptrdiff_t>(b),
                       formatIndex_.begin() + static_cast<std::ptrdiff_t>(e));
    formatIndex_.insert(formatIndex_.begin() + static_cast<std::ptrdiff_t>(b), inserted.size(), index);
    int delta = static_cast<int>(inserted.size()) - (end - begin);
    // Positions at or behind the end move by the change in length, and those inside the removed
    // range go behind the new text. Replacing 2 to 5 with one character gives a delta of -2: 7
    // becomes 5, 4 becomes 3, and 2 stays. With an empty range, a caret at that very point moves
    // behind the insertion.
    auto shift = [&](int& i) {
        if (i >= end) {
            i += delta;
        } else if (i > begin) {
            i = begin + static_cast<int>(inserted.size());
        }
    };
    shift(caret_);
    shift(anchor_);
    caret_ = clampIndex(caret_, length());
    anchor_ = clampIndex(anchor_, length());
    compactPalette();
    changed(true);
}

// Returns the index of an equal format or appends a new one, so equal formats always share an
// index. The search is linear, which compactPalette() keeps cheap. Growing the palette can move
// its entries, so references into it do not survive a call.
std::uint32_t TextField::intern(const TextFormat& resolved) {
    for (std::size_t i = 0; i < palette_.size(); ++i) {
        if (palette_[i] == resolved) {
            return static_cast<std::uint32_t>(i);
        }
    }
    palette_.push_back(resolved);
    return static_cast<std::uint32_t>(palette_.size() - 1);
}

// Drops formats that no character uses and numbers the rest by first appearance: indices {7, 7, 2}
// become {0, 0, 1}. Below 16 entries the unused ones are left in place. Indices held outside
// formatIndex_ are stale after this, and the default format may be gone until intern() adds it
// again.
void TextField::compactPalette() {
    if (palette_.size() < 16) {
        return;
    }
    // UINT32_MAX marks a format not met yet; on its first use it gets the next free place in the
    // kept list.
    std::vector<std::uint32_t> remap(palette_.size(), UINT32_MAX);
    std::vector<TextFormat> kept;
    for (std::uint32_t& i : formatIndex_) {
        if (remap[i] == UINT32_MAX) {
            remap[i] = static_cast<std::uint32_t>(kept.size());
            kept.push_back(palette_[i]);
        }
        i = remap[i];
    }
    palette_ = std::move(kept);
}

// Walks back to just behind the previous line break. In "ab\ncd" the index 4 gives 3, while 2, the
// break itself, still gives 0.
int TextField::paragraphStart(int index) const {
    int i = std::min(index, length());
    while (i > 0 && text_[static_cast<std::size_t>(i - 1)] != '\n') {
        --i;
    }
    return i;
}

// Returns the position behind the paragraph's line break, which is also the start of the next
// paragraph: in "ab\ncd" the index 0 gives 3. The last paragraph has no break, so the result is
// cut to the length.
int TextField::paragraphEnd(int index) const {
    int i = std::max(index, 0);
    while (i < length() && text_[static_cast<std::size_t>(i)] != '\n') {
        ++i;
    }
    return std::min(i + 1, length());
}

// ---- formats ----

void TextField::setDefaultTextFormat(const TextFormat& format) {
    TextFormat f = defaultFormat_;
    f.applyFrom(format);
    defaultFormat_ = f;
}

// A negative begin means the start of the text. A negative end means the end of the text if begin
// is negative too, otherwise just the one character at begin. Over a longer range, keepCommon() is
// applied for each format that differs from the one before it.
TextFormat TextField::getTextFormat(int beginIndex, int endIndex) const {
    int n = length();
    int begin = beginIndex < 0 ? 0 : std::min(beginIndex, n);
    int end = endIndex < 0 ? n : std::min(endIndex, n);
    if (beginIndex >= 0 && endIndex < 0) {
        end = std::min(begin + 1, n);
    }
    if (begin >= end) {
        // An empty range reads the character there, or the default format past the end.
        if (begin < n) {
            return formatAt(begin);
        }
        return n > 0 && begin == n && beginIndex >= 0 ? formatAt(n - 1) : defaultFormat_;
    }
    TextFormat result = formatAt(begin);
    // Only a change of index calls for a comparison, so a long run in one format costs a single
    // integer test per character.
    std::uint32_t last = formatIndex_[static_cast<std::size_t>(begin)];
    for (int i = begin + 1; i < end; ++i) {
        std::uint32_t k = formatIndex_[static_cast<std::size_t>(i)];
        if (k != last) {
            result.keepCommon(palette_[k]);
            last = k;
        }
    }
    // Paragraph fields belong to the paragraphs' first characters.
    std::optional<TextFormatAlign> align = formatAt(paragraphStart(begin)).align;
    std::optional<double> leading = formatAt(paragraphStart(begin)).leading;
    // Each step lands on the first character of the next paragraph. The test against end also
    // keeps p below the length, so formatAt() gets a real character even when the text ends in a
    // line break.
    for (int p = paragraphEnd(begin); p < end; p = paragraphEnd(p)) {
        if (formatAt(p).align != align) {
            align.reset();
        }
        if (formatAt(p).leading != leading) {
            leading.reset();
        }
    }
    result.align = align;
    result.leading = leading;
    return result;
}

// Negative indices work as in getTextFormat(), and an empty range changes nothing. Character
// fields go to the range itself, while alignment and leading go to all paragraphs it touches,
// because the layout reads them from a paragraph's first character.
void TextField::setTextFormat(const TextFormat& format, int beginIndex, int endIndex) {
    int n = length();
    int begin = beginIndex < 0 ? 0 : std::min(beginIndex, n);
    int end = endIndex < 0 ? (beginIndex < 0 ? n : begin + 1) : std::min(endIndex, n);
    end = std::min(end, n);
    if (begin >= end) {
        return;
    }
    TextFormat charPart = format;
    charPart.align.reset();
    charPart.leading.reset();
    bool any = false;
    auto applyTo = [&](int from, int to, const TextFormat& part) {
        // Remembers which new index each old one led to, so the merge and the palette search run
        // once per distinct format in the range instead of once per character.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> memo;
        for (int i = from; i < to; ++i) {
            // This refers into formatIndex_, which intern() does not touch, so it stays valid when
            // the palette grows.
            std::uint32_t& slot = formatIndex_[static_cast<std::size_t>(i)];
            auto hit = std::find_if(memo.begin(), memo.end(), [&](const auto& m) { return m.first == slot; });
            std::uint32_t next;
            if (hit != memo.end()) {
                next = hit->second;
            } else {
                TextFormat f = palette_[slot];
                f.applyFrom(part);
                next = intern(f);
                memo.emplace_back(slot, next);
            }
            any = any || next != slot;
            slot = next;
        }
    };
    applyTo(begin, end, charPart);
    if (format.align || format.leading) {
        TextFormat paraPart;
        paraPart.align = format.align;
        paraPart.leading = format.leading;
        // The paragraph pass covers whole paragraphs: in "ab\ncd", aligning only character 1
        // changes characters 0 to 2, break included. Searching from end - 1 keeps a range that
        // ends right behind a break from taking in the next paragraph.
        applyTo(paragraphStart(begin), paragraphEnd(end - 1), paraPart);
    }
    if (any) {
        compactPalette();
        changed(true);
    }
}

// Both calls are needed: setTextFormat() returns early on an empty text, and without the new
// default, text put in later would not get the colour.
void TextField::setTextColor(std::uint32_t rgb) {
    TextFormat f;
    f.color = rgb & 0xFFFFFF;
    setDefaultTextFormat(f);
    setTextFormat(f);
}

// ---- behaviour ----

void TextField::setType(TextFieldType type) {
    if (type != type_) {
        type_ = type;
        changed(false);
    }
}

// Turning selection off collapses it onto the caret, so no hidden range is left for the next edit
// to replace.
void TextField::setSelectable(bool on) {
    if (on != selectable_) {
        selectable_ = on;
        if (!on) {
            anchor_ = caret_;
        }
        changed(false);
    }
}

void TextField::setWordWrap(bool on) {
    if (on != wordWrap_) {
        settleSize(); // the pending size was asked for with the old wrapping
        wordWrap_ = on;
        // Wrapped text has no horizontal scrolling, so an old offset must not come back when
        // wrapping is turned off again.
        scrollH_ = 0;
        changed(true);
    }
}

void TextField::setAutoSize(TextFieldAutoSize mode) {
    if (mode != autoSize_) {
        // A size still pending belongs to the old mode and is worked out before the mode changes;
        // otherwise switching to None would drop it, since settleSize() does nothing in that mode.
        settleSize();
        autoSize_ = mode;
        applyAutoSize();
    }
}

void TextField::setDisplayAsPassword(bool on) {
    if (on != password_) {
        password_ = on;
        changed(true);
    }
}

void TextField::setEmbedFonts(bool on) {
    if (on != embedFonts_) {
        embedFonts_ = on;
        changed(true);
    }
}

void TextField::setBackground(bool on) {
    if (on != background_) {
        background_ = on;
        changed(false);
    }
}

void TextField::setBackgroundColor(std::uint32_t rgb) {
    // Masking comes before the comparison, so 0xFF112233 and 0x112233 count as the same colour.
    // The field is drawn again only while the background is on.
    rgb &= 0xFFFFFF;
    if (rgb != backgroundColor_) {
        backgroundColor_ = rgb;
        if (background_) {
            changed(false);
        }
    }
}

void TextField::setBorder(bool on) {
    if (on != border_) {
        border_ = on;
        changed(false);
    }
}

void TextField::setBorderColor(std::uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (rgb != borderColor_) {
        borderColor_ = rgb;
        if (border_) {
            changed(false);
        }
    }
}

double TextField::boxWidth() const {
    settleSize();
    return boxWidth_;
}

double TextField::boxHeight() const {
    settleSize();
    return boxHeight_;
}

// Takes the width as displayed and stores it unscaled: 200 at a scale of 2 gives a box of 100. A
// scale of 0 cannot be divided out, so the value is then taken as it is. Infinite and NaN widths
// are ignored.
void TextField::setWidth(double w) {
    if (!std::isfinite(w)) {
        return;
    }
    // Settling first matters, because a size settled later would overwrite the width set here.
    settleSize();
    double box = std::clamp(scaleX() != 0 ? w / std::abs(scaleX()) : w, 0.0, kMaxBox);
    if (box != boxWidth_) {
        boxWidth_ = box;
        // Only wrapped lines depend on the box width; without wrapping the layout stays valid and
        // a redraw is enough.
        changed(wordWrap_);
    }
}

void TextField::setHeight(double h) {
    if (!std::isfinite(h)) {
        return;
    }
    settleSize();
    double box = std::clamp(scaleY() != 0 ? h / std::abs(scaleY()) : h, 0.0, kMaxBox);
    if (box != boxHeight_) {
        boxHeight_ = box;
        // Lines never depend on the height, so the layout is kept.
        invalidateRender();
    }
}

// ---- layout ----

void TextField::changed(bool relayout) {
    if (relayout) {
        layout_.reset();
        if (autoSize_ != TextFieldAutoSize::None) {
            applyAutoSize();
        }
    }
    invalidateRender();
}

void TextField::applyAutoSize() {
    if (autoSize_ == TextFieldAutoSize::None) {
        return;
    }
    if (autoSize_ == TextFieldAutoSize::Left) {
        // Measured when first read or drawn, so a run of setters lays the text out once.
        sizePending_ = true;
        invalidateRender();
        return;
    }
    // NOTE: centre and right sizing move `x`, which is read without asking the field, so they size
    // at once.
    const Layout& l = layout();
    // Without wrapping, the edge or centre named by the mode stays in place. If the box shrinks
    // from 100 to 60, dx is 40: centring moves x by 20, and right sizing by 40. With wrapping the
    // width is fixed, so x stays and only the height follows the text.
    double w = std::min(l.textWidth + 2 * kGutter, kMaxBox);
    if (!wordWrap_) {
        double dx = boxWidth_ - w;
        if (autoSize_ == TextFieldAutoSize::Center) {
            setX(x() + dx / 2);
        } else {
            setX(x() + dx);
        }
    }
    sizePending_ = true;
    settleSize();
    invalidateRender();
}

// Works out a postponed automatic size and costs nothing when none is pending. It is const because
// reading a measure may trigger it.
void TextField::settleSize() const {
    if (!sizePending_) {
        return;
    }
    // The flag is cleared before layout() is called, since layout() calls back into this method
    // and would otherwise recurse without end.
    sizePending_ = false;
    if (autoSize_ == TextFieldAutoSize::None) {
        return;
    }
    // The change that asked for it has already marked the field changed.
    const Layout& l = layout();
    if (!wordWrap_) {
        boxWidth_ = std::min(l.textWidth + 2 * kGutter, kMaxBox);
    }
    boxHeight_ = std::min(l.textHeight + 2 * kGutter, kMaxBox);
}

// The reference is good until the next changed(true). Settling the size afterwards cannot make the
// new lines stale: with wrapping only the height changes, and without it the lines do not depend
// on the box.
const TextField::Layout& TextField::layout() const {
    if (!layout_) {
        buildLayout();
    }
    // Whoever reads the lines reads the box with them.
    settleSize();
    return *layout_;
}

// Turns the text into Pango's UTF-8 form with one attribute run per stretch of equal format, then
// copies each line's range, metrics and alignment into Layout. It must read boxWidth_ directly:
// going through boxWidth() could lead back here before layout_ is set.
void TextField::buildLayout() const {
    auto next = std::make_unique<Layout>();
    ++layoutBuilds_;
    int n = length();

    std::string utf8;
    utf8.reserve(text_.size());
    // Maps character indices to byte offsets, with one more entry for the end. For "aéb" it holds
    // 0, 1, 3, 4. Offsets are taken from the masked text when a password is shown, so they always
    // match what Pango was given.
    next->byteOf.reserve(text_.size() + 1);
    for (char32_t c : text_) {
        next->byteOf.push_back(static_cast<int>(utf8.size()));
        Utf8::append(utf8, password_ && c != '\n' ? kMask : c);
    }
    next->byteOf.push_back(static_cast<int>(utf8.size()));

    PangoLayout* pl = pango_layout_new(FontLibrary::instance().context(embedFonts_));
    next->pango = std::shared_ptr<PangoLayout>(pl, [](PangoLayout* p) { g_object_unref(p); });
    pango_layout_set_text(pl, utf8.data(), static_cast<int>(utf8.size()));
    // The default format decides the height of an empty text and of the caret in it.
    const TextFormat& base = n > 0 ? formatAt(n - 1) : defaultFormat_;
    PangoFontDescription* baseDesc = FontLibrary::describe(base.font.value_or(""), base.size.value_or(12),
                                                           base.bold.value_or(false), base.italic.value_or(false));
    pango_layout_set_font_description(pl, baseDesc);
    pango_font_description_free(baseDesc);

    PangoAttrList* attrs = pango_attr_list_new();
    // Each pass covers the longest stretch with one palette index. Attribute ranges are in bytes,
    // hence the lookups in byteOf.
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && formatIndex_[static_cast<std::size_t>(j)] == formatIndex_[static_cast<std::size_t>(i)]) {
            ++j;
        }
        const TextFormat& f = formatAt(i);
        auto startByte = static_cast<guint>(next->byteOf[static_cast<std::size_t>(i)]);
        auto endByte = static_cast<guint>(next->byteOf[static_cast<std::size_t>(j)]);
        auto add = [&](PangoAttribute* a) {
            a->start_index = startByte;
            a->end_index = endByte;
            pango_attr_list_insert(attrs, a);
        };
        PangoFontDescription* desc = FontLibrary::describe(f.font.value_or(""), f.size.value_or(12),
                                                           f.bold.value_or(false), f.italic.value_or(false));
        add(pango_attr_font_desc_new(desc));
        // The attribute holds its own copy of the description, so this one is freed here. The
        // attributes themselves belong to the list once they are inserted.
        pango_font_description_free(desc);
        std::uint32_t c = f.color.value_or(0);
        // Pango colours have 16 bits per channel; multiplying by 257 spreads 8 bits over them
        // exactly, so 255 becomes 65535.
        add(pango_attr_foreground_new(static_cast<guint16>(((c >> 16) & 0xFF) * 257),
                                      static_cast<guint16>(((c >> 8) & 0xFF) * 257),
                                      static_cast<guint16>((c & 0xFF) * 257)));
        if (f.underline.value_or(false)) {
            add(pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
        }
        if (double spacing = f.letterSpacing.value_or(0); spacing != 0 && std::isfinite(spacing)) {
            // Spacing is given in Pango units, 1024 to the pixel: 1.5 becomes 1536. The clamp
            // keeps the product within an int.
            add(pango_attr_letter_spacing_new(
                static_cast<int>(std::lround(std::clamp(spacing, -1000.0, 1000.0) * PANGO_SCALE))));
        }
        i = j;
    }
    pango_layout_set_attributes(pl, attrs);
    pango_attr_list_unref(attrs);

    if (wordWrap_) {
        // The lower limit keeps a narrow box from producing a negative width, which Pango takes as
        // no wrapping at all. The upper limit times 1024 still fits an int.
        double inner = std::clamp(boxWidth_ - 2 * kGutter, 1.0, 1.0e6);
        pango_layout_set_width(pl, static_cast<int>(inner * PANGO_SCALE));
        pango_layout_set_wrap(pl, PANGO_WRAP_WORD_CHAR);
        // NOTE: Pango justifies a whole layout; the first paragraph's alignment decides.
        pango_layout_set_justify(pl, n > 0 && formatAt(0).align == TextFormatAlign::Justify);
    }

    // The reverse of byteOf, by binary search, which works because the offsets only grow. With 0,
    // 1, 3, 4 the byte 3 gives character 2.
    auto charOf = [&](int byte) {
        auto it = std::lower_bound(next->byteOf.begin(), next->byteOf.end(), byte);
        return static_cast<int>(it - next->byteOf.begin());
    };
    double top = 0;
    const TextFormat* para = n > 0 ? &formatAt(0) : &defaultFormat_;
    int lineCount = pango_layout_get_line_count(pl);
    for (int k = 0; k < lineCount; ++k) {
        PangoLayoutLine* pline = pango_layout_get_line_readonly(pl, k);
        Line line;
        line.start = charOf(pline->start_index);
        // A line reaches to the start of the next one, so its range includes trailing spaces and
        // the line break, and no character falls between two lines.
        line.end = k + 1 < lineCount ? charOf(pango_layout_get_line_readonly(pl, k + 1)->start_index) : n;
        // Paragraph settings change only on a line that begins a paragraph; wrapped lines keep
        // those of the line above. An empty line behind a final break has no character of its own
        // and keeps the last paragraph's settings too.
        if (line.start < n && (line.start == 0 || text_[static_cast<std::size_t>(line.start - 1)] == '\n')) {
            para = &formatAt(line.start);
        }
        line.align = para->align.value_or(TextFormatAlign::Left);
        line.leading = para->leading.value_or(0);
        PangoRectangle logical;
        pango_layout_line_get_extents(pline, nullptr, &logical);
        // Pango measures from the baseline with y pointing down, so the top is negative. A y of
        // -12 and a height of 15 pixels give an ascent of 12 and a descent of 3.
        line.ascent = -static_cast<double>(logical.y) / PANGO_SCALE;
        line.descent = static_cast<double>(logical.y + logical.height) / PANGO_SCALE;
        line.shaped = ShapedLine(pline);
        line.width = line.shaped.width();
        // White space at the end is taken off the width so that it does not shift centred or
        // right-aligned lines or widen the measured text. The line's character range still
        // includes it.
        int trail = line.end;
        while (trail > line.start && isWhite(text_[static_cast<std::size_t>(trail - 1)])) {
            --trail;
        }
        if (trail < line.end) {
            line.width =
                std::max(0.0, line.width - ShapedLine::spanWidth(pline, next->byteOf[static_cast<std::size_t>(trail)],
                                                                 next->byteOf[static_cast<std::size_t>(line.end)]));
        }
        line.top = top;
        top += line.ascent + line.descent + line.leading;
        next->textWidth = std::max(next->textWidth, line.width);
        next->lines.push_back(std::move(line));
    }
    if (n > 0 && !next->lines.empty()) {
        // Leading separates lines, so the last line's share is not part of the text height.
        next->textHeight = top - next->lines.back().leading;
    }
    layout_ = std::move(next);
}

// ---- measures ----

double TextField::textWidth() const {
    return layout().textWidth;
}
double TextField::textHeight() const {
    return layout().textHeight;
}
int TextField::numLines() const {
    return static_cast<int>(layout().lines.size());
}

// Clamped on reading as well as on setting, because the stored value can point past the end after
// the text shrinks or the box grows.
int TextField::scrollV() const {
    return std::clamp(scrollV_, 1, maxScrollV());
}

void TextField::setScrollV(int line) {
    int v = std::clamp(line, 1, maxScrollV());
    if (v != scrollV_) {
        scrollV_ = v;
        invalidateRender();
    }
}

int TextField::maxScrollV() const {
    const auto& lines = layout().lines;
    if (lines.empty()) {
        return 1;
    }
    double room = boxHeight_ - 2 * kGutter;
    const Line& last = lines.back();
    double bottom = last.top + last.ascent + last.descent;
    int first = static_cast<int>(lines.size()) - 1;
    // The small tolerance absorbs rounding in the summed line heights, so a line that fits exactly
    // is not rejected.
    while (first > 0 && bottom - lines[static_cast<std::size_t>(first - 1)].top <= room + 1e-6) {
        --first;
    }
    return first + 1;
}

int TextField::bottomScrollV() const {
    const auto& lines = layout().lines;
    if (lines.empty()) {
        return 1;
    }
    int first = scrollV() - 1;
    double origin = lines[static_cast<std::size_t>(first)].top;
    double room = boxHeight_ - 2 * kGutter;
    int last = first;
    for (int i = first; i < static_cast<int>(lines.size()); ++i) {
        const Line& l = lines[static_cast<std::size_t>(i)];
        // The test on i keeps the first visible line in the result even when the box is too low to
        // show it whole.
        if (l.top + l.ascent + l.descent - origin > room + 1e-6 && i > first) {
            break;
        }
        last = i;
    }
    return last + 1;
}

double TextField::scrollH() const {
    return std::clamp(scrollH_, 0.0, maxScrollH());
}

void TextField::setScrollH(double px) {
    // Infinite and NaN offsets scroll back to the left edge.
    double v = std::isfinite(px) ? std::clamp(px, 0.0, maxScrollH()) : 0;
    if (v != scrollH_) {
        scrollH_ = v;
        invalidateRender();
    }
}

double TextField::maxScrollH() const {
    if (wordWrap_) {
        return 0;
    }
    return std::max(0.0, textWidth() - (boxWidth_ - 2 * kGutter));
}

// ---- geometry of lines and the caret ----

double TextField::lineX(const Line& line) const {
    double room = boxWidth_ - 2 * kGutter;
    double offset = 0;
    if (line.align == TextFormatAlign::Center) {
        offset = std::max(0.0, (room - line.width) / 2);
    } else if (line.align == TextFormatAlign::Right) {
        offset = std::max(0.0, room - line.width);
    }
    return kGutter + offset - scrollH();
}

// Measured from the first visible line, so lines scrolled off the top lie above the gutter.
double TextField::lineY(const Line& line) const {
    const auto& lines = layout().lines;
    double origin = lines.empty() ? 0 : lines[static_cast<std::size_t>(scrollV() - 1)].top;
    return kGutter + line.top - origin;
}

int TextField::lineOfIndex(int index) const {
    // The last line starting at or before the index: a line break belongs to its line, the caret
    // after it to the next one.
    const auto& lines = layout().lines;
    auto it = std::upper_bound(lines.begin(), lines.end(), index, [](int i, const Line& l) { return i < l.start; });
    return std::max(0, static_cast<int>(it - lines.begin()) - 1);
}

// Gives the caret's x in the field's own coordinates, with alignment and horizontal scrolling
// already included.
double TextField::caretX(int index) const {
    const Layout& l = layout();
    if (l.lines.empty()) {
        return kGutter;
    }
    int li = lineOfIndex(index);
    const Line& line = l.lines[static_cast<std::size_t>(li)];
    PangoLayoutLine* pline = pango_layout_get_line_readonly(l.pango.get(), li);
    int x = 0;
    pango_layout_line_index_to_x(pline, l.byteOf[static_cast<std::size_t>(clampIndex(index, length()))], FALSE, &x);
    return lineX(line) + static_cast<double>(x) / PANGO_SCALE;
}

// Takes the first line whose bottom lies below the point, counting from the start of the text and
// not from the first visible line. A drag above the box therefore reaches hidden lines, and
// moveCaret() scrolls to them. Points below the text use the last line.
int TextField::indexAtPoint(double px, double py) const {
    const Layout& l = layout();
    if (l.lines.empty() || text_.empty()) {
        return 0;
    }
    int li = 0;
    for (int i = 0; i < static_cast<int>(l.lines.size()); ++i) {
        const Line& line = l.lines[static_cast<std::size_t>(i)];
        li = i;
        if (py < lineY(line) + line.ascent + line.descent + line.leading) {
            break;
        }
    }
    const Line& line = l.lines[static_cast<std::size_t>(li)];
    PangoLayoutLine* pline = pango_layout_get_line_readonly(l.pango.get(), li);
    int byte = 0, trailing = 0;
    double x = std::isfinite(px) ? std::clamp(px - lineX(line), -1.0e6, 1.0e6) : 0;
    pango_layout_line_x_to_index(pline, static_cast<int>(x * PANGO_SCALE), &byte, &trailing);
    auto it = std::lower_bound(l.byteOf.begin(), l.byteOf.end(), byte);
    int index = static_cast<int>(it - l.byteOf.begin());
    for (int t = 0; t < trailing; ++t) {
        index = nextCursor(index);
    }
    // The caret never goes past a line's break onto the next line.
    if (index == line.end && line.end > line.start && text_[static_cast<std::size_t>(line.end - 1)] == '\n') {
        --index;
    }
    return clampIndex(index, length());
}

// Moves at least one character and then on to a place where Pango allows a cursor, so a letter
// followed by a combining accent is passed in one step. At the end of the text it stays there.
int TextField::nextCursor(int index) const {
    const Layout& l = layout();
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(l.pango.get(), &count);
    int i = index + 1;
    while (i < length() && i < count && !attrs[i].is_cursor_position) {
        ++i;
    }
    return clampIndex(i, length());
}

// The counterpart of nextCursor(). From 0 the search starts at -1, which ends the loop at once,
// and the clamp brings it back to 0.
int TextField::previousCursor(int index) const {
    const Layout& l = layout();
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(l.pango.get(), &count);
    int i = index - 1;
    while (i > 0 && i < count && !attrs[i].is_cursor_position) {
        --i;
    }
    return clampIndex(i, length());
}

// ---- caret and selection ----

void TextField::setSelection(int beginIndex, int endIndex) {
    int n = length();
    int a = clampIndex(beginIndex, n), c = clampIndex(endIndex, n);
    if (a != anchor_ || c != caret_) {
        anchor_ = a;
        caret_ = c;
        invalidateRender();
    }
}

// Extending keeps the anchor where it is; otherwise, or in a field without selection, the anchor
// follows the caret and the selection collapses.
void TextField::moveCaret(int index, bool extend) {
    int c = clampIndex(index, length());
    int a = extend && selectable_ ? anchor_ : c;
    if (c != caret_ || a != anchor_) {
        caret_ = c;
        anchor_ = a;
        showCaret();
        invalidateRender();
    }
}

// Scrolls as little as possible to bring the caret into view. The line number is made 1-based here
// to compare it with scrollV() and bottomScrollV().
void TextField::showCaret() {
    const auto& lines = layout().lines;
    if (lines.empty()) {
        return;
    }
    int li = lineOfIndex(caret_) + 1;
    if (li < scrollV()) {
        setScrollV(li);
    } else if (li > bottomScrollV()) {
        // Scroll down just enough for the caret's line to be the last one shown.
        double room = boxHeight_ - 2 * kGutter;
        const Line& target = lines[static_cast<std::size_t>(li - 1)];
        double bottom = target.top + target.ascent + target.descent;
        int v = li;
        while (v > 1 && bottom - lines[static_cast<std::size_t>(v - 2)].top <= room + 1e-6) {
            --v;
        }
        setScrollV(v);
    }
    if (!wordWrap_) {
        double room = boxWidth_ - 2 * kGutter;
        double shift = scrollH();
        // Adding the scroll offset back gives the position within the unscrolled text. In a room
        // of 100, a caret at 130 scrolls to 30, which puts it at the right edge.
        double x = caretX(caret_) + shift - kGutter;
        if (x < shift) {
            setScrollH(x);
        } else if (x > shift + room) {
            setScrollH(x - room);
        }
    }
}

bool TextField::focused() const {
    return stage() != nullptr && stage()->focus() == this;
}

// ---- input ----

bool TextField::dispatchEvent(Event& event) {
    // Listeners may let go of the last outside reference to the field; this one keeps it alive
    // until its own handling is done.
    auto keep = weak_from_this().lock();
    bool proceed = InteractiveObject::dispatchEvent(event);
    // The field reacts only after the listeners, and not at all if the base class returns false.
    if (!proceed) {
        return false;
    }
    const std::string& type = event.type();
    if (type == KeyboardEvent::KEY_DOWN) {
        if (auto* key = dynamic_cast<KeyboardEvent*>(&event)) {
            onKeyDown(*key);
        }
    } else if (type == TextEvent::TEXT_INPUT) {
        if (auto* input = dynamic_cast<TextEvent*>(&event)) {
            onTextInput(input->text);
        }
    } else if (type == MouseEvent::MOUSE_DOWN || type == MouseEvent::MOUSE_MOVE || type == MouseEvent::MOUSE_UP ||
               type == MouseEvent::MOUSE_WHEEL) {
        if (auto* mouse = dynamic_cast<MouseEvent*>(&event)) {
            onMouse(*mouse);
        }
    } else if (type == FocusEvent::FOCUS_IN || type == FocusEvent::FOCUS_OUT) {
        dragging_ = false;
        invalidateRender(); // the caret and the selection show only with the focus
    }
    return true;
}

// The path for edits made by the user. The caret is placed and scrolled into view before the
// change event goes out, so listeners see the finished state. The text setters send no such event.
void TextField::userEdit(int begin, int end, std::u32string_view inserted) {
    replaceRange(begin, end, inserted, defaultFormat_);
    caret_ = anchor_ = begin + static_cast<int>(inserted.size());
    showCaret();
    Event change(Event::CHANGE, true);
    dispatchEvent(change);
}

// A field that is only selectable can still move its caret and select; the keys that alter text
// also need the input type.
void TextField::onKeyDown(KeyboardEvent& e) {
    bool editable = type_ == TextFieldType::Input;
    if (!editable && !selectable_) {
        return;
    }
    int begin = selectionBeginIndex(), end = selectionEndIndex();
    bool hasSelection = begin != end;
    switch (e.keyCode) {
    case Keyboard::LEFT:
        // Without shift, a selection collapses to the edge in the arrow's direction instead of
        // moving one step from the caret.
        moveCaret(hasSelection && !e.shiftKey ? begin : previousCursor(caret_), e.shiftKey);
        break;
    case Keyboard::RIGHT:
        moveCaret(hasSelection && !e.shiftKey ? end : nextCursor(caret_), e.shiftKey);
        break;
    case Keyboard::UP:
    case Keyboard::DOWN: {
        // Going above the first line or below the last moves to the start or end of the text.
        // Otherwise the caret keeps its x and looks for the nearest index at the target line's
        // baseline.
        int li = lineOfIndex(caret_) + (e.keyCode == Keyboard::UP ? -1 : 1);
        if (li < 0) {
            moveCaret(0, e.shiftKey);
        } else if (li >= numLines()) {
            moveCaret(length(), e.shiftKey);
        } else {
            double x = caretX(caret_);
            const Line& target = layout().lines[static_cast<std::size_t>(li)];
            moveCaret(indexAtPoint(x, lineY(target) + target.ascent), e.shiftKey);
        }
        break;
    }
    case Keyboard::HOME:
        moveCaret(e.ctrlKey || numLines() == 0 ? 0
                                               : layout().lines[static_cast<std::size_t>(lineOfIndex(caret_))].start,
                  e.shiftKey);
        break;
    case Keyboard::END: {
        int target = length();
        if (!e.ctrlKey && numLines() > 0) {
            const Line& l = layout().lines[static_cast<std::size_t>(lineOfIndex(caret_))];
            // A line's range includes its break, so the caret stops in front of it: the first line
            // of "ab\ncd" ends at 3, but the target is 2.
            target = l.end > l.start && text_[static_cast<std::size_t>(l.end - 1)] == '\n' ? l.end - 1 : l.end;
        }
        moveCaret(target, e.shiftKey);
        break;
    }
    // Backspace removes a single code point, so a combining accent goes before its letter, while
    // delete removes everything up to the next cursor position.
    case Keyboard::BACKSPACE:
        if (editable && hasSelection) {
            userEdit(begin, end, {});
        } else if (editable && caret_ > 0) {
            userEdit(caret_ - 1, caret_, {});
        }
        break;
    case Keyboard::DELETE:
        if (editable && hasSelection) {
            userEdit(begin, end, {});
        } else if (editable && caret_ < length()) {
            userEdit(caret_, nextCursor(caret_), {});
        }
        break;
    case Keyboard::ENTER:
        if (editable && multiline_) {
            // Sent through the text handler so that the character limit and the replacement of a
            // selection apply to line breaks too.
            onTextInput("\n");
        }
        break;
    case kKeyA:
        if (e.ctrlKey && selectable_) {
            setSelection(0, length());
        }
        break;
    default:
        break;
    }
}

void TextField::onTextInput(const std::string& typed) {
    if (type_ != TextFieldType::Input) {
        return;
    }
    std::u32string value;
    for (char32_t c : normalizeBreaks(Utf8::decode(typed))) {
        // Control characters, tab among them, are dropped; a line break passes only in a multiline
        // field.
        if (c == '\n' ? multiline_ : (c >= 0x20 && c != 0x7F)) {
            value.push_back(c);
        }
    }
    int begin = selectionBeginIndex(), end = selectionEndIndex();
    if (maxChars_ > 0) {
        // Selected characters are about to be replaced, so they do not count. With a limit of 10,
        // a length of 9 and 3 selected, 4 may be typed. A text set by code can exceed the limit,
        // which gives a negative room and is clamped to 0.
        int room = maxChars_ - (length() - (end - begin));
        value.resize(static_cast<std::size_t>(std::clamp(room, 0, static_cast<int>(value.size()))));
    }
    // Input that is filtered or cut down to nothing leaves the selected text in place.
    if (value.empty()) {
        return;
    }
    userEdit(begin, end, value);
}

void TextField::onMouse(MouseEvent& e) {
    const std::string& type = e.type();
    if (type == MouseEvent::MOUSE_WHEEL) {
        if (e.delta != 0 && maxScrollV() > 1) {
            setScrollV(scrollV() - e.delta);
        }
        return;
    }
    if (!selectable_ && type_ != TextFieldType::Input) {
        return;
    }
    if (type == MouseEvent::MOUSE_DOWN) {
        dragging_ = true;
        moveCaret(indexAtPoint(e.localX, e.localY), e.shiftKey);
    } else if (type == MouseEvent::MOUSE_MOVE && dragging_ && e.buttonDown) {
        moveCaret(indexAtPoint(e.localX, e.localY), true);
    } else if (type == MouseEvent::MOUSE_UP) {
        dragging_ = false;
    }
}

// ---- drawing ----

Rectangle TextField::contentBounds(bool) const {
    settleSize();
    return {0, 0, boxWidth_, boxHeight_};
}

// The whole box reacts to the pointer, also where there is neither text nor background.
bool TextField::hitTestContent(double x, double y) const {
    return contentBounds(false).contains(x, y);
}

// Draws the background, then each visible line with its selection behind the glyphs, then the
// caret, and the border last. A box without width or height draws nothing, border included.
void TextField::renderContent(cairo_t* cr, const ColorTransform& ct) const {
    settleSize();
    if (boxWidth_ <= 0 || boxHeight_ <= 0) {
        return;
    }
    const Layout& l = layout();
    cairo_save(cr);
    if (background_) {
        setSource(cr, backgroundColor_, ct);
        cairo_rectangle(cr, 0, 0, boxWidth_, boxHeight_);
        cairo_fill(cr);
    }
    int first = scrollV() - 1;
    int last = first;
    double originY = l.lines.empty() ? 0 : kGutter - l.lines[static_cast<std::size_t>(first)].top;
    // Clipping slows glyph painting down: clip only when some ink would leave the box.
    bool clip = false;
    for (; last < static_cast<int>(l.lines.size()); ++last) {
        const Line& line = l.lines[static_cast<std::size_t>(last)];
        double y = originY + line.top;
        // Lines from here on start below the box. The loop leaves last one past the final line to
        // draw, a bound that the caret test uses too.
        if (y > boxHeight_) {
            clip = true;
            break;
        }
        Rectangle ink = line.shaped.inkBounds();
        double x = lineX(line);
        double bottom = y + line.ascent + line.descent;
        // Ink bounds are relative to the baseline, so the ascent is added to the line's top. Ink
        // can reach beyond the line's logical box, as slanted glyphs do, which is why both are
        // compared.
        if (x + ink.x < 0 || x + ink.right() > boxWidth_ || y + line.ascent + ink.y < 0 ||
            std::max(bottom, y + line.ascent + ink.bottom()) > boxHeight_) {
            clip = true;
        }
    }
    if (clip) {
        cairo_rectangle(cr, 0, 0, boxWidth_, boxHeight_);
        cairo_clip(cr);
    }

    bool hasFocus = focused();
    int begin = selectionBeginIndex(), end = selectionEndIndex();
    for (int i = first; i < last; ++i) {
        const Line& line = l.lines[static_cast<std::size_t>(i)];
        double y = originY + line.top;
        double x = lineX(line);
        if (hasFocus && selectable_ && begin != end && begin < line.end && end > line.start) {
            PangoLayoutLine* pline = pango_layout_get_line_readonly(l.pango.get(), i);
            setSource(cr, 0xA8CBF5, ct);
            for (const auto& span :
                 ShapedLine::spans(pline, l.byteOf[static_cast<std::size_t>(std::max(begin, line.start))],
                                   l.byteOf[static_cast<std::size_t>(std::min(end, line.end))])) {
                cairo_rectangle(cr, x + span.left, y, span.right - span.left, line.ascent + line.descent);
            }
            cairo_fill(cr);
        }
        line.shaped.draw(cr, x, y + line.ascent, ct);
    }

    int caretLine = lineOfIndex(caret_);
    if (hasFocus && type_ == TextFieldType::Input && !l.lines.empty() && caretLine >= first && caretLine < last) {
        const Line& line = l.lines[static_cast<std::size_t>(caretLine)];
        // The caret takes the colour of the character before it, or of the first character at the
        // very start.
        const TextFormat& f = caret_ > 0 ? formatAt(caret_ - 1) : (length() > 0 ? formatAt(0) : defaultFormat_);
        // Rounding down puts the one-pixel caret on a whole pixel column, so it is not smeared
        // over two.
        double x = std::floor(caretX(caret_));
        if (x >= 0 && x < boxWidth_) {
            setSource(cr, f.color.value_or(0), ct);
            cairo_rectangle(cr, x, lineY(line), 1, line.ascent + line.descent);
            cairo_fill(cr);
        }
    }
    // Restoring ends the clip before the border is drawn.
    cairo_restore(cr);

    if (border_) {
        setSource(cr, borderColor_, ct);
        cairo_set_line_width(cr, 1);
        // A one-pixel stroke is centred on its path, so the half-pixel inset makes it fill whole
        // pixels just inside the box. The limits at 0 cover boxes smaller than a pixel.
        cairo_rectangle(cr, 0.5, 0.5, std::max(0.0, boxWidth_ - 1), std::max(0.0, boxHeight_ - 1));
        cairo_stroke(cr);
    }
}

} // namespace platform
