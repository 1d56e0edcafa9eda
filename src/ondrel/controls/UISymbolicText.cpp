/*
 * Builds a text paragraph in which marked tokens are replaced by words or pictures. The text is
 * cut into plain runs and token keys, each key is resolved through symbol tables, a small
 * arithmetic step and then callbacks, and the results become elements of one group in a text
 * block. Pictures are first scaled to fit an optional size box. Symbols, the token pattern and one
 * fallback callback are shared by all texts, while local symbols, a callback and a size key belong
 * to one text. Static helpers put such a text in the place of an existing label or text field.
 */
#include "ondrel/controls/UISymbolicText.h"

#include "ondrel/controls/UISymbolicTextGraphicElement.h"
#include "platform/reflect/ClassRegistry.h"

#include "platform/core/Error.h"
#include "platform/core/NumberText.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/text/ElementFormat.h"
#include "platform/text/GraphicElement.h"
#include "platform/text/GroupElement.h"
#include "platform/text/TextBlock.h"
#include "platform/text/TextElement.h"
#include "platform/text/TextField.h"
#include "platform/text/TextLine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ondrel {

namespace {

// Built on the first call, so symbols can be registered from another source file's static
// initialisers without depending on their order.
std::map<std::string, UISymbolicTextSymbol>& globalSymbols() {
    static std::map<std::string, UISymbolicTextSymbol> table;
    return table;
}

std::shared_ptr<const UISymbolicText::TokenPattern>& customPattern() {
    static std::shared_ptr<const UISymbolicText::TokenPattern> pattern;
    return pattern;
}

// Looked up on each call, so a replaced pattern takes effect at the next scan. With no custom
// pattern set, square brackets mark the tokens.
const UISymbolicText::TokenPattern& currentPattern() {
    static const UISymbolicText::BracketPattern bracket;
    return customPattern() ? *customPattern() : bracket;
}

// Only these six ASCII characters count, whatever the locale. A no-break space is part of a word.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// The result is a view into the caller's characters and must not outlive them. A text of blanks
// only gives an empty view.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool hasBlank(std::string_view text) {
    return std::any_of(text.begin(), text.end(), isBlank);
}

// An optional "-", digits, and optionally "." and digits.
bool isDecimalLiteral(std::string_view text) {
    // The cursor is shared with the digits lambda, which must take at least one digit each time.
    // So "-3.5" passes, while ".5", "5." and "+5" fail, and "12px" fails at the end because
    // characters are left over.
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    auto digits = [&] {
        std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        return i > start;
    };
    if (!digits()) {
        return false;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    return i == text.size();
}

// Reads a literal directly, or else a local symbol whose value is a string holding a literal.
// Global symbols are not consulted, and a symbol that holds a function or a class gives no number.
// The lookup goes one level deep: a local symbol that names another symbol is not followed.
std::optional<double> operand(std::string_view text, const std::map<std::string, UISymbolicTextSymbol>* locals) {
    std::string literal(text);
    if (!isDecimalLiteral(literal) && locals != nullptr) {
        auto it = locals->find(literal);
        const auto* value = it != locals->end() ? std::get_if<std::string>(&it->second.value()) : nullptr;
        if (value == nullptr || !isDecimalLiteral(*value)) {
            return std::nullopt;
        }
        literal = *value;
    } else if (!isDecimalLiteral(literal)) {
        return std::nullopt;
    }
    return std::strtod(literal.c_str(), nullptr);
}

bool isOperator(char c) {
    return c == '+' || c == '-' || c == '*' || c == '/';
}

} // namespace

UISymbolicText::UnfoundSymbolCallback UISymbolicText::globalUnfoundSymbolCallback;

// ---- token scan ----

std::optional<UISymbolicText::TokenMatch> UISymbolicText::BracketPattern::find(std::string_view text,
                                                                               std::size_t from) const {
    // The offsets returned count from the start of the text, not from the search position, and the
    // ends are exclusive: "a[b]c" gives match 1 to 4 and key 2 to 3.
    std::size_t open = text.find('[', from);
    while (open != std::string_view::npos) {
        std::size_t close = text.find(']', open + 1);
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // An empty pair is not a token, so the search resumes at the next opening bracket and
        // "[][a]" still finds "a". An inner opening bracket belongs to the key: "[a[b]" gives
        // "a[b".
        if (close > open + 1) {
            return TokenMatch{open, close + 1, open + 1, close};
        }
        open = text.find('[', open + 1);
    }
    return std::nullopt;
}

// Each token is preceded by a plain piece, even an empty one, while the tail is added only when it
// has characters. "Hi [ a ]!" gives "Hi ", token "a" and "!"; "[a][b]" gives "", "a", "", "b". The
// pieces own their text, so they stay valid after the scanned string is gone.
std::vector<UISymbolicText::Piece> UISymbolicText::scanTokens(std::string_view text) {
    const TokenPattern& pattern = currentPattern();
    std::vector<Piece> pieces;
    std::size_t runStart = 0;
    std::size_t from = 0;
    while (from <= text.size()) {
        auto match = pattern.find(text, from);
        if (!match) {
            break;
        }
        const TokenMatch& m = *match;
        // A pattern's answer is checked: it must lie ahead and hold its key.
        if (m.begin < from || m.begin > m.keyBegin || m.keyBegin > m.keyEnd || m.keyEnd > m.end ||
            m.end > text.size()) {
            // Stopping here keeps the rest of the text as a plain run. The checks keep the substr
            // calls below in range and, since a match cannot lie behind the search position, make
            // the loop end even with a faulty pattern.
            break;
        }
        if (m.end == m.begin) {
            // An empty match is no token; the scan moves on by one character.
            from = m.begin + 1;
            // runStart stays where it is, so the character stepped over still ends up in the next
            // plain run.
            continue;
        }
        pieces.push_back({false, std::string(text.substr(runStart, m.begin - runStart))});
        pieces.push_back({true, std::string(trimmed(text.substr(m.keyBegin, m.keyEnd - m.keyBegin)))});
        runStart = from = m.end;
    }
    if (runStart < text.size()) {
        pieces.push_back({false, std::string(text.substr(runStart))});
    }
    return pieces;
}

// Handles a single operation between two operands and returns nothing when the key does not have
// that shape, which lets resolve go on to the callbacks.
std::optional<std::string>
UISymbolicText::applySymbolicMath(const std::string& key, const std::map<std::string, UISymbolicTextSymbol>* locals) {
    // The left operand is the longest one that lets the rest match: try the operators from the right.
    for (std::size_t at = key.size(); at-- > 1;) {
        // Index 0 is never tried, so a leading minus is a sign and not an operator.
        if (!isOperator(key[at])) {
            continue;
        }
        std::string_view before = std::string_view(key).substr(0, at);
        std::string_view after = std::string_view(key).substr(at + 1);
        while (!before.empty() && isBlank(before.back())) {
            before.remove_suffix(1);
        }
        while (!after.empty() && isBlank(after.front())) {
            after.remove_prefix(1);
        }
        // A blank inside an operand rejects this split and the next operator to the left is tried.
        // In "5 - -3" the second minus leaves "5 -" on its left, which has a blank; the first then
        // splits it into 5 and -3, giving 8.
        if (before.empty() || after.empty() || hasBlank(before) || hasBlank(after)) {
            continue;
        }
        auto a = operand(before, locals);
        auto b = operand(after, locals);
        // The first split with two blank-free sides is final, even if a side is not a number. An
        // unregistered key such as "icon-home" therefore becomes this error text and does not
        // reach the unfound-symbol callbacks.
        if (!a || !b) {
            return std::string("ERREUR");
        }
        double result = 0;
        switch (key[at]) {
        case '+':
            result = *a + *b;
            break;
        case '-':
            result = *a - *b;
            break;
        case '*':
            result = *a * *b;
            break;
        default:
            result = *a / *b;
            break;
        }
        // Catches 0 divided by 0. A nonzero number divided by 0 is infinite, not NaN, and goes on
        // to numberText.
        if (std::isnan(result)) {
            return std::string("ERREUR");
        }
        return platform::numberText(result);
    }
    return std::nullopt;
}

// ---- symbols ----

UISymbolicText::UISymbolicText(std::optional<std::string> source, UnfoundSymbolCallback unfoundSymbolCallback,
                               std::optional<std::string> graphicElementFormatKey)
    : UIFTEText(std::move(source)), unfoundSymbolCallback_(std::move(unfoundSymbolCallback)),
      graphicElementFormatKey_(std::move(graphicElementFormatKey)) {}

UISymbolicText::~UISymbolicText() = default;

// A symbol with the same key is replaced. Nothing is invalidated here, so this call alone does not
// rebuild texts that already show the old value.
void UISymbolicText::addSymbol(const UISymbolicTextSymbol& symbol) {
    globalSymbols().insert_or_assign(symbol.key(), symbol);
}

void UISymbolicText::addSymbols(const std::vector<UISymbolicTextSymbol>& symbols) {
    for (const auto& symbol : symbols) {
        addSymbol(symbol);
    }
}

// Null brings the bracket pattern back. The check comes before the assignment, so a refused
// pattern leaves the current one in force.
void UISymbolicText::setCustomRegExp(std::shared_ptr<const TokenPattern> pattern) {
    if (pattern && !pattern->global()) {
        throw platform::Error("L'expression régulière doit être globale.");
    }
    customPattern() = std::move(pattern);
}

// Clears the state shared between texts; symbols and callbacks held by a single text are
// untouched.
void UISymbolicText::resetForTesting() {
    globalSymbols().clear();
    globalUnfoundSymbolCallback = nullptr;
    customPattern().reset();
}

// The table is created with the first symbol, so a text without local symbols holds only a null
// pointer, which resolve and operand both test for.
void UISymbolicText::addLocalSymbol(const UISymbolicTextSymbol& symbol) {
    if (!localSymbols_) {
        localSymbols_ = std::make_unique<std::map<std::string, UISymbolicTextSymbol>>();
    }
    localSymbols_->insert_or_assign(symbol.key(), symbol);
    invalidateContent();
}

void UISymbolicText::addLocalSymbols(const std::vector<UISymbolicTextSymbol>& symbols) {
    for (const auto& symbol : symbols) {
        addLocalSymbol(symbol);
    }
}

// NaN must be refused explicitly: it differs from every value, itself included, so the equality
// test alone would let it through.
void UISymbolicText::setGraphicBaselineShift(double value) {
    if (std::isnan(value) || value == graphicBaselineShift_) {
        return;
    }
    graphicBaselineShift_ = value;
    invalidateContent();
}

SymbolResult UISymbolicText::resolve(const std::string& key) const {
    // Callbacks and function symbols get the text itself; they may change it (it is being built).
    auto& self = const_cast<UISymbolicText&>(*this);
    // The order decides who wins: a local symbol hides a global one, and either hides arithmetic,
    // so a symbol registered as "1+1" is used instead of 2.
    const UISymbolicTextSymbol* symbol = nullptr;
    if (localSymbols_) {
        if (auto it = localSymbols_->find(key); it != localSymbols_->end()) {
            symbol = &it->second;
        }
    }
    if (symbol == nullptr) {
        if (auto it = globalSymbols().find(key); it != globalSymbols().end()) {
            symbol = &it->second;
        }
    }
    if (symbol != nullptr) {
        // Copied first: a function may replace the very symbol it came from.
        UISymbolicTextSymbol::Value value = symbol->value();
        if (auto* fn = std::get_if<SymbolFunction>(&value)) {
            return (*fn)(self, key);
        }
        if (auto* cls = std::get_if<SymbolClass>(&value)) {
            return *cls;
        }
        return std::get<std::string>(value);
    }
    if (auto math = applySymbolicMath(key, localSymbols_.get())) {
        return *math;
    }
    // A text's own callback replaces the global one: whatever it returns is final. Each callback
    // is copied before the call so that it stays alive if it reassigns the variable it came from.
    if (unfoundSymbolCallback_) {
        auto callback = unfoundSymbolCallback_;
        return callback(self, key);
    }
    if (globalUnfoundSymbolCallback) {
        auto callback = globalUnfoundSymbolCallback;
        return callback(self, key);
    }
    return {};
}

// ---- paragraph ----

std::shared_ptr<platform::ElementFormat> UISymbolicText::graphicFormat() const {
    static const auto base = std::make_shared<platform::ElementFormat>(
        nullptr, 12, 0x000000, 1, platform::TextRotation::Auto, platform::TextBaseline::IdeographicBottom,
        platform::TextBaseline::UseDominantBaseline, 0);
    if (graphicBaselineShift_ == 0) {
        return base;
    }
    // The base format is shared by all texts, so the shift goes on a clone; setting it on the base
    // would move the pictures of other texts too.
    auto shifted = base->clone();
    shifted->setBaselineShift(graphicBaselineShift_);
    return shifted;
}

// Returns the object to place with the room it takes in the line. Without a format key there is no
// box and the picture keeps its size.
UISymbolicText::Fitted UISymbolicText::fit(std::shared_ptr<platform::DisplayObject> object) const {
    std::optional<platform::Rectangle> box;
    if (graphicElementFormatKey_) {
        box = UISymbolicTextGraphicElement::getFormatMaxSize(*graphicElementFormatKey_);
    }
    // A toolkit element answers its own size here (a fixed one before its picture is in), not its drawn
    // bounds; so the room of a scaled holder is worked out from it rather than asked of the holder.
    const double w = object->width();
    const double h = object->height();
    if (!box || (!(w > box->width) && !(h > box->height))) {
        return {std::move(object), w, h}; // pictures are only ever scaled down
    }
    // Applies only when the object itself is a bitmap; one nested inside another container keeps
    // its settings.
    if (auto* bitmap = dynamic_cast<platform::Bitmap*>(object.get())) {
        bitmap->setSmoothing(true);
        bitmap->setPixelSnapping(platform::PixelSnapping::Always);
    }
    // One factor serves both axes to keep the proportions. A 200 by 50 picture in a 100 by 40 box
    // has factors 0.5 and 0.8; the smaller wins and the result is 100 by 25.
    const double sx = w > box->width ? box->width / w : 1;
    const double sy = h > box->height ? box->height / h : 1;
    const double scale = std::min(sx, sy);
    auto holder = std::make_shared<platform::Sprite>();
    holder->addChild(std::move(object));
    holder->setScaleX(scale);
    holder->setScaleY(scale);
    return {std::move(holder), w * scale, h * scale};
}

// The scan is finished before any symbol is resolved, so a callback that changes the pattern or
// the text does not disturb the pieces being walked. Text without tokens takes the base class
// path.
std::shared_ptr<platform::TextBlock> UISymbolicText::tokenize() const {
    const std::vector<Piece> pieces = scanTokens(text().value_or(""));
    const bool hasToken = std::any_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.token; });
    if (!hasToken) {
        return UIFTEText::tokenize();
    }
    std::vector<std::shared_ptr<platform::ContentElement>> elements;
    auto addPicture = [&](std::shared_ptr<platform::DisplayObject> object) {
        // A symbol may yield no picture; the token then leaves nothing in the line.
        if (!object) {
            return;
        }
        Fitted used = fit(std::move(object));
        elements.push_back(std::make_shared<platform::GraphicElement>(std::move(used.object), used.width, used.height,
                                                                      graphicFormat()));
    };
    for (const Piece& piece : pieces) {
        if (!piece.token) {
            elements.push_back(std::make_shared<platform::TextElement>(piece.text, getElementFormat()));
            continue;
        }
        SymbolResult value = resolve(piece.text);
        if (auto* text = std::get_if<std::string>(&value)) {
            elements.push_back(std::make_shared<platform::TextElement>(*text, getElementFormat()));
        } else if (auto* object = std::get_if<std::shared_ptr<platform::DisplayObject>>(&value)) {
            addPicture(*object);
        } else if (auto* cls = std::get_if<SymbolClass>(&value)) {
            // The class value is a callable that makes a picture, called once per token, so a
            // symbol used twice calls it twice. An empty one is treated like a missing picture.
            addPicture(*cls ? (*cls)() : nullptr);
        }
    }
    auto group = std::make_shared<platform::GroupElement>(std::move(elements), getElementFormat());
    return std::make_shared<platform::TextBlock>(group, makeJustifier());
}

// Takes off the amount by which the first line's total ascent exceeds its ascent, never going
// below zero: an offset of 10 with an excess of 6 gives 4, and with an excess of 15 gives 0. It
// depends on lines already built; before that the base value is returned.
double UISymbolicText::getFontFirstLineOffset() const {
    double offset = UIFTEText::getFontFirstLineOffset();
    if (offset > 0 && !textLines.empty()) {
        const auto& first = textLines.front();
        offset = std::max(0.0, offset - (first->totalAscent() - first->ascent()));
    }
    return offset;
}

// ---- replacing labels ----

std::shared_ptr<UISymbolicText> UISymbolicText::replaceUIFTEText(UIFTEText& label,
                                                                 UnfoundSymbolCallback unfoundSymbolCallback,
                                                                 std::optional<std::string> graphicElementFormatKey) {
    // Removing the label from its parent may release it; it stays alive until the end here.
    auto keepLabel = label.weak_from_this().lock();
    auto text = std::make_shared<UISymbolicText>(std::nullopt, std::move(unfoundSymbolCallback),
                                                 std::move(graphicElementFormatKey));
    // Only the properties set here carry over. Anything else on the label, such as its event
    // listeners, has to be set again on the returned text.
    text->setX(label.x());
    text->setY(label.y());
    text->setName(label.name());
    text->setUseEmbedFonts(label.useEmbedFonts());
    text->setMaxWidth(label.maxWidth());
    text->setFilters(label.filters());
    text->setScaleX(label.scaleX());
    text->setScaleY(label.scaleY());
    text->setFont(label.font());
    text->setFontColor(static_cast<double>(label.fontColor()));
    text->setFontSize(static_cast<double>(label.fontSize()));
    text->setFontBold(label.fontBold());
    text->setFontItalic(label.fontItalic());
    text->setAlignment(label.alignment());
    text->setInterline(label.interline());
    text->setLetterSpacing(label.letterSpacing());
    text->setText(label.text());
    // The new text goes in before the label comes out, while the label's index can still be read.
    // With the label at 2, the text takes 2, the label moves to 3 and is removed, so the siblings
    // keep their depths. A label without a parent gives a text that is not attached to anything.
    if (platform::DisplayObjectContainer* parent = label.platform::DisplayObject::parent()) {
        parent->addChildAt(text, parent->getChildIndex(&label));
        parent->removeChild(&label);
    }
    return text;
}

std::shared_ptr<UISymbolicText> UISymbolicText::replaceTextField(platform::TextField& field,
                                                                 UnfoundSymbolCallback unfoundSymbolCallback,
                                                                 std::optional<std::string> graphicElementFormatKey) {
    auto text = std::make_shared<UISymbolicText>(std::nullopt, std::move(unfoundSymbolCallback),
                                                 std::move(graphicElementFormatKey));
    takeTextFieldPlace(*text, field, field.defaultTextFormat(), false);
    return text;
}

void UISymbolicText::registerClass(platform::ClassRegistry& registry) {
    // The base class is registered first because the definition below names it as its parent. The
    // lookup that follows makes repeated calls skip the definition.
    UIFTEText::registerClass(registry);
    if (registry.find("ondrel.controls::UISymbolicText") != nullptr) {
        return;
    }
    registry.define<UISymbolicText, UIFTEText>("ondrel.controls::UISymbolicText")
        .factory()
        .property("graphicBaselineShift", &UISymbolicText::graphicBaselineShift,
                  &UISymbolicText::setGraphicBaselineShift);
}

} // namespace ondrel
