#pragma once

#include "ondrel/controls/UIFTEText.h"
#include "ondrel/controls/UISymbolicTextSymbol.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class DisplayObject;
class ElementFormat;
class TextField;
} // namespace platform

namespace ondrel {

// The label for texts with tokens in square brackets ("Cost [VALUE*2] [plix]"): each token is
// replaced, every time the paragraph is built, by what its key resolves to: a picture fitted into
// the text's named box, a text, a function's answer, a small sum over numbers and the text's own
// values, or what an unfound-symbol callback gives.
class UISymbolicText : public UIFTEText {
public:
    static void registerClass(platform::ClassRegistry& registry);
    // Gives the value of a token that no symbol and no arithmetic form answers.
    using UnfoundSymbolCallback = std::function<SymbolResult(UISymbolicText& text, const std::string& key)>;

    // One match of a token pattern: the whole token [begin, end) and its key [keyBegin, keyEnd).
    struct TokenMatch {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t keyBegin = 0;
        std::size_t keyEnd = 0;
    };
    // A token pattern: finds the first token at or after `from`. Only global patterns (that find
    // every token of a text, not the first one only) are accepted as the custom pattern.
    class TokenPattern {
    public:
        virtual ~TokenPattern() = default;
        virtual std::optional<TokenMatch> find(std::string_view text, std::size_t from) const = 0;
        virtual bool global() const = 0;
    };
    // "[", one or more characters other than "]", "]": the key is the text between the brackets.
    class BracketPattern final : public TokenPattern {
    public:
        std::optional<TokenMatch> find(std::string_view text, std::size_t from) const override;
        bool global() const override { return true; }
    };

    // A piece of a scanned text: a run of plain text, or a token's key (trimmed of blanks).
    struct Piece {
        bool token = false;
        std::string text;
    };
    // The scan of a text with the current pattern: text runs (also empty ones between tokens) and
    // keys in order. Outside input (translations, server texts) goes through here.
    static std::vector<Piece> scanTokens(std::string_view text);

    // The value of the arithmetic form "a op b" (op one of + - * /), or nothing when the key has
    // not that form. An operand is a decimal literal or the name of a local text symbol holding
    // one; otherwise, and for a NaN result, the answer is "ERREUR".
    static std::optional<std::string> applySymbolicMath(const std::string& key,
                                                        const std::map<std::string, UISymbolicTextSymbol>* locals);

    explicit UISymbolicText(std::optional<std::string> source = std::nullopt,
                            UnfoundSymbolCallback unfoundSymbolCallback = nullptr,
                            std::optional<std::string> graphicElementFormatKey = std::nullopt);
    ~UISymbolicText() override;

    // Global symbols, replaced by key; texts already laid out are not rebuilt.
    static void addSymbol(const UISymbolicTextSymbol& symbol);
    static void addSymbols(const std::vector<UISymbolicTextSymbol>& symbols);
    // The last resort of the lookup.
    static UnfoundSymbolCallback globalUnfoundSymbolCallback;
    // Replaces the bracket pattern for every text built from then on; a pattern that is not
    // global is refused ("L'expression régulière doit être globale."); null restores the default.
    static void setCustomRegExp(std::shared_ptr<const TokenPattern> pattern);
    // Empties the global symbols, the global callback and the custom pattern (tests).
    static void resetForTesting();

    void addLocalSymbol(const UISymbolicTextSymbol& symbol);
    void addLocalSymbols(const std::vector<UISymbolicTextSymbol>& symbols);

    double graphicBaselineShift() const { return graphicBaselineShift_; }
    void setGraphicBaselineShift(double value);
    const std::optional<std::string>& graphicElementFormatKey() const { return graphicElementFormatKey_; }

    // The label's offset, less how far pictures on the first line rise above its font.
    double getFontFirstLineOffset() const override;

    // A symbolic text in the label's place (parent, index, name), with the label's position, font
    // lookup, maxWidth, filters, scales, font, colour, size, bold, italic, alignment, interline,
    // letter spacing and text. The label leaves its parent.
    static std::shared_ptr<UISymbolicText> replaceUIFTEText(UIFTEText& label,
                                                            UnfoundSymbolCallback unfoundSymbolCallback = nullptr,
                                                            std::optional<std::string> graphicElementFormatKey = {});
    // As UIFTEText::replaceTextField with the field's default text format, the font unchanged and
    // no options.
    static std::shared_ptr<UISymbolicText> replaceTextField(platform::TextField& field,
                                                            UnfoundSymbolCallback unfoundSymbolCallback = nullptr,
                                                            std::optional<std::string> graphicElementFormatKey = {});

protected:
    std::shared_ptr<platform::TextBlock> tokenize() const override;

private:
    SymbolResult resolve(const std::string& key) const;
    // An inline picture: the object shown and the room it takes in the line.
    struct Fitted {
        std::shared_ptr<platform::DisplayObject> object;
        double width;
        double height;
    };
    // The display object fitted into the box: itself, or a scaled container holding it.
    Fitted fit(std::shared_ptr<platform::DisplayObject> object) const;
    std::shared_ptr<platform::ElementFormat> graphicFormat() const;

    UnfoundSymbolCallback unfoundSymbolCallback_;
    std::optional<std::string> graphicElementFormatKey_;
    double graphicBaselineShift_ = 0;
    std::unique_ptr<std::map<std::string, UISymbolicTextSymbol>> localSymbols_;
};

} // namespace ondrel
