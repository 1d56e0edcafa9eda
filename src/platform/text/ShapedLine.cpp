/*
 * Turns one Pango layout line into glyph runs that own what they need to be painted by cairo
 * later. The constructor walks the line's runs from left to right, reads the extra attributes of
 * each, places its glyphs and gathers the line's width, text metrics and ink area. Each text run
 * holds a reference to its cairo font, which release gives back, so lines can be moved but not
 * copied. The static span functions work on the Pango line itself and need no ShapedLine.
 */
#include "platform/text/ShapedLine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

constexpr double toPx(int units) {
    return static_cast<double>(units) / PANGO_SCALE;
}

// Fills in only what the item carries, so anything else keeps the defaults of Run. Rise is handed
// back apart because it shifts glyphs, metrics and underline alike.
void readAttributes(const PangoItem* item, ShapedLine::Run& run, double& rise) {
    for (GSList* a = item->analysis.extra_attrs; a != nullptr; a = a->next) {
        auto* attr = static_cast<PangoAttribute*>(a->data);
        switch (attr->klass->type) {
        case PANGO_ATTR_FOREGROUND: {
            const PangoColor& c = reinterpret_cast<PangoAttrColor*>(attr)->color;
            // Pango channels have 16 bits; the high byte is kept, so 0x8080 becomes 0x80.
            run.color = (static_cast<std::uint32_t>(c.red >> 8) << 16) |
                        (static_cast<std::uint32_t>(c.green >> 8) << 8) | static_cast<std::uint32_t>(c.blue >> 8);
            break;
        }
        case PANGO_ATTR_FOREGROUND_ALPHA:
            run.alpha = reinterpret_cast<PangoAttrInt*>(attr)->value / 65535.0;
            break;
        case PANGO_ATTR_UNDERLINE:
            run.underline = reinterpret_cast<PangoAttrInt*>(attr)->value != PANGO_UNDERLINE_NONE;
            break;
        case PANGO_ATTR_RISE:
            rise = toPx(reinterpret_cast<PangoAttrInt*>(attr)->value);
            break;
        case PANGO_ATTR_SHAPE:
            // The shape's data pointer is not an address but a number stored in it, which is cast
            // back here.
            run.object =
                static_cast<int>(reinterpret_cast<std::intptr_t>(reinterpret_cast<PangoAttrShape*>(attr)->data));
            break;
        default:
            break;
        }
    }
}

} // namespace

ShapedLine::ShapedLine(PangoLayoutLine* line) {
    double x = 0;
    for (GSList* r = line->runs; r != nullptr; r = r->next) {
        auto* item = static_cast<PangoGlyphItem*>(r->data);
        Run run;
        double rise = 0;
        readAttributes(item->item, run, rise);
        run.x = x;
        run.startByte = item->item->offset;
        run.endByte = item->item->offset + item->item->length;
        PangoFont* font = item->item->analysis.font;
        double advance = 0;
        if (run.object < 0 && font != nullptr) {
            // Pango keeps ownership of the font it returns, so the run takes a reference of its
            // own to outlive the layout.
            run.font = cairo_scaled_font_reference(pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)));
            run.glyphs.reserve(static_cast<std::size_t>(item->glyphs->num_glyphs));
        }
        for (int i = 0; i < item->glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& info = item->glyphs->glyphs[i];
            PangoGlyph glyph = info.glyph;
            // Empty and unknown glyphs are not painted, but their width below still moves the
            // glyphs after them. An inline object's placeholder has no font and likewise
            // contributes only its advance.
            bool drawable =
                run.font != nullptr && glyph != PANGO_GLYPH_EMPTY && (glyph & PANGO_GLYPH_UNKNOWN_FLAG) == 0;
            if (drawable) {
                // y grows downwards, so a positive rise is subtracted to lift the glyph.
                run.glyphs.push_back(cairo_glyph_t{glyph, x + advance + toPx(info.geometry.x_offset),
                                                   toPx(info.geometry.y_offset) - rise});
            }
            advance += toPx(info.geometry.width);
        }
        run.width = advance;
        if (run.object < 0 && font != nullptr) {
            PangoRectangle ink, logical;
            pango_glyph_string_extents(item->glyphs, font, &ink, &logical);
            // The logical rectangle starts above the baseline with a negative y. With y = -10 and
            // height 13 the ascent is 10 and the descent 3; a rise of 2 makes them 12 and 1.
            run.ascent = -toPx(logical.y) + rise;
            run.descent = toPx(logical.y + logical.height) - rise;
            // The first text run sets the values instead of being compared with 0, because a
            // strongly raised run can have a negative descent that a maximum with 0 would hide.
            textAscent_ = hasText_ ? std::max(textAscent_, run.ascent) : run.ascent;
            textDescent_ = hasText_ ? std::max(textDescent_, run.descent) : run.descent;
            hasText_ = true;
            if (ink.width > 0 && ink.height > 0) {
                ink_ = ink_.united(Rectangle{x + toPx(ink.x), toPx(ink.y) - rise, toPx(ink.width), toPx(ink.height)});
            }
            if (run.underline) {
                PangoFontMetrics* metrics = pango_font_get_metrics(font, nullptr);
                // Pango gives the underline's position as a height above the baseline, usually
                // negative, hence the changed sign. The thickness is kept at 1/16 or more so the
                // line cannot vanish.
                run.underlineTop = -toPx(pango_font_metrics_get_underline_position(metrics)) - rise;
                run.underlineThickness = std::max(1.0 / 16, toPx(pango_font_metrics_get_underline_thickness(metrics)));
                pango_font_metrics_unref(metrics);
                ink_ = ink_.united(Rectangle{x, run.underlineTop, advance, run.underlineThickness});
            }
        }
        x += advance;
        runs_.push_back(std::move(run));
    }
    width_ = x;
}

ShapedLine::ShapedLine(ShapedLine&& other) noexcept
    : runs_(std::move(other.runs_)), width_(other.width_), hasText_(other.hasText_), textAscent_(other.textAscent_),
      textDescent_(other.textDescent_), ink_(other.ink_) {
    // The source must hold no runs afterwards, or its destructor would drop the font references
    // that now belong to this line.
    other.runs_.clear();
}

ShapedLine& ShapedLine::operator=(ShapedLine&& other) noexcept {
    if (this != &other) {
        // The fonts held so far have to be given back before the runs are overwritten.
        release();
        runs_ = std::move(other.runs_);
        other.runs_.clear();
        width_ = other.width_;
        hasText_ = other.hasText_;
        textAscent_ = other.textAscent_;
        textDescent_ = other.textDescent_;
        ink_ = other.ink_;
    }
    return *this;
}

ShapedLine::~ShapedLine() {
    release();
}

void ShapedLine::release() {
    for (auto& run : runs_) {
        if (run.font != nullptr) {
            cairo_scaled_font_destroy(run.font);
            run.font = nullptr;
        }
    }
    runs_.clear();
}

// Returns a list because in mixed-direction text one byte range can cover several separate
// stretches of the line. The result is empty when the clipped range is.
std::vector<ShapedLine::Span> ShapedLine::spans(PangoLayoutLine* line, int fromByte, int toByte) {
    // A range past the line's end would reach out to the layout's width.
    int to = std::min(toByte, line->start_index + line->length);
    int from = std::max(fromByte, line->start_index);
    std::vector<Span> out;
    if (from >= to) {
        return out;
    }
    int* ranges = nullptr;
    int count = 0;
    pango_layout_line_get_x_ranges(line, from, to, &ranges, &count);
    for (int r = 0; r < count; ++r) {
        out.push_back(Span{toPx(ranges[2 * r]), toPx(ranges[2 * r + 1])});
    }
    // Pango allocates the array for the caller to free.
    g_free(ranges);
    return out;
}

double ShapedLine::spanWidth(PangoLayoutLine* line, int fromByte, int toByte) {
    double width = 0;
    for (const Span& s : spans(line, fromByte, toByte)) {
        width += s.right - s.left;
    }
    return width;
}

void ShapedLine::draw(cairo_t* cr, double x, double baseline, const ColorTransform& ct) const {
    cairo_save(cr);
    cairo_translate(cr, x, baseline);
    for (const auto& run : runs_) {
        // Inline objects have no font and are not painted here. A run without glyphs is still
        // visited when it is underlined, so underlined blanks keep their line.
        if (run.font == nullptr || (run.glyphs.empty() && !run.underline)) {
            continue;
        }
        // Rounds to the nearest step: an alpha of 0.5 gives 127.5 + 0.5 = 128. The value goes into
        // the top byte so that the colour transform sees colour and alpha together.
        auto a = static_cast<std::uint32_t>(std::clamp(run.alpha, 0.0, 1.0) * 255 + 0.5);
        std::uint32_t argb = ct.apply((a << 24) | run.color);
        if ((argb >> 24) == 0) {
            continue;
        }
        cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
                              (argb >> 24) / 255.0);
        if (!run.glyphs.empty()) {
            cairo_set_scaled_font(cr, run.font);
            cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
        }
        if (run.underline) {
            cairo_rectangle(cr, run.x, run.underlineTop, run.width, run.underlineThickness);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

} // namespace platform
