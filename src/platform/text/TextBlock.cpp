/*
 * Breaks a tree of content elements into text lines, one per createTextLine call, each starting
 * where the previous line ended. The tree is first flattened into one string with a list of
 * formatted pieces, then laid out by Pango from the wanted start to the end of the text. That
 * layout is kept in state_, so later lines of the same width are taken from it without a new
 * layout. Since state_ holds offsets into flat_, flat_ must not be rebuilt without dropping
 * state_. Positions count characters, while Pango counts bytes; byteOf translates between them.
 */
#include "platform/text/TextBlock.h"

#include "platform/core/Error.h"
#include "platform/text/ElementFormat.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/GraphicElement.h"
#include "platform/text/GroupElement.h"
#include "platform/text/SpaceJustifier.h"
#include "platform/text/TextLine.h"
#include "platform/text/Utf8.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Each block takes its own number, which its lines carry so that createTextLine can refuse a line
// from another block.
std::uint64_t nextBlockId = 1;

// Used where neither an element nor the groups around it have a format. One shared, locked
// instance serves all blocks.
const std::shared_ptr<ElementFormat>& defaultFormat() {
    static auto format = [] {
        auto f = std::make_shared<ElementFormat>();
        f->lock();
        return f;
    }();
    return format;
}

// Decides what is left out of a line's text width at its end. A no-break space is not in the list
// and so counts as visible width.
bool isWhite(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029 || c == 0x3000;
}
bool isMandatoryBreak(char32_t c) {
    return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029;
}

// The caller owns the description and has to free it.
PangoFontDescription* describe(const ElementFormat& f) {
    const FontDescription& d = *f.fontDescription();
    return FontLibrary::describe(d.fontName(), std::min(f.fontSize(), ElementFormat::kMaxFontSize),
                                 d.fontWeight() == FontWeight::Bold, d.fontPosture() == FontPosture::Italic);
}

// Where a baseline of a line lies, below its roman baseline.
double lineBaseline(TextBaseline b, double ascent, double descent) {
    switch (b) {
    case TextBaseline::Ascent:
    case TextBaseline::IdeographicTop:
        return -ascent;
    case TextBaseline::Descent:
    case TextBaseline::IdeographicBottom:
        return descent;
    case TextBaseline::IdeographicCenter:
        return (descent - ascent) / 2;
    default:
        return 0;
    }
}

// Where a baseline of an inline graphic lies, below its top edge: a graphic's roman baseline is its
// bottom edge.
double graphicBaseline(TextBaseline b, double height) {
    switch (b) {
    case TextBaseline::Ascent:
    case TextBaseline::IdeographicTop:
        return 0;
    case TextBaseline::IdeographicCenter:
        return height / 2;
    default:
        return height;
    }
}

} // namespace

TextBlock::TextBlock(std::shared_ptr<ContentElement> content, std::shared_ptr<TextJustifier> justifier)
    : content_(std::move(content)), justifier_(justifier ? std::move(justifier) : std::make_shared<SpaceJustifier>()),
      id_(nextBlockId++) {}

TextBlock::~TextBlock() = default;

void TextBlock::setContent(std::shared_ptr<ContentElement> content) {
    content_ = std::move(content);
    // Dropped outright, because comparing stamps in flatten could miss a different element that
    // happens to report the same stamp.
    flat_.reset();
    state_.reset();
}

void TextBlock::setTextJustifier(std::shared_ptr<TextJustifier> justifier) {
    justifier_ = justifier ? std::move(justifier) : std::make_shared<SpaceJustifier>();
    // Only the layout depends on the justifier; the flattened text stays usable.
    state_.reset();
}

void TextBlock::releaseLineCreationData() {
    state_.reset();
    flat_.reset();
}

// Walks the tree depth first and appends each leaf's text. The nearest format wins: the element's
// own, else the one passed down by the groups around it.
void TextBlock::flattenElement(const std::shared_ptr<ContentElement>& element,
                               const std::shared_ptr<ElementFormat>& inherited) {
    const std::shared_ptr<ElementFormat>& format = element->elementFormat() ? element->elementFormat() : inherited;
    format->lock();
    if (auto* group = dynamic_cast<const GroupElement*>(element.get())) {
        for (const auto& child : group->elements()) {
            flattenElement(child, format);
        }
        return;
    }
    Piece piece;
    // Pieces point at their elements without owning them, so they are valid only while the content
    // tree keeps those elements.
    piece.element = element.get();
    piece.format = format;
    piece.graphic = dynamic_cast<const GraphicElement*>(element.get());
    piece.start = static_cast<int>(flat_->text.size());
    flat_->text += element->rawText();
    piece.end = static_cast<int>(flat_->text.size());
    // Leaves without text make no piece, so each stored piece covers at least one character.
    if (piece.end > piece.start) {
        flat_->pieces.push_back(std::move(piece));
    }
}

void TextBlock::flatten() {
    std::uint64_t stamp = content_ ? content_->lastChange() : 0;
    // An unchanged stamp means the text, the pieces and the layout made from them can be used
    // again.
    if (flat_ && stamp == contentStamp_) {
        return;
    }
    state_.reset();
    flat_ = Flat{};
    contentStamp_ = stamp;
    if (content_) {
        flattenElement(content_, defaultFormat());
    }
    Flat& f = *flat_;
    // Holds the byte offset of each character plus one entry for the end. For "aé€" it is 0, 1, 3,
    // 6. The extra entry lets an end position be looked up like any other.
    f.byteOf.reserve(f.text.size() + 1);
    for (char32_t c : f.text) {
        f.byteOf.push_back(static_cast<int>(f.utf8.size()));
        Utf8::append(f.utf8, c);
    }
    f.byteOf.push_back(static_cast<int>(f.utf8.size()));

    // The first text decides the fonts looked in and the metrics of lines that hold no text.
    const ElementFormat* first = defaultFormat().get();
    for (const auto& p : f.pieces) {
        if (p.graphic == nullptr) {
            first = p.format.get();
            break;
        }
    }
    f.embedded = first->fontDescription()->fontLookup() == FontLookup::EmbeddedCFF;
    PangoFontDescription* desc = describe(*first);
    PangoContext* context = FontLibrary::instance().context(f.embedded);
    // When no font can be loaded, the base metrics keep their initial values.
    if (PangoFont* font = pango_context_load_font(context, desc)) {
        PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
        f.baseAscent = static_cast<double>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
        f.baseDescent = static_cast<double>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
        pango_font_metrics_unref(metrics);
        g_object_unref(font);
    }
    pango_font_description_free(desc);
}

// Lays out everything from start to the end of the text, not just one line, so that the lines
// after it can be served from the same layout. Needs a current flat_.
TextBlock::State TextBlock::buildState(int start, double width, bool justifyLast) {
    ++layoutBuilds_;
    const Flat& f = *flat_;
    State state;
    state.start = start;
    state.width = width;
    state.justifyLast = justifyLast;
    PangoLayout* layout = pango_layout_new(FontLibrary::instance().context(f.embedded));
    state.layout = std::shared_ptr<PangoLayout>(layout, [](PangoLayout* p) { g_object_unref(p); });
    // The layout's text begins at this byte, so each index exchanged with Pango is relative to it.
    int offset = f.byteOf[static_cast<std::size_t>(start)];
    pango_layout_set_text(layout, f.utf8.data() + offset, static_cast<int>(f.utf8.size()) - offset);

    PangoAttrList* attrs = pango_attr_list_new();
    for (std::size_t i = 0; i < f.pieces.size(); ++i) {
        const Piece& p = f.pieces[i];
        // Pieces wholly before the start are left out; one that reaches across it is cut to begin
        // at 0 by the maximum below.
        if (p.end <= start) {
            continue;
        }
        auto from = static_cast<guint>(f.byteOf[static_cast<std::size_t>(std::max(p.start, start))] - offset);
        auto to = static_cast<guint>(f.byteOf[static_cast<std::size_t>(p.end)] - offset);
        auto add = [&](PangoAttribute* a) {
            a->start_index = from;
            a->end_index = to;
            // The list takes ownership of the attribute, so it is not freed here.
            pango_attr_list_insert(attrs, a);
        };
        const ElementFormat& format = *p.format;
        if (p.graphic != nullptr) {
            // Reserves room for the graphic standing on the baseline: a height of 20 gives y = -20
            // and height 20, in Pango units.
            PangoRectangle box{0, static_cast<int>(-p.graphic->elementHeight() * PANGO_SCALE),
                               static_cast<int>(p.graphic->elementWidth() * PANGO_SCALE),
                               static_cast<int>(p.graphic->elementHeight() * PANGO_SCALE)};
            // The index of the piece travels as the shape's data. ShapedLine returns it as a run's
            // object, and makeLine uses it to find the graphic again, so the order of pieces must
            // not change while the layout is in use.
            add(pango_attr_shape_new_with_data(&box, &box, reinterpret_cast<gpointer>(static_cast<std::intptr_t>(i)),
                                               nullptr, nullptr));
            continue;
        }
        PangoFontDescription* desc = describe(format);
        add(pango_attr_font_desc_new(desc));
        // The attribute has its own copy of the description, so this one can go at once.
        pango_font_description_free(desc);
        std::uint32_t c = format.color();
        // Multiplying by 257 spreads 8 bits over 16: 0xFF becomes 0xFFFF and 0x80 becomes 0x8080.
        // ShapedLine's shift by 8 then restores the exact value.
        add(pango_attr_foreground_new(static_cast<guint16>(((c >> 16) & 0xFF) * 257),
                                      static_cast<guint16>(((c >> 8) & 0xFF) * 257),
                                      static_cast<guint16>((c & 0xFF) * 257)));
        if (format.alpha() < 1) {
            add(pango_attr_foreground_alpha_new(static_cast<guint16>(std::lround(format.alpha() * 65535))));
        }
        double tracking = std::clamp(format.trackingLeft() + format.trackingRight(), -1000.0, 1000.0);
        if (tracking != 0) {
            add(pango_attr_letter_spacing_new(static_cast<int>(std::lround(tracking * PANGO_SCALE))));
        }
        if (format.baselineShift() != 0) {
            double shift = std::clamp(format.baselineShift(), -100000.0, 100000.0);
            // A positive shift moves text down, whereas Pango's rise moves it up, hence the minus
            // sign.
            add(pango_attr_rise_new(static_cast<int>(std::lround(-shift * PANGO_SCALE))));
        }
        if (!format.locale().empty()) {
            add(pango_attr_language_new(pango_language_from_string(format.locale().c_str())));
        }
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);

    pango_layout_set_width(layout, static_cast<int>(std::lround(width * PANGO_SCALE)));
    // Breaks between words where it can and inside a word only when the word alone is too wide.
    // createTextLine reports the second case as an emergency.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    LineJustification mode = justifier_->lineJustification();
    pango_layout_set_justify(layout, mode != LineJustification::Unjustified);
    pango_layout_set_justify_last_line(layout, justifyLast);
    return state;
}

// Returns null either at the end of the text or when the width is too small and fitSomething is
// false; result_ tells which. Bad arguments throw before anything is changed.
std::shared_ptr<TextLine> TextBlock::createTextLine(const std::shared_ptr<TextLine>& previousLine, double width,
                                                    bool fitSomething) {
    if (!std::isfinite(width) || width < 0 || width > kMaxLineWidth) {
        throw Error("TextBlock: line width out of range 0 to 1000000");
    }
    if (previousLine && previousLine->blockId_ != id_) {
        throw Error("TextBlock: the previous line belongs to another block");
    }
    flatten();
    int total = static_cast<int>(flat_->text.size());
    // Begin plus length of the previous line is the first character not yet used. Empty content
    // meets the test below at once and is reported as complete.
    int start = previousLine ? previousLine->begin_ + previousLine->length_ : 0;
    if (start >= total) {
        result_ = TextLineCreationResult::Complete;
        return nullptr;
    }

    LineJustification mode = justifier_->lineJustification();
    // AllButLast starts out like AllIncludingLast because it exempts only the line that ends the
    // block. Lines that end at a break inside the block are still stretched.
    bool justifyLast = mode == LineJustification::AllIncludingLast || mode == LineJustification::AllButLast;
    // Looks for a layout line that begins exactly at start, and gives -1 if none does. With the
    // layout beginning at byte 10 and start at byte 30, the line wanted has start_index 20.
    auto lineAt = [&](const State& s) {
        int wanted = flat_->byteOf[static_cast<std::size_t>(start)] - flat_->byteOf[static_cast<std::size_t>(s.start)];
        int k = 0;
        for (GSList* l = pango_layout_get_lines_readonly(s.layout.get()); l != nullptr; l = l->next, ++k) {
            if (static_cast<PangoLayoutLine*>(l->data)->start_index == wanted) {
                return k;
            }
        }
        return -1;
    };
    int k = -1;
    // The kept layout serves only the same width and last-line setting, and only text from its own
    // start onwards. A caller going back to an earlier line gets a new layout.
    if (state_ && state_->width == width && state_->justifyLast == justifyLast && start >= state_->start) {
        k = lineAt(*state_);
    }
    if (k < 0) {
        state_ = buildState(start, width, justifyLast);
        k = 0;
    }
    const State* state = &*state_;
    // A line ends where the next one begins, so it includes its break characters. byteOf rises
    // steadily, which allows the binary search from byte back to character.
    auto endOf = [&](const State& s, int line) {
        PangoLayoutLine* next = pango_layout_get_line_readonly(s.layout.get(), line + 1);
        if (next == nullptr) {
            return total;
        }
        int byte = next->start_index + flat_->byteOf[static_cast<std::size_t>(s.start)];
        auto it = std::lower_bound(flat_->byteOf.begin(), flat_->byteOf.end(), byte);
        return static_cast<int>(it - flat_->byteOf.begin());
    };
    int end = endOf(*state, k);

    // The block's last line is not stretched in this mode: lay it out once more without that.
    std::optional<State> lastLine;
    if (mode == LineJustification::AllButLast && end == total) {
        lastLine = buildState(start, width, false);
        state = &*lastLine;
        k = 0;
        end = endOf(*state, k);
    }
    PangoLayoutLine* pline = pango_layout_get_line_readonly(state->layout.get(), k);
    int attrCount = 0;
    // Indexed by character from the layout's start, so positions in the block need state->start
    // taken off.
    const PangoLogAttr* logAttrs = pango_layout_get_log_attrs_readonly(state->layout.get(), &attrCount);

    if (!fitSomething) {
        // Moves past the first whole user-visible character, since a base letter with combining
        // marks takes several entries and may not be split.
        int first = start + 1;
        while (first < end && first - state->start < attrCount && !logAttrs[first - state->start].is_cursor_position) {
            ++first;
        }
        int x = 0;
        int byte =
            flat_->byteOf[static_cast<std::size_t>(first)] - flat_->byteOf[static_cast<std::size_t>(state->start)];
        pango_layout_line_index_to_x(pline, byte, FALSE, &x);
        // The small tolerance absorbs rounding between Pango units and the width. A line that
        // begins with a break character needs no room and is let through at any width.
        if (static_cast<double>(x) / PANGO_SCALE > width + 1e-6 &&
            !isMandatoryBreak(flat_->text[static_cast<std::size_t>(start)])) {
            result_ = TextLineCreationResult::InsufficientWidth;
            return nullptr;
        }
    }

    bool emergency = false;
    // A line that ends the text or ends in a break character is normal. Otherwise the place must
    // be an allowed line break; a long word cut in the middle is not, and gives Emergency.
    if (end < total && !isMandatoryBreak(flat_->text[static_cast<std::size_t>(end - 1)])) {
        int at = end - state->start;
        emergency = at < attrCount && !logAttrs[at].is_line_break;
    }
    result_ = emergency ? TextLineCreationResult::Emergency : TextLineCreationResult::Success;
    return makeLine(*state, k, start, end, width);
}

// Builds the line from one layout line covering characters start to end. The glyphs are copied
// into a ShapedLine, so the result no longer depends on the layout.
std::shared_ptr<TextLine> TextBlock::makeLine(const State& state, int lineIndex, int start, int end, double width) {
    const Flat& f = *flat_;
    PangoLayoutLine* pline = pango_layout_get_line_readonly(state.layout.get(), lineIndex);
    std::shared_ptr<TextLine> line(new TextLine());
    line->shaped_ = ShapedLine(pline);
    line->blockId_ = id_;
    line->begin_ = start;
    line->length_ = end - start;
    line->specifiedWidth_ = width;
    const ShapedLine& shaped = line->shaped_;
    // A line holding only graphics has no text metrics of its own and takes those of the block's
    // first text.
    line->ascent_ = shaped.hasText() ? shaped.textAscent() : f.baseAscent;
    line->descent_ = shaped.hasText() ? shaped.textDescent() : f.baseDescent;
    line->totalAscent_ = line->ascent_;
    line->totalDescent_ = line->descent_;

    for (const auto& run : shaped.runs()) {
        // Text runs have object -1 and are passed over; their metrics are already in the line.
        if (run.object < 0 || run.object >= static_cast<int>(f.pieces.size())) {
            continue;
        }
        const Piece& piece = f.pieces[static_cast<std::size_t>(run.object)];
        if (piece.graphic == nullptr) {
            continue;
        }
        const ElementFormat& format = *piece.format;
        double h = piece.graphic->elementHeight();
        TextBaseline align = format.alignmentBaseline() == TextBaseline::UseDominantBaseline
                                 ? format.dominantBaseline()
                                 : format.alignmentBaseline();
        // Finds the y of the graphic's top edge such that its baseline meets the chosen one of the
        // line. With both ideographic centre, ascent 10, descent 4 and height 20, top is -3 - 10 =
        // -13, so the line reaches 13 up and 7 down.
        double top = lineBaseline(align, line->ascent_, line->descent_) -
                     graphicBaseline(format.dominantBaseline(), h) + format.baselineShift();
        line->totalAscent_ = std::max(line->totalAscent_, -top);
        line->totalDescent_ = std::max(line->totalDescent_, top + h);
        line->hasGraphic_ = true;
        // Without a display object the space stays reserved and nothing is added.
        if (const auto& graphic = piece.graphic->graphic()) {
            line->addChild(graphic);
            graphic->setX(run.x);
            graphic->setY(top);
        }
    }

    double textWidth = shaped.width();
    int trail = end;
    while (trail > start && isWhite(f.text[static_cast<std::size_t>(trail - 1)])) {
        --trail;
    }
    if (trail < end) {
        int base = f.byteOf[static_cast<std::size_t>(state.start)];
        // White space at the end counts towards the shaped width but not towards the text width,
        // so its measured spans are taken off. Both byte positions are made relative to the
        // layout's start first.
        textWidth -= ShapedLine::spanWidth(pline, f.byteOf[static_cast<std::size_t>(trail)] - base,
                                           f.byteOf[static_cast<std::size_t>(end)] - base);
    }
    // Rounding in the subtraction must not leave a negative width, for instance on a line of
    // blanks only.
    line->textWidth_ = std::max(0.0, textWidth);
    return line;
}

} // namespace platform
