/*
 * Turns already parsed art JSON into the platform's display models, checking types, ranges and key
 * names on the way. readSymbol hands its object to readModel, which reads the drawing through
 * readGraphics and the children through readChild; readChild calls readModel again for a clip
 * written in place, so the two recurse. Pictures and symbols named by reference come from the two
 * resolver functions given to the constructor. The readers pass down a JSON value together with
 * its path, and the first bad value ends the read with a platform::Error that names that path.
 * Between calls only the depth counter changes, and it returns to its old value even when a read
 * throws.
 */
#include "app/assets/ArtReader.h"

#include "platform/core/Error.h"
#include "platform/core/NumberText.h"
#include "platform/display/BitmapData.h"
#include "platform/filters/BlurFilter.h"
#include "platform/filters/ColorMatrixFilter.h"
#include "platform/filters/DropShadowFilter.h"
#include "platform/filters/GlowFilter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>
#include <set>

namespace app {

using nlohmann::json;
using platform::GraphicsCommand;

namespace {

// Extends a path by a key for error messages: "symbols.star" and "children" give
// "symbols.star.children". An empty path gives the key alone, with no leading dot.
std::string at(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Extends a path by a list position, counted from 0 as in JSON: the third child of
// "symbols.star.children" is "symbols.star.children[2]".
std::string at(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

const char* typeName(const json& value) {
    return value.type_name();
}

// The rotation of a gradient box is written in degrees in the art but handed to the matrix in
// radians; 90 becomes about 1.5708.
double radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

// Either resolver may be an empty function: both are tested before they are called, and a
// reference that needs an empty one is reported as not found.
ArtReader::ArtReader(std::string where, SymbolResolver symbols, ImageResolver images)
    : where_(std::move(where)), symbols_(std::move(symbols)), images_(std::move(images)) {}

// Throws on every call, so the readers use a value straight after its check without an else
// branch. They rely on this: code after a failed check would otherwise index or convert JSON of
// the wrong shape.
void ArtReader::fail(const std::string& path, const std::string& what) const {
    throw platform::Error("art " + where_ + ": " + path + ": " + what);
}

// Accepts whole and fractional JSON numbers; both bounds are included. A text such as "5" is
// refused, not converted.
double ArtReader::number(const json& value, const std::string& path, double low, double high) const {
    if (!value.is_number()) {
        fail(path, std::string("wants a number, not ") + typeName(value));
    }
    double v = value.get<double>();
    // NaN compares false with both bounds and would slip through the range tests alone, so
    // finiteness is tested first.
    if (!std::isfinite(v) || v < low || v > high) {
        fail(path, "the number " + platform::numberText(v) + " is outside " + platform::numberText(low) + " .. " +
                       platform::numberText(high));
    }
    return v;
}

// Reads through number(), so 3.0 passes as 3 while 3.5 is refused. The bounds are ints and are
// checked before the cast, so the cast can't overflow.
int ArtReader::integer(const json& value, const std::string& path, int low, int high) const {
    double v = number(value, path, low, high);
    if (v != std::floor(v)) {
        fail(path, "wants a whole number, not " + platform::numberText(v));
    }
    return static_cast<int>(v);
}

bool ArtReader::boolean(const json& value, const std::string& path) const {
    if (!value.is_boolean()) {
        fail(path, std::string("wants true or false, not ") + typeName(value));
    }
    return value.get<bool>();
}

// Returns a reference into the JSON value, not a copy. It is valid only while that value lives and
// is unchanged, so a caller that keeps the text must copy it, as readChild does for the name.
const std::string& ArtReader::text(const json& value, const std::string& path) const {
    if (!value.is_string()) {
        fail(path, std::string("wants a text, not ") + typeName(value));
    }
    return value.get_ref<const std::string&>();
}

// Refuses anything but an object, then any key outside the list, so a misspelt key such as
// "scalex" is reported instead of being silently ignored. Every new key a reader learns must be
// added to its list here too, or art using it will be refused.
void ArtReader::allowKeys(const json& object, const std::string& path,
                          std::initializer_list<std::string_view> keys) const {
    if (!object.is_object()) {
        fail(path, std::string("wants an object, not ") + typeName(object));
    }
    for (const auto& item : object.items()) {
        if (std::find(keys.begin(), keys.end(), item.key()) == keys.end()) {
            fail(at(path, item.key()), "unknown key");
        }
    }
}

// Returns the colour as 0xRRGGBB with no alpha; opacity is read from separate fields. Both
// "#RRGGBB" and the short "#RGB" are taken, with digits in either case.
std::uint32_t ArtReader::color(const json& value, const std::string& path) const {
    const std::string& s = text(value, path);
    // Gives the value of one hex digit, or -1 for any other character. The cast to unsigned char
    // is needed because tolower is undefined for negative char values, which bytes of non-ASCII
    // text can be.
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    if ((s.size() == 7 || s.size() == 4) && s[0] == '#') {
        std::uint32_t rgb = 0;
        bool ok = true;
        // In the short form a digit d fills a whole byte as d * 17, which doubles the digit:
        // "#F80" gives 255, 136 and 0, so 0xFF8800. A bad digit counts as 0 only to keep the shift
        // arithmetic valid; ok then drops the result and the text is refused.
        for (std::size_t i = 1; i < s.size(); ++i) {
            int d = hex(s[i]);
            ok = ok && d >= 0;
            rgb = s.size() == 7 ? (rgb << 4) | static_cast<std::uint32_t>(std::max(d, 0))
                                : (rgb << 8) | static_cast<std::uint32_t>(std::max(d, 0) * 17);
        }
        if (ok) {
            return rgb;
        }
    }
    fail(path, "wants a colour \"#RRGGBB\", not " + value.dump());
}

// The size is optional for a model in general but required here, so the width and height of the
// returned symbol have been written by readModel.
ArtReader::Symbol ArtReader::readSymbol(const json& value, std::string_view name) {
    std::string path = "symbols." + std::string(name);
    if (!value.is_object() || !value.contains("size")) {
        fail(path, "a symbol is an object with its \"size\"");
    }
    Symbol symbol;
    symbol.model = readModel(value, path, &symbol.width, &symbol.height);
    return symbol;
}

// Builds one clip model, for a symbol or for a clip nested in a child. The size is passed out
// through the pointers, which must be both set or both null, since only width is tested.
std::shared_ptr<platform::ClipModel> ArtReader::readModel(const json& value, const std::string& path, double* width,
                                                          double* height) {
    allowKeys(value, path, {"size", "frames", "labels", "stops", "graphics", "children", "note"});
    // Counts clips written inside one another, and stops the recursion between readModel and
    // readChild before deeply nested data can exhaust the stack. Symbols used by reference go
    // through the resolver and are not counted by this call.
    if (depth_ >= kMaxDepth) {
        fail(path, "clips nested deeper than " + std::to_string(kMaxDepth));
    }
    // Raises the depth for as long as this call runs. The destructor lowers it on a normal return
    // and also when fail throws further down, so the reader's counter is right for the next
    // symbol.
    struct Deeper {
        int& depth;
        explicit Deeper(int& d) : depth(d) { ++depth; }
        ~Deeper() { --depth; }
    } deeper(depth_);
    auto model = std::make_shared<platform::ClipModel>();
    // The key is tested before each lookup because operator[] on a const JSON object has undefined
    // behaviour when the key is absent.
    if (value.contains("size")) {
        const json& size = value["size"];
        if (!size.is_array() || size.size() != 2) {
            fail(at(path, "size"), "wants [width, height]");
        }
        double w = number(size[0], at(path, "size") + "[0]", 0, kMaxCoordinate);
        double h = number(size[1], at(path, "size") + "[1]", 0, kMaxCoordinate);
        if (width != nullptr) {
            *width = w;
            *height = h;
        }
    }
    // A note is for people reading the art: it must be a text, but it does not reach the model.
    if (value.contains("note")) {
        text(value["note"], at(path, "note"));
    }
    // Must be read before labels, stops and children, which check their frame numbers against
    // totalFrames. When the key is absent they use the model's default count.
    if (value.contains("frames")) {
        model->totalFrames = integer(value["frames"], at(path, "frames"), 1, kMaxFrames);
    }
    if (value.contains("labels")) {
        const json& labels = value["labels"];
        std::string lpath = at(path, "labels");
        if (!labels.is_array()) {
            fail(lpath, "wants a list of [name, frame]");
        }
        std::set<std::string> seen;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const json& label = labels[i];
            if (!label.is_array() || label.size() != 2) {
                fail(at(lpath, i), "wants [name, frame]");
            }
            platform::FrameLabel l{text(label[0], at(lpath, i) + "[0]"),
                                   integer(label[1], at(lpath, i) + "[1]", 1, model->totalFrames)};
            // The empty test runs first, so an empty name is not put in the set. Names are
            // compared exactly, so "Open" and "open" are two labels.
            if (l.name.empty() || !seen.insert(l.name).second) {
                fail(at(lpath, i), "the label \"" + l.name + "\" is empty or given twice");
            }
            model->labels.push_back(std::move(l));
        }
        // Puts labels in frame order whatever order the art lists them in. The sort is stable, so
        // labels on the same frame keep their written order.
        std::stable_sort(model->labels.begin(), model->labels.end(),
                         [](const auto& a, const auto& b) { return a.frame < b.frame; });
    }
    if (value.contains("stops")) {
        const json& stops = value["stops"];
        std::string spath = at(path, "stops");
        // "all" writes out every frame: a clip of 3 frames gets 1, 2, 3. A list is kept as
        // written, neither sorted nor freed of duplicates, so readers of stopFrames can't count on
        // either.
        if (stops.is_string() && stops.get<std::string>() == "all") {
            for (int f = 1; f <= model->totalFrames; ++f) {
                model->stopFrames.push_back(f);
            }
        } else if (stops.is_array()) {
            for (std::size_t i = 0; i < stops.size(); ++i) {
                model->stopFrames.push_back(integer(stops[i], at(spath, i), 1, model->totalFrames));
            }
        } else {
            fail(spath, "wants a list of frames or \"all\"");
        }
    }
    if (value.contains("graphics")) {
        model->graphics = readGraphics(value["graphics"], at(path, "graphics"));
    }
    if (value.contains("children")) {
        const json& children = value["children"];
        std::string cpath = at(path, "children");
        if (!children.is_array()) {
            fail(cpath, "wants a list of children");
        }
        // The order of the list is kept in the model.
        for (std::size_t i = 0; i < children.size(); ++i) {
            model->children.push_back(readChild(children[i], at(cpath, i), model->totalFrames));
        }
        // One name stands for one child at a time, so code that asks for it gets what it expects.
        for (std::size_t i = 0; i < model->children.size(); ++i) {
            for (std::size_t j = i + 1; j < model->children.size(); ++j) {
                const auto& a = model->children[i];
                const auto& b = model->children[j];
                // Two closed frame ranges overlap when each starts no later than the other ends:
                // 1..5 and 5..9 clash on frame 5, while 1..4 and 5..9 do not. Unnamed children are
                // exempt. The ranges compared are those readChild returns, where a child shown to
                // the end has the largest int as its last frame.
                if (!a.name.empty() && a.name == b.name && a.firstFrame <= b.lastFrame && b.firstFrame <= a.lastFrame) {
                    fail(at(cpath, j), "a second child named \"" + a.name + "\" on the same frames");
                }
            }
        }
    }
    return model;
}

// Reads one entry of the children list. totalFrames is the length of the parent's timeline and
// bounds the child's frames and its keyframes; a nested clip has its own count, read by readModel.
platform::ClipChild ArtReader::readChild(const json& value, const std::string& path, int totalFrames) {
    allowKeys(value, path, {"name",  "frames",  "x",      "y",         "scaleX",  "scaleY", "rotation",
                            "alpha", "visible", "color",  "keys",      "filters", "blend",  "cacheAsBitmap",
                            "shape", "text",    "bitmap", "smoothing", "symbol",  "clip"});
    platform::ClipChild child;
    if (value.contains("name")) {
        child.name = text(value["name"], at(path, "name"));
    }
    child.firstFrame = 1;
    child.lastFrame = totalFrames;
    if (value.contains("frames")) {
        const json& frames = value["frames"];
        std::string fpath = at(path, "frames");
        if (!frames.is_array() || frames.size() != 2) {
            fail(fpath, "wants [first, last]");
        }
        child.firstFrame = integer(frames[0], fpath + "[0]", 1, totalFrames);
        // The lower bound is the first frame just read, so a reversed range such as [7, 3] is
        // refused, while [3, 3], a single frame, is allowed.
        child.lastFrame = integer(frames[1], fpath + "[1]", child.firstFrame, totalFrames);
    }
    // The last frame of the timeline reaches on for ever; a child shown to the end stays.
    if (child.lastFrame == totalFrames) {
        child.lastFrame = std::numeric_limits<int>::max();
    }

    int kinds = 0;
    // Counts the content keys present. Exactly one is demanded, because the chain below takes the
    // first match and would silently ignore a second one.
    for (const char* kind : {"shape", "text", "bitmap", "symbol", "clip"}) {
        kinds += value.contains(kind) ? 1 : 0;
    }
    if (kinds != 1) {
        fail(path, "a child is exactly one of \"shape\", \"text\", \"bitmap\", \"symbol\" or \"clip\"");
    }
    if (value.contains("smoothing") && !value.contains("bitmap")) {
        fail(at(path, "smoothing"), "only a bitmap child is smoothed");
    }
    if (value.contains("shape")) {
        child.content = platform::ClipChild::ShapeContent{readGraphics(value["shape"], at(path, "shape"))};
    } else if (value.contains("text")) {
        child.content = readText(value["text"], at(path, "text"));
    } else if (value.contains("bitmap")) {
        const std::string& file = text(value["bitmap"], at(path, "bitmap"));
        platform::ClipChild::BitmapContent bitmap;
        // An error from the resolver is thrown again with the path of the child, so the message
        // says which entry asked for the picture and also why it could not be had.
        try {
            bitmap.bitmap = images_ ? images_(file) : nullptr;
        } catch (const platform::Error& e) {
            fail(at(path, "bitmap"), e.what());
        }
        if (!bitmap.bitmap) {
            fail(at(path, "bitmap"), "no picture \"" + file + "\"");
        }
        if (value.contains("smoothing")) {
            bitmap.smoothing = boolean(value["smoothing"], at(path, "smoothing"));
        }
        child.content = std::move(bitmap);
    } else if (value.contains("symbol")) {
        const std::string& reference = text(value["symbol"], at(path, "symbol"));
        // The model is shared, not copied, so children that use the same symbol can point at one
        // model; it is const for that reason. Unlike the picture case, an error thrown by the
        // resolver passes through unchanged.
        std::shared_ptr<const platform::ClipModel> model = symbols_ ? symbols_(reference) : nullptr;
        if (!model) {
            fail(at(path, "symbol"), "no symbol \"" + reference + "\"");
        }
        child.content = std::move(model);
    } else {
        const json& clip = value["clip"];
        // Null pointers drop the size of a nested clip: it is still checked if given, but only a
        // symbol reports one.
        child.content = std::shared_ptr<const platform::ClipModel>(readModel(clip, at(path, "clip"), nullptr, nullptr));
    }

    // lastFrame may be the largest int by now, so it is cut back to the timeline: for frames 3..10
    // of 10, keyframes are allowed on 3 to 10 and not beyond.
    child.keyframes = readKeyframes(value, path, child.firstFrame, std::min(child.lastFrame, totalFrames));

    if (value.contains("filters")) {
        const json& filters = value["filters"];
        if (!filters.is_array()) {
            fail(at(path, "filters"), "wants a list of filters");
        }
        // Filters keep the order of the list.
        for (std::size_t i = 0; i < filters.size(); ++i) {
            child.filters.push_back(readFilter(filters[i], at(at(path, "filters"), i)));
        }
    }
    if (value.contains("blend")) {
        // Names must match exactly, including case: "hardlight" is known, "hardLight" is refused.
        // A child without the key keeps the model's default mode.
        static const std::pair<const char*, platform::BlendMode> modes[] = {
            {"normal", platform::BlendMode::Normal},
            {"layer", platform::BlendMode::Layer},
            {"multiply", platform::BlendMode::Multiply},
            {"screen", platform::BlendMode::Screen},
            {"add", platform::BlendMode::Add},
            {"overlay", platform::BlendMode::Overlay},
            {"lighten", platform::BlendMode::Lighten},
            {"darken", platform::BlendMode::Darken},
            {"hardlight", platform::BlendMode::HardLight}};
        const std::string& mode = text(value["blend"], at(path, "blend"));
        auto it = std::find_if(std::begin(modes), std::end(modes), [&](const auto& m) { return mode == m.first; });
        if (it == std::end(modes)) {
            fail(at(path, "blend"), "unknown blend mode \"" + mode + "\"");
        }
        child.blendMode = it->second;
    }
    if (value.contains("cacheAsBitmap")) {
        child.cacheAsBitmap = boolean(value["cacheAsBitmap"], at(path, "cacheAsBitmap"));
    }
    return child;
}

// Reads the placement fields from a child's own object (single) or from a merged keyframe. It does
// not check for unknown keys, which the callers have done, and it leaves the frame number for them
// to set. Absent fields keep the defaults of ClipKeyframe.
platform::ClipKeyframe ArtReader::readKeyframe(const json& value, const std::string& path, bool single) {
    platform::ClipKeyframe key;
    auto field = [&](const char* name, double& out, double low, double high) {
        if (value.contains(name)) {
            out = number(value[name], at(path, name), low, high);
        }
    };
    field("x", key.x, -kMaxCoordinate, kMaxCoordinate);
    field("y", key.y, -kMaxCoordinate, kMaxCoordinate);
    field("scaleX", key.scaleX, -1000, 1000);
    field("scaleY", key.scaleY, -1000, 1000);
    field("rotation", key.rotation, -3600, 3600);
    field("alpha", key.alpha, 0, 1);
    if (value.contains("visible")) {
        key.visible = boolean(value["visible"], at(path, "visible"));
    }
    if (value.contains("color")) {
        const json& c = value["color"];
        std::string cpath = at(path, "color");
        if (!c.is_array() || c.size() != 8) {
            fail(cpath, "wants [red, green, blue, alpha multipliers, then their offsets]");
        }
        double v[8];
        for (std::size_t i = 0; i < 8; ++i) {
            // The first four values are multipliers from -10 to 10, the last four offsets from
            // -255 to 255. [1, 1, 1, 0.5, 0, 0, 0, 0] keeps the colours and halves the alpha.
            v[i] = i < 4 ? number(c[i], at(cpath, i), -10, 10) : number(c[i], at(cpath, i), -255, 255);
        }
        key.colorTransform = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
    }
    // Only an entry of "keys" can tween.
    if (!single && value.contains("tween")) {
        key.tween = boolean(value["tween"], at(path, "tween"));
    }
    return key;
}

// Returns the child's keyframes in rising frame order. Placement on the child itself becomes one
// keyframe on its first frame; a child with neither placement nor "keys" gets an empty list, so
// users of the model must cope with that.
std::vector<platform::ClipKeyframe> ArtReader::readKeyframes(const json& child, const std::string& path, int first,
                                                             int last) {
    std::vector<platform::ClipKeyframe> keys;
    bool placed = false;
    for (const char* k : {"x", "y", "scaleX", "scaleY", "rotation", "alpha", "visible", "color"}) {
        placed = placed || child.contains(k);
    }
    if (child.contains("keys")) {
        if (placed) {
            fail(path, "a child is placed either by its own x, y ... or by \"keys\", not both");
        }
        const json& list = child["keys"];
        std::string kpath = at(path, "keys");
        if (!list.is_array() || list.empty()) {
            fail(kpath, "wants a list of keyframes");
        }
        platform::ClipKeyframe previous;
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::string ipath = at(kpath, i);
            allowKeys(list[i], ipath,
                      {"frame", "x", "y", "scaleX", "scaleY", "rotation", "alpha", "visible", "color", "tween"});
            if (!list[i].contains("frame")) {
                fail(ipath, "a keyframe names its \"frame\"");
            }
            int frame = integer(list[i]["frame"], at(ipath, "frame"), first, last);
            // Equal frames are refused as well as falling ones, so each frame has at most one
            // keyframe.
            if (!keys.empty() && frame <= keys.back().frame) {
                fail(at(ipath, "frame"), "keyframes go in rising frame order");
            }
            // A keyframe keeps what the one before it had, except what it names.
            json merged = json::object();
            if (!keys.empty()) {
                // With {"frame": 1, "x": 10, "alpha": 0.5} followed by {"frame": 5, "x": 30}, the
                // second keyframe ends up with x 30 and alpha 0.5. "tween" is left out on purpose
                // of this list's effect: it is not carried over, so each keyframe that tweens must
                // say so itself. A new placement field must be added here or it will fall back to
                // its default on later keyframes.
                merged = {{"x", previous.x},
                          {"y", previous.y},
                          {"scaleX", previous.scaleX},
                          {"scaleY", previous.scaleY},
                          {"rotation", previous.rotation},
                          {"alpha", previous.alpha},
                          {"visible", previous.visible}};
                const auto& t = previous.colorTransform;
                merged["color"] = {t.redMultiplier, t.greenMultiplier, t.blueMultiplier, t.alphaMultiplier,
                                   t.redOffset,     t.greenOffset,     t.blueOffset,     t.alphaOffset};
            }
            // Runs after the inherited values are in place, so what the entry names overwrites
            // them. "color" is replaced as a whole list of eight, not value by value.
            for (const auto& item : list[i].items()) {
                merged[item.key()] = item.value();
            }
            platform::ClipKeyframe key = readKeyframe(merged, ipath, false);
            // The merged object may hold "frame", but readKeyframe ignores it; the checked number
            // is set here.
            key.frame = frame;
            keys.push_back(key);
            previous = key;
        }
    } else if (placed) {
        platform::ClipKeyframe key = readKeyframe(child, path, true);
        key.frame = first;
        keys.push_back(key);
    }
    return keys;
}

// Fills a text model; keys that are absent leave the model's defaults, except embedFonts, which is
// switched on first and can be turned off by the art.
platform::TextModel ArtReader::readText(const json& value, const std::string& path) {
    allowKeys(value, path, {"text",      "html",     "font",       "size",          "color",    "bold",    "italic",
                            "underline", "align",    "leading",    "letterSpacing", "width",    "height",  "input",
                            "multiline", "wordWrap", "embedFonts", "selectable",    "password", "maxChars"});
    platform::TextModel m;
    m.embedFonts = true; // the art names the app's typefaces
    if (value.contains("text")) {
        m.text = text(value["text"], at(path, "text"));
    }
    auto flag = [&](const char* name, bool& out) {
        if (value.contains(name)) {
            out = boolean(value[name], at(path, name));
        }
    };
    flag("html", m.html);
    flag("bold", m.bold);
    flag("italic", m.italic);
    flag("underline", m.underline);
    flag("input", m.input);
    flag("multiline", m.multiline);
    flag("wordWrap", m.wordWrap);
    flag("embedFonts", m.embedFonts);
    flag("selectable", m.selectable);
    flag("password", m.password);
    if (value.contains("font")) {
        m.font = text(value["font"], at(path, "font"));
    }
    if (value.contains("size")) {
        m.size = number(value["size"], at(path, "size"), 1, 500);
    }
    if (value.contains("color")) {
        m.color = color(value["color"], at(path, "color"));
    }
    if (value.contains("align")) {
        // The name is stored as text and checked afterwards; a bad one throws, so the half-filled
        // model is not returned.
        m.align = text(value["align"], at(path, "align"));
        if (m.align != "left" && m.align != "center" && m.align != "right" && m.align != "justify") {
            fail(at(path, "align"), "wants \"left\", \"center\", \"right\" or \"justify\"");
        }
    }
    if (value.contains("leading")) {
        m.leading = number(value["leading"], at(path, "leading"), -500, 500);
    }
    if (value.contains("letterSpacing")) {
        m.letterSpacing = number(value["letterSpacing"], at(path, "letterSpacing"), -100, 100);
    }
    if (value.contains("width")) {
        m.width = number(value["width"], at(path, "width"), 0, kMaxCoordinate);
    }
    if (value.contains("height")) {
        m.height = number(value["height"], at(path, "height"), 0, kMaxCoordinate);
    }
    if (value.contains("maxChars")) {
        m.maxChars = integer(value["maxChars"], at(path, "maxChars"), 0, 100000);
    }
    return m;
}

// Creates a new filter object on every call. The type is read before the keys are checked, because
// each type allows a different set: "inner" is fine on a glow but an unknown key on a blur.
std::shared_ptr<platform::BitmapFilter> ArtReader::readFilter(const json& value, const std::string& path) {
    if (!value.is_object() || !value.contains("type")) {
        fail(path, "a filter is an object with its \"type\"");
    }
    const std::string& type = text(value["type"], at(path, "type"));
    // The fallback is used as given, without a range check; only values from the art are checked.
    // An absent flag counts as false and an absent quality as 1.
    auto num = [&](const char* name, double fallback, double low, double high) {
        return value.contains(name) ? number(value[name], at(path, name), low, high) : fallback;
    };
    auto flag = [&](const char* name) { return value.contains(name) && boolean(value[name], at(path, name)); };
    auto quality = [&] { return value.contains("quality") ? integer(value["quality"], at(path, "quality"), 1, 3) : 1; };
    auto colour = [&](std::uint32_t fallback) {
        return value.contains("color") ? color(value["color"], at(path, "color")) : fallback;
    };
    if (type == "glow") {
        allowKeys(value, path,
                  {"type", "color", "alpha", "blurX", "blurY", "strength", "quality", "inner", "knockout"});
        // C++ leaves the order of these arguments open. That does no harm, as the helpers only
        // read, but when several values are bad it is not fixed which one the error names.
        return std::make_shared<platform::GlowFilter>(colour(0xFF0000), num("alpha", 1, 0, 1), num("blurX", 6, 0, 255),
                                                      num("blurY", 6, 0, 255), num("strength", 2, 0, 255), quality(),
                                                      flag("inner"), flag("knockout"));
    }
    if (type == "dropShadow") {
        allowKeys(value, path,
                  {"type", "distance", "angle", "color", "alpha", "blurX", "blurY", "strength", "quality", "inner",
                   "knockout", "hideObject"});
        return std::make_shared<platform::DropShadowFilter>(
            num("distance", 4, -1000, 1000), num("angle", 45, -3600, 3600), colour(0), num("alpha", 1, 0, 1),
            num("blurX", 4, 0, 255), num("blurY", 4, 0, 255), num("strength", 1, 0, 255), quality(), flag("inner"),
            flag("knockout"), flag("hideObject"));
    }
    if (type == "blur") {
        allowKeys(value, path, {"type", "blurX", "blurY", "quality"});
        return std::make_shared<platform::BlurFilter>(num("blurX", 4, 0, 255), num("blurY", 4, 0, 255), quality());
    }
    if (type == "colorMatrix") {
        allowKeys(value, path, {"type", "matrix"});
        // With no matrix, the null JSON value is not an array and fails the next test, so both an
        // absent and a malformed matrix give the same message.
        const json& m = value.contains("matrix") ? value["matrix"] : json();
        if (!m.is_array() || m.size() != 20) {
            fail(at(path, "matrix"), "wants 20 numbers");
        }
        platform::ColorMatrixFilter::Values values{};
        for (std::size_t i = 0; i < 20; ++i) {
            values[i] = number(m[i], at(at(path, "matrix"), i), -1000, 1000);
        }
        return std::make_shared<platform::ColorMatrixFilter>(values);
    }
    fail(at(path, "type"), "unknown filter \"" + type + "\"");
}

// Reads a list of commands, each an array of a name and its values, into platform commands in the
// same order. It checks each command by itself, not whether the sequence makes sense, such as an
// endFill without a fill.
std::vector<GraphicsCommand> ArtReader::readGraphics(const json& value, const std::string& path) {
    if (!value.is_array()) {
        fail(path, "wants a list of drawing commands");
    }
    std::vector<GraphicsCommand> out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const json& c = value[i];
        std::string cpath = at(path, i);
        if (!c.is_array() || c.empty() || !c[0].is_string()) {
            fail(cpath, "a drawing command is [\"name\", values...]");
        }
        const std::string& op = c[0].get_ref<const std::string&>();
        // Counts the values without the name. In ["rect", 0, 0, 100, 20], n is 4 and arg(2) is
        // element 3, the width 100; messages give the position in the whole array.
        std::size_t n = c.size() - 1;
        auto arg = [&](std::size_t k) { return number(c[k + 1], at(cpath, k + 1)); };
        // Must run before any value of the command is used: indexing a const JSON array past its
        // end is undefined, and arg and gradient do not test the length themselves.
        auto want = [&](std::size_t low, std::size_t high) {
            if (n < low || n > high) {
                fail(cpath, "\"" + op + "\" wants " + std::to_string(low) +
                                (high != low ? " to " + std::to_string(high) : std::string()) + " values");
            }
        };
        // Shared by fills and lines. first is the place of the type in the command: with 1, the
        // colours, alphas and ratios are elements 2 to 4, the box is 5 and the options, if
        // present, 6.
        auto gradient = [&](std::size_t first) {
            // type, colours, alphas, ratios, box [w, h, rotation, x, y], options {spread, focal}
            platform::GradientStyle g;
            const std::string& type = text(c[first], at(cpath, first));
            if (type == "linear") {
                g.type = platform::GradientType::Linear;
            } else if (type == "radial") {
                g.type = platform::GradientType::Radial;
            } else {
                fail(at(cpath, first), "a gradient is \"linear\" or \"radial\"");
            }
            const json& colors = c[first + 1];
            const json& alphas = c[first + 2];
            const json& ratios = c[first + 3];
            if (!colors.is_array() || !alphas.is_array() || !ratios.is_array() || colors.size() < 2 ||
                colors.size() > 16 || alphas.size() != colors.size() || ratios.size() != colors.size()) {
                fail(cpath, "a gradient wants as many colours, alphas and ratios, 2 to 16 of each");
            }
            // Starts below the lowest ratio, so the first one passes. Ratios may repeat, giving a
            // hard edge, but not fall: 0, 128, 128, 255 is fine, while 0, 200, 100 fails at the
            // third.
            double last = -1;
            for (std::size_t k = 0; k < colors.size(); ++k) {
                g.colors.push_back(color(colors[k], at(at(cpath, first + 1), k)));
                g.alphas.push_back(number(alphas[k], at(at(cpath, first + 2), k), 0, 1));
                double r = number(ratios[k], at(at(cpath, first + 3), k), 0, 255);
                if (r < last) {
                    fail(at(at(cpath, first + 3), k), "ratios go up");
                }
                last = r;
                g.ratios.push_back(r);
            }
            const json& box = c[first + 4];
            std::string bpath = at(cpath, first + 4);
            if (!box.is_array() || box.size() < 2 || box.size() > 5) {
                fail(bpath, "a gradient box is [width, height, rotation, x, y]");
            }
            // Values the box leaves out stay 0, so [100, 50] is an unrotated box at the origin.
            double b[5] = {0, 0, 0, 0, 0};
            for (std::size_t k = 0; k < box.size(); ++k) {
                b[k] = number(box[k], at(bpath, k));
            }
            g.matrix = platform::Matrix::gradientBox(b[0], b[1], radians(b[2]), b[3], b[4]);
            // True only when the command has its sixth value: with first at 1, the array then has
            // 7 elements.
            if (c.size() > first + 5) {
                const json& options = c[first + 5];
                std::string opath = at(cpath, first + 5);
                allowKeys(options, opath, {"spread", "focal"});
                if (options.contains("spread")) {
                    const std::string& s = text(options["spread"], at(opath, "spread"));
                    if (s == "pad") {
                        g.spread = platform::SpreadMethod::Pad;
                    } else if (s == "reflect") {
                        g.spread = platform::SpreadMethod::Reflect;
                    } else if (s == "repeat") {
                        g.spread = platform::SpreadMethod::Repeat;
                    } else {
                        fail(at(opath, "spread"), "wants \"pad\", \"reflect\" or \"repeat\"");
                    }
                }
                if (options.contains("focal")) {
                    g.focalPointRatio = number(options["focal"], at(opath, "focal"), -1, 1);
                }
            }
            return g;
        };

        if (op == "fill") {
            want(1, 2);
            // The opacity is 1 when only the colour is given.
            out.push_back(
                {GraphicsCommand::BeginFill{color(c[1], at(cpath, 1)), n > 1 ? number(c[2], at(cpath, 2), 0, 1) : 1}});
        } else if (op == "gradientFill") {
            want(5, 6);
            out.push_back({GraphicsCommand::BeginGradientFill{gradient(1)}});
        } else if (op == "bitmapFill") {
            want(1, 4);
            GraphicsCommand::BeginBitmapFill fill;
            const std::string& file = text(c[1], at(cpath, 1));
            try {
                fill.bitmap = images_ ? images_(file) : nullptr;
            } catch (const platform::Error& e) {
                fail(at(cpath, 1), e.what());
            }
            if (!fill.bitmap) {
                fail(at(cpath, 1), "no picture \"" + file + "\"");
            }
            // The optional values go by position, so the repeat flag can be given only after a
            // matrix; [1, 0, 0, 1, 0, 0] is the one that changes nothing. Those left out keep the
            // defaults of the command.
            if (n >= 2) {
                const json& m = c[2];
                if (!m.is_array() || m.size() != 6) {
                    fail(at(cpath, 2), "a matrix is [a, b, c, d, tx, ty]");
                }
                double v[6];
                for (std::size_t k = 0; k < 6; ++k) {
                    v[k] = number(m[k], at(at(cpath, 2), k));
                }
                fill.matrix = {v[0], v[1], v[2], v[3], v[4], v[5]};
            }
            if (n >= 3) {
                fill.repeat = boolean(c[3], at(cpath, 3));
            }
            if (n >= 4) {
                fill.smooth = boolean(c[4], at(cpath, 4));
            }
            out.push_back({std::move(fill)});
        } else if (op == "endFill") {
            want(0, 0);
            out.push_back({GraphicsCommand::EndFill{}});
        } else if (op == "lineStyle") {
            want(0, 4);
            GraphicsCommand::LineStyle line;
            // Values are filled in from the left, so a bare ["lineStyle"] keeps every default and
            // options need thickness, colour and alpha before them.
            if (n >= 1) {
                line.thickness = number(c[1], at(cpath, 1), 0, 255);
            }
            if (n >= 2) {
                line.color = color(c[2], at(cpath, 2));
            }
            if (n >= 3) {
                line.alpha = number(c[3], at(cpath, 3), 0, 1);
            }
            if (n >= 4) {
                const json& o = c[4];
                std::string opath = at(cpath, 4);
                allowKeys(o, opath, {"scaleMode", "caps", "joints", "miterLimit", "pixelHinting"});
                if (o.contains("scaleMode")) {
                    const std::string& s = text(o["scaleMode"], at(opath, "scaleMode"));
                    if (s == "normal") {
                        line.scaleMode = platform::LineScaleMode::Normal;
                    } else if (s == "none") {
                        line.scaleMode = platform::LineScaleMode::None;
                    } else if (s == "horizontal") {
                        line.scaleMode = platform::LineScaleMode::Horizontal;
                    } else if (s == "vertical") {
                        line.scaleMode = platform::LineScaleMode::Vertical;
                    } else {
                        fail(at(opath, "scaleMode"), "wants \"normal\", \"none\", \"horizontal\" or \"vertical\"");
                    }
                }
                if (o.contains("caps")) {
                    const std::string& s = text(o["caps"], at(opath, "caps"));
                    if (s == "none") {
                        line.caps = platform::CapsStyle::None;
                    } else if (s == "round") {
                        line.caps = platform::CapsStyle::Round;
                    } else if (s == "square") {
                        line.caps = platform::CapsStyle::Square;
                    } else {
                        fail(at(opath, "caps"), "wants \"none\", \"round\" or \"square\"");
                    }
                }
                if (o.contains("joints")) {
                    const std::string& s = text(o["joints"], at(opath, "joints"));
                    if (s == "round") {
                        line.joints = platform::JointStyle::Round;
                    } else if (s == "bevel") {
                        line.joints = platform::JointStyle::Bevel;
                    } else if (s == "miter") {
                        line.joints = platform::JointStyle::Miter;
                    } else {
                        fail(at(opath, "joints"), "wants \"round\", \"bevel\" or \"miter\"");
                    }
                }
                if (o.contains("miterLimit")) {
                    line.miterLimit = number(o["miterLimit"], at(opath, "miterLimit"), 1, 255);
                }
                if (o.contains("pixelHinting")) {
                    line.pixelHinting = boolean(o["pixelHinting"], at(opath, "pixelHinting"));
                }
            }
            out.push_back({line});
        } else if (op == "lineGradient") {
            want(5, 6);
            out.push_back({GraphicsCommand::LineGradientStyle{gradient(1)}});
        } else if (op == "moveTo") {
            want(2, 2);
            out.push_back({GraphicsCommand::MoveTo{arg(0), arg(1)}});
        } else if (op == "lineTo") {
            want(2, 2);
            out.push_back({GraphicsCommand::LineTo{arg(0), arg(1)}});
        } else if (op == "curveTo") {
            want(4, 4);
            out.push_back({GraphicsCommand::CurveTo{arg(0), arg(1), arg(2), arg(3)}});
        } else if (op == "cubicTo") {
            want(6, 6);
            out.push_back({GraphicsCommand::CubicCurveTo{arg(0), arg(1), arg(2), arg(3), arg(4), arg(5)}});
        } else if (op == "rect") {
            want(4, 4);
            out.push_back({GraphicsCommand::DrawRect{arg(0), arg(1), arg(2), arg(3)}});
        } else if (op == "roundRect") {
            want(5, 6);
            GraphicsCommand::DrawRoundRect r{arg(0), arg(1), arg(2), arg(3), arg(4)};
            // The fifth value is the corner's ellipse width; the height is set only when a sixth
            // is given.
            if (n == 6) {
                r.ellipseHeight = arg(5);
            }
            out.push_back({r});
        } else if (op == "circle") {
            want(3, 3);
            out.push_back({GraphicsCommand::DrawCircle{arg(0), arg(1), arg(2)}});
        } else if (op == "ellipse") {
            want(4, 4);
            out.push_back({GraphicsCommand::DrawEllipse{arg(0), arg(1), arg(2), arg(3)}});
        } else if (op == "path") {
            want(1, 1);
            // One path entry can add many commands. They go straight into the same list, so they
            // keep their place among the commands before and after.
            readPath(text(c[1], at(cpath, 1)), at(cpath, 1), out);
        } else {
            fail(at(cpath, 0), "unknown drawing command \"" + op + "\"");
        }
    }
    return out;
}

// Appends the path's commands to out and leaves what is already there. Letters are capitals only,
// since lower case means relative coordinates in SVG; they end up in the unknown command case. If
// the text is faulty, commands read before the fault are already in out, but the exception
// discards the list in readGraphics.
void ArtReader::readPath(std::string_view s, const std::string& path, std::vector<GraphicsCommand>& out) {
    // An absolute subset of SVG path data: M L H V Q C Z, numbers separated by blanks or commas.
    std::size_t i = 0;
    auto skip = [&] {
        while (i < s.size() && (std::isspace(static_cast<unsigned char>(s[i])) || s[i] == ',')) {
            ++i;
        }
    };
    // Collects the longest run that looks like a number and lets strtod judge it. "10-5" reads as
    // 10 and then -5, because a sign is taken only at the start or after an exponent. "1.2.3" is
    // one token of which strtod uses only "1.2", so the test on end refuses it.
    auto readNumber = [&]() -> double {
        skip();
        std::size_t start = i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
            ++i;
        }
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) {
            ++i;
        }
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
            ++i;
            if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
                ++i;
            }
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
                ++i;
            }
        }
        // Copied because strtod needs a terminating zero, which a string_view does not promise.
        std::string token(s.substr(start, i - start));
        char* end = nullptr;
        double v = token.empty() ? NAN : std::strtod(token.c_str(), &end);
        if (token.empty() || end != token.c_str() + token.size() || !std::isfinite(v) || std::abs(v) > kMaxCoordinate) {
            fail(path, "a number is wanted at character " + std::to_string(start + 1));
        }
        return v;
    };
    // x and y follow the current point, since H and V give only one coordinate: "M10 20 H50 V60"
    // draws to 50, 20 and then to 50, 60. startX and startY hold the start of the subpath, for Z.
    double x = 0, y = 0, startX = 0, startY = 0;
    bool open = false;
    char command = 0;
    skip();
    while (i < s.size()) {
        if (std::isalpha(static_cast<unsigned char>(s[i]))) {
            command = s[i++];
        } else if (command == 0 || command == 'Z') {
            fail(path, "a command letter is wanted at character " + std::to_string(i + 1));
        }
        switch (command) {
        case 'M':
            x = readNumber();
            y = readNumber();
            startX = x;
            startY = y;
            open = true;
            out.push_back({GraphicsCommand::MoveTo{x, y}});
            // "M0 0 10 0 10 10" gives one MoveTo and two LineTo.
            command = 'L'; // further pairs draw lines
            break;
        case 'L':
            x = readNumber();
            y = readNumber();
            out.push_back({GraphicsCommand::LineTo{x, y}});
            break;
        case 'H':
            x = readNumber();
            out.push_back({GraphicsCommand::LineTo{x, y}});
            break;
        case 'V':
            y = readNumber();
            out.push_back({GraphicsCommand::LineTo{x, y}});
            break;
        // The control point is used only in the command; the current point moves to the end of the
        // curve. Separate declarations and statements keep the numbers read in their written
        // order.
        case 'Q': {
            double cx = readNumber(), cy = readNumber();
            x = readNumber();
            y = readNumber();
            out.push_back({GraphicsCommand::CurveTo{cx, cy, x, y}});
            break;
        }
        case 'C': {
            double c1x = readNumber(), c1y = readNumber(), c2x = readNumber(), c2y = readNumber();
            x = readNumber();
            y = readNumber();
            out.push_back({GraphicsCommand::CubicCurveTo{c1x, c1y, c2x, c2y, x, y}});
            break;
        }
        case 'Z':
            // Closes by drawing a line back to the start and moves the current point there, so an
            // H or V that follows uses the start's coordinates. Without an M before it, Z adds
            // nothing.
            if (open) {
                out.push_back({GraphicsCommand::LineTo{startX, startY}});
                x = startX;
                y = startY;
            }
            break;
        default:
            fail(path, std::string("unknown path command '") + command + "'");
        }
        // Skips blanks and commas before the loop test, so trailing ones end the path instead of
        // being taken for another number.
        skip();
    }
}

} // namespace app
