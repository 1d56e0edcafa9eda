/*
 * Draws one picture that shows the art entries of the catalogue as a grid of captioned cells, and
 * can save it as PNG. Entries are first sorted into titled sections, where a movie clip gives one
 * cell for each still chosen by stillsOf() and posed by showFrame(). The sections are then laid
 * out from top to bottom on one sprite. Art must be on its final frame before paintedBounds()
 * measures it, because its scale and position in the cell come from the pixels of that frame. The
 * bitmap is made last, when the running y gives its height.
 */
#include "app/assets/ArtSheet.h"

#include "app/assets/ArtLibrary.h"
#include "app/assets/Assets.h"
#include "app/assets/AssetsInterfaceDozuzeZO.h"
#include "platform/core/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace app {

namespace {

// The sheet is 2 * 24 + 12 * 184 + 11 * 8 = 2344 wide whatever it holds; more entries only make it
// taller.
constexpr double kCell = 184;
constexpr double kGap = 8;
constexpr int kColumns = 12;
constexpr double kMargin = 24;
// The art gets 168 by 134 of a cell. The 50 taken from the height are 8 above the art, 2 below it
// and 40 for the caption.
constexpr double kThumbW = kCell - 16;
constexpr double kThumbH = kCell - 50;
constexpr double kMaxUpscale = 2;

std::shared_ptr<platform::TextField> label(const std::string& text, double size, std::uint32_t color, double width,
                                           bool bold,
                                           platform::TextFormatAlign align = platform::TextFormatAlign::Center) {
    auto t = std::make_shared<platform::TextField>();
    platform::TextFormat f("Trebuchet MS", size, color, bold);
    f.align = align;
    t->setDefaultTextFormat(f);
    t->setEmbedFonts(true);
    t->setWidth(width);
    // Room for about two lines: size 13 gives 39.8, which just fits the 40 kept for a caption.
    t->setHeight(size * 2.6 + 6);
    t->setWordWrap(true);
    t->setMultiline(true);
    t->setText(text);
    return t;
}

// One box of the grid. The art needs an instance of its own, already on the frame to show, since
// the layout moves and scales it.
struct Cell {
    std::string caption;
    std::shared_ptr<platform::DisplayObject> art;
};

// A still of the instance: the frame of a label, a numbered frame, or a frame well into an animation.
void showFrame(platform::DisplayObject& object, const std::string& labelName, int frame) {
    auto* clip = dynamic_cast<platform::MovieClip*>(&object);
    if (clip == nullptr) {
        return;
    }
    // A label wins over a number. With neither, the clip stays as newInstance() made it.
    if (!labelName.empty()) {
        clip->gotoAndStop(labelName);
    } else if (frame > 0) {
        clip->gotoAndStop(frame);
    }
}

// Frames shown for one symbol: each label, each numbered frame of a short stopped timeline, or one
// frame well into an animation.
std::vector<std::pair<std::string, int>> stillsOf(const platform::MovieClip& clip) {
    // Each pair is a label and a frame number as showFrame() takes them: a label goes with 0, a
    // number with an empty label, and ("", 0) means the instance as it comes.
    std::vector<std::pair<std::string, int>> stills;
    const auto& model = *clip.model();
    // A timeline with as many stops as frames holds separate states, not an animation, so up to 4
    // of its frames are worth a cell each.
    bool stopsEverywhere = static_cast<int>(model.stopFrames.size()) >= model.totalFrames;
    if (!model.labels.empty()) {
        for (const auto& l : model.labels) {
            stills.emplace_back(l.name, 0);
        }
    } else if (model.totalFrames > 1 && stopsEverywhere && model.totalFrames <= 4) {
        for (int f = 1; f <= model.totalFrames; ++f) {
            stills.emplace_back("", f);
        }
    } else if (model.totalFrames > 1) {
        // Two fifths of the way in, where 100 frames give frame 40. The lower bound keeps short
        // timelines off frame 1: 4 frames give 8 / 5 = 1, raised to 2.
        stills.emplace_back("", std::max(2, model.totalFrames * 2 / 5));
    } else {
        stills.emplace_back("", 0);
    }
    return stills;
}

// The box of what the art really paints (a text plate's box is much larger than its text): the art
// is drawn once at scale 1 and its visible pixels measured.
platform::Rectangle paintedBounds(const platform::DisplayObject& art) {
    // Measured in the art's own coordinates, so the result does not depend on where the instance
    // is placed or how it is scaled later.
    platform::Rectangle b = art.getBounds(&art);
    if (b.width <= 0 || b.height <= 0) {
        return b;
    }
    // Large art is measured on a reduced copy to bound the pixel scan: a box of 2400 by 600 gives
    // k = 0.5 and a bitmap of 1200 by 300. Smaller art keeps k = 1.
    double k = std::min(1.0, 1200.0 / std::max(b.width, b.height));
    int w = std::max(1, static_cast<int>(std::ceil(b.width * k)));
    int h = std::max(1, static_cast<int>(std::ceil(b.height * k)));
    platform::BitmapData pixels(w, h, true, 0);
    // The shift brings the top left corner of the box to pixel (0, 0); art that extends left of or
    // above its origin would otherwise be cut off.
    pixels.draw(art, platform::Matrix::compose(k, k, 0, -b.x * k, -b.y * k));
    // The box starts inside out, so the first visible pixel sets all four edges, and x1 still at
    // -1 means that none was found.
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The top byte is alpha. Pixels at 10 or less out of 255 are too faint to count as an
            // edge.
            if ((pixels.getPixel32(x, y) >> 24) > 10) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return b;
    }
    // Back from pixels to art units. The + 1 is there because x1 and y1 are themselves painted:
    // with k = 0.5, columns 100 to 299 are 200 pixels, so the width is 400 and the left edge is
    // b.x + 200.
    return {b.x + x0 / k, b.y + y0 / k, (x1 - x0 + 1) / k, (y1 - y0 + 1) / k};
}

} // namespace

std::shared_ptr<platform::BitmapData> ArtSheet::draw(const AssetsInterfaceDozuzeZO& catalogue) {
    struct Section {
        std::string title;
        std::vector<Cell> cells;
    };
    std::vector<Section> sections;
    // Finds the section or adds it at the end, so sections keep the order in which their first
    // entries come. Adding one can move the others in memory, so a returned reference holds only
    // until the next call.
    auto sectionFor = [&](const std::string& title) -> Section& {
        for (auto& s : sections) {
            if (s.title == title) {
                return s;
            }
        }
        sections.push_back({title, {}});
        return sections.back();
    };

    for (const auto& e : AssetsInterfaceDozuzeZO::entries()) {
        auto cls = catalogue.find(e.name);
        if (!cls || cls->kind() == AssetClass::Kind::Font) {
            continue;
        }
        std::string name = e.name;
        std::string resource = e.resource;
        if (cls->kind() == AssetClass::Kind::Symbol && resource != name) {
            continue; // an alias shows as its symbol
        }
        std::string title = e.file;
        std::string file = e.file;
        // Symbols of other files share one section instead of having a heading each, so the
        // caption has to carry the file name.
        if (cls->kind() == AssetClass::Kind::Symbol && file != "interface_pellaro" && file != "carte_qv" &&
            file != "pop_up_pellaro") {
            title = "art files of one symbol";
            name += " (" + file + ")";
        }
        if (cls->kind() == AssetClass::Kind::Image) {
            // A language flag is "ico" and the code, drawn from the code's file.
            std::string code = name.size() > 3 ? name.substr(3) : std::string();
            std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
            // A name "icoFR" gives the code "fr" and counts as a flag only if its file is "fr"
            // too. Other pictures that merely begin with "ico" stay with the pictures.
            title = name.rfind("ico", 0) == 0 && code.size() <= 3 && code == e.file ? "language flags" : "pictures";
        }
        Section& section = sectionFor(title);
        // The probe tells whether there is a timeline. A clip's probe is only read for its stills
        // and frame count; anything else goes into its cell directly.
        auto probe = cls->newInstance();
        auto* clip = dynamic_cast<platform::MovieClip*>(probe.get());
        if (clip == nullptr) {
            section.cells.push_back({name, probe});
            continue;
        }
        for (const auto& [labelName, frame] : stillsOf(*clip)) {
            // Each still needs a new instance, because one clip cannot stand on two frames or in
            // two cells at once.
            auto art = cls->newInstance();
            Assets::disableMouse(art.get(), true);
            showFrame(*art, labelName, frame);
            std::string caption = name;
            if (!labelName.empty()) {
                caption += "\n" + labelName;
            } else if (frame > 0) {
                caption += "\nframe " + std::to_string(frame) + "/" + std::to_string(clip->totalFrames());
            }
            section.cells.push_back({caption, art});
        }
    }

    auto sheet = std::make_shared<platform::Sprite>();
    double y = kMargin;
    double width = kMargin * 2 + kColumns * kCell + (kColumns - 1) * kGap;
    auto title = label("Art catalogue", 34, 0xFFD447, width - 2 * kMargin, true, platform::TextFormatAlign::Left);
    title->setX(kMargin);
    title->setY(y);
    sheet->addChild(title);
    y += 64;
    for (const auto& section : sections) {
        auto heading = label(section.title, 22, 0xFFFFFF, width - 2 * kMargin, true, platform::TextFormatAlign::Left);
        heading->setX(kMargin);
        heading->setY(y);
        sheet->addChild(heading);
        auto rule = std::make_shared<platform::Shape>();
        rule->graphics().beginFill(0x6B7AAE, 0.6);
        rule->graphics().drawRect(0, 0, width - 2 * kMargin, 2);
        rule->graphics().endFill();
        rule->setX(kMargin);
        rule->setY(y + 34);
        sheet->addChild(rule);
        y += 40;
        for (std::size_t i = 0; i < section.cells.size(); ++i) {
            const Cell& cell = section.cells[i];
            // Cells fill rows from the left: index 13 lands in column 1 of row 1, both counted
            // from 0.
            double cx = kMargin + static_cast<double>(i % kColumns) * (kCell + kGap);
            double cy = y + static_cast<double>(i / kColumns) * (kCell + kGap);
            auto box = std::make_shared<platform::Shape>();
            box->graphics().lineStyle(1, 0x6B7AAE, 1);
            box->graphics().beginFill(0x3A4468);
            box->graphics().drawRoundRect(0, 0, kCell, kCell, 16);
            box->graphics().endFill();
            box->setX(cx);
            box->setY(cy);
            sheet->addChild(box);

            platform::Rectangle b = paintedBounds(*cell.art);
            // Art without an area would divide by zero below, so its cell shows just the box and
            // the caption.
            if (b.width > 0 && b.height > 0) {
                // The tightest limit wins and keeps the proportions: 336 by 134 gives min(0.5, 1,
                // 2) = 0.5, while 20 by 20 stops at 2 instead of growing to 6.7 times its size.
                double k = std::min({kThumbW / b.width, kThumbH / b.height, kMaxUpscale});
                auto holder = std::make_shared<platform::Sprite>();
                holder->addChild(cell.art);
                cell.art->setScaleX(k);
                cell.art->setScaleY(k);
                // Scaling works from the art's origin, which puts the painted corner at b.x * k,
                // b.y * k. Taking that away brings the corner to the holder's origin, so the
                // holder can be centred by the painted size alone.
                cell.art->setX(-b.x * k);
                cell.art->setY(-b.y * k);
                holder->setX(cx + (kCell - b.width * k) / 2);
                holder->setY(cy + 8 + (kThumbH - b.height * k) / 2);
                sheet->addChild(holder);
            }
            auto caption = label(cell.caption, 13, 0xE8ECF6, kCell - 8, false);
            caption->setX(cx + 4);
            caption->setY(cy + kCell - 40);
            sheet->addChild(caption);
        }
        // Division rounded up: 12 cells need 1 row, 13 need 2.
        std::size_t rows = (section.cells.size() + kColumns - 1) / kColumns;
        y += static_cast<double>(rows) * (kCell + kGap) + 24;
    }
    int w = static_cast<int>(std::ceil(width));
    int h = static_cast<int>(std::ceil(y + kMargin));
    auto pixels = std::make_shared<platform::BitmapData>(w, h, false, 0xFF1B2A49);
    pixels->draw(*sheet, {}, {}, platform::BlendMode::Normal, std::nullopt, true);
    return pixels;
}

void ArtSheet::write(const AssetsInterfaceDozuzeZO& catalogue, const std::filesystem::path& png) {
    // The sheet is drawn and encoded before the file is opened, so a failure in the art leaves an
    // earlier sheet as it was.
    auto bytes = draw(catalogue)->encodePNG();
    std::ofstream out(png, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A stream that could not be opened stays failed through write(), so this check also covers a
    // path that cannot be created.
    if (!out) {
        throw platform::Error("cannot write the art sheet to " + png.string());
    }
}

} // namespace app
