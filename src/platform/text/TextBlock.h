#pragma once

#include "platform/text/ContentElement.h"
#include "platform/text/TextJustifier.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _PangoLayout PangoLayout;

namespace platform {

class ElementFormat;
class GraphicElement;
class TextLine;

enum class TextLineCreationResult {
    Success,           // a line ending at an ordinary break opportunity (or the end of the text)
    Emergency,         // a line broken inside a word: nothing else fit in the width
    InsufficientWidth, // no line: not even one character fits
    Complete,          // no line: every character is already in a line
};

// A paragraph of the line engine: content elements broken into lines one at a time, each line
// following the previous one. The Pango layout of the content is kept between requests (one layout
// for a whole paragraph laid out at one width) until releaseLineCreationData().
class TextBlock {
public:
    static constexpr double kMaxLineWidth = 1000000;

    explicit TextBlock(std::shared_ptr<ContentElement> content = nullptr,
                       std::shared_ptr<TextJustifier> justifier = nullptr);
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;
    ~TextBlock();

    const std::shared_ptr<ContentElement>& content() const { return content_; }
    void setContent(std::shared_ptr<ContentElement> content);
    // Never null: a block without one does not justify.
    const std::shared_ptr<TextJustifier>& textJustifier() const { return justifier_; }
    void setTextJustifier(std::shared_ptr<TextJustifier> justifier);

    // The line after `previousLine` (null: the first line), at most `width` pixels wide (0 to
    // 1000000). Null when no line is made; textLineCreationResult() tells why. With `fitSomething` a
    // line holds at least one character however narrow the width. Throws Error for a width out of
    // range or a previous line of another block.
    std::shared_ptr<TextLine> createTextLine(const std::shared_ptr<TextLine>& previousLine = nullptr,
                                             double width = kMaxLineWidth, bool fitSomething = false);
    // Unset before the first request.
    std::optional<TextLineCreationResult> textLineCreationResult() const { return result_; }
    // Drops the layout kept for line creation; lines already made stay whole.
    void releaseLineCreationData();

    // How many Pango layouts were built for this block.
    std::uint64_t layoutBuilds() const { return layoutBuilds_; }

private:
    struct Piece {
        const ContentElement* element = nullptr;
        std::shared_ptr<ElementFormat> format;
        int start = 0; // in characters
        int end = 0;
        const GraphicElement* graphic = nullptr;
    };
    struct Flat {
        std::u32string text;
        std::string utf8;
        std::vector<int> byteOf; // of every character, and of the end
        std::vector<Piece> pieces;
        bool embedded = false;
        double baseAscent = 0; // of the first text's font: for lines without text
        double baseDescent = 0;
    };
    struct State {
        std::shared_ptr<PangoLayout> layout;
        int start = 0; // first character of the layout
        double width = 0;
        bool justifyLast = false;
    };

    void flatten();
    void flattenElement(const std::shared_ptr<ContentElement>& element,
                        const std::shared_ptr<ElementFormat>& inherited);
    State buildState(int start, double width, bool justifyLast);
    std::shared_ptr<TextLine> makeLine(const State& state, int lineIndex, int start, int end, double width);

    std::shared_ptr<ContentElement> content_;
    std::shared_ptr<TextJustifier> justifier_;
    std::optional<TextLineCreationResult> result_;
    std::optional<Flat> flat_;
    std::optional<State> state_;
    std::uint64_t contentStamp_ = 0;
    std::uint64_t id_;
    std::uint64_t layoutBuilds_ = 0;
};

} // namespace platform
