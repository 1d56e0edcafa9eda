#pragma once

#include "platform/display/ClipModel.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class BitmapData;
class BitmapFilter;
} // namespace platform

namespace app {

// Turns the JSON of one symbol of an art file (docs/art.md) into the model that MovieClip instances
// are made from. Every value is checked: a wrong type, an unknown key, a number out of range or a
// frame outside the timeline throws platform::Error naming the file and the place in it, so broken
// art data stops loading instead of drawing something half-made.
class ArtReader {
public:
    // The model of a symbol named by a child's "symbol" (the same art file or "file/symbol").
    using SymbolResolver = std::function<std::shared_ptr<const platform::ClipModel>(std::string_view reference)>;
    // The pixels of an image of the art folder ("images/fr.png").
    using ImageResolver = std::function<std::shared_ptr<platform::BitmapData>(std::string_view path)>;

    // `where` names the file for messages ("interface_pellaro.json").
    ArtReader(std::string where, SymbolResolver symbols, ImageResolver images);

    struct Symbol {
        std::shared_ptr<const platform::ClipModel> model;
        double width = 0;
        double height = 0;
    };
    Symbol readSymbol(const nlohmann::json& value, std::string_view name);

    // Pieces, also used by the art generator to draw its pictures.
    std::vector<platform::GraphicsCommand> readGraphics(const nlohmann::json& value, const std::string& path);
    platform::TextModel readText(const nlohmann::json& value, const std::string& path);
    std::shared_ptr<platform::BitmapFilter> readFilter(const nlohmann::json& value, const std::string& path);

    // "#RRGGBB" (or "#RGB"); throws for anything else.
    std::uint32_t color(const nlohmann::json& value, const std::string& path) const;

    // Limits that keep outside data from asking for absurd amounts of work.
    static constexpr int kMaxFrames = 2000;
    // Clips inside clips, as deep as art needs and no deeper than a stack allows.
    static constexpr int kMaxDepth = 32;
    static constexpr double kMaxCoordinate = 100000;

private:
    std::shared_ptr<platform::ClipModel> readModel(const nlohmann::json& value, const std::string& path, double* width,
                                                   double* height);
    platform::ClipChild readChild(const nlohmann::json& value, const std::string& path, int totalFrames);
    std::vector<platform::ClipKeyframe> readKeyframes(const nlohmann::json& child, const std::string& path, int first,
                                                      int last);
    platform::ClipKeyframe readKeyframe(const nlohmann::json& value, const std::string& path, bool single);
    void readPath(std::string_view text, const std::string& path, std::vector<platform::GraphicsCommand>& out);

    [[noreturn]] void fail(const std::string& path, const std::string& what) const;
    double number(const nlohmann::json& value, const std::string& path, double low = -kMaxCoordinate,
                  double high = kMaxCoordinate) const;
    int integer(const nlohmann::json& value, const std::string& path, int low, int high) const;
    bool boolean(const nlohmann::json& value, const std::string& path) const;
    const std::string& text(const nlohmann::json& value, const std::string& path) const;
    void allowKeys(const nlohmann::json& object, const std::string& path,
                   std::initializer_list<std::string_view> keys) const;

    std::string where_;
    int depth_ = 0;
    SymbolResolver symbols_;
    ImageResolver images_;
};

} // namespace app
