#include "app/gui/common/LabelTxt.h"

#include "app/gui/common/WidgetArt.h"
#include "ondrel/controls/UIFTEText.h"
#include "ondrel/controls/UISymbolicText.h"
#include "platform/core/Error.h"
#include "platform/display/MovieClip.h"
#include "platform/filters/GlowFilter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

namespace {

// The title style glows darker than the text's own shadow.
constexpr std::uint32_t kMenuHautGlow = 0x1A1230;
// What a symbolic text given a box larger than its plate keeps free on each side of it.
constexpr double kSymbolicMargin = 30;

} // namespace

const char* LabelTxt::artOfStyle(const std::string& color) {
    if (color == "gold") {
        return "clipTxtBtnGold";
    }
    if (color == "vert") {
        return "clipTxtBtnVert";
    }
    if (color == "menu_haut") {
        return "clipTxtMenuHaut";
    }
    return "clipTxtBtnGris";
}

LabelTxt::LabelTxt(const std::string& label, double pWidth, double pHeight, bool useUIST, const std::string& color,
                   bool filter)
    : UIGroup(pWidth, pHeight) {
    clipTxt_ = WidgetArt::clip(artOfStyle(color));
    txt_ = std::dynamic_pointer_cast<ondrel::UIFTEText>(clipTxt_->getChildByName("txt"));
    if (txt_) {
        txt_->setText(label);
        if (!filter) {
            txt_->setFilters({});
        }
    }
    if (color == "menu_haut") {
        clipTxt_->setFilters({std::make_shared<platform::GlowFilter>(kMenuHautGlow, 1, 8, 8, 3)});
    }
    addChild(clipTxt_);
    if (useUIST) {
        setUseUISymbolicText(true);
    }
}

LabelTxt::~LabelTxt() = default;

std::shared_ptr<ondrel::UIFTEText> LabelTxt::label() const {
    if (clipTextField_) {
        return clipTextField_;
    }
    return txt_;
}

std::string LabelTxt::text() const {
    auto shown = label();
    return shown ? shown->text().value_or("") : "";
}

void LabelTxt::setText(const std::string& value) {
    if (txt_) {
        txt_->setText(value);
    }
    if (clipTextField_) {
        clipTextField_->setText(value);
    }
}

void LabelTxt::setUseUISymbolicText(bool value) {
    if (!value || clipTextField_ || !txt_) {
        return;
    }
    clipTextField_ = ondrel::UISymbolicText::replaceUIFTEText(*txt_);
}

void LabelTxt::setTextFilters(const std::vector<std::shared_ptr<platform::BitmapFilter>>& filters) {
    clipTxt_->setFilters({});
    if (txt_) {
        txt_->setFilters(filters);
    }
    if (clipTextField_) {
        clipTextField_->setFilters(filters);
    }
}

void LabelTxt::updateLayout(double w, double h) {
    UIGroup::updateLayout(w, h);
    auto shown = label();
    if (!shown) {
        return;
    }
    if (clipTextField_) {
        // The text's own measures do not depend on its scale, so the scale is set once, never reset first: a
        // reset would change it twice per pass.
        // The clip's size is its art box: the text it holds would otherwise widen it to the text's own size.
        platform::Rectangle box = clipTxt_->contentBounds(false);
        double clipWidth = box.width * clipTxt_->scaleX();
        double clipHeight = box.height * clipTxt_->scaleY();
        if (width() > clipWidth && height() > clipHeight) {
            // A label larger than its plate (a popup's message) wraps and fits its text in its own box: the plate
            // is one line high, and a message of two lines shrank to half its size in it.
            const double wrap = width() - 2 * kSymbolicMargin;
            if (clipTextField_->maxWidth() != wrap) {
                clipTextField_->setMaxWidth(wrap);
            }
            clipWidth = wrap;
            clipHeight = height() - 2 * kSymbolicMargin;
        }
        double ratio = WidgetArt::shrinkFactor(clipTextField_->textWidth(), clipTextField_->measuredHeight(), clipWidth,
                                               clipHeight);
        clipTextField_->setScaleX(ratio);
        clipTextField_->setScaleY(ratio);
    } else if (width() > 0) {
        // A plain text keeps to the label's own box, which is narrower than the art's on some forms: wider, it
        // would run over what stands beside the label. It shrinks evenly, as the symbolic text does.
        const double room = height() > 0 ? height() : std::numeric_limits<double>::infinity();
        const double ratio = WidgetArt::shrinkFactor(txt_->textWidth(), txt_->measuredHeight(), width(), room);
        txt_->setScaleX(ratio);
        txt_->setScaleY(ratio);
    }
    // Centred by the art's text box, not by the text: the art aligns the text inside that box. Mended: a shrunk
    // text is centred by its shrunk box (by the unscaled one it stood left of and above the centre).
    double wrap = shown->maxWidth();
    double scale = shown->scaleX();
    clipTxt_->setX((width() - (std::isnan(wrap) ? 0 : wrap) * scale) / 2);
    clipTxt_->setY((height() - shown->measuredHeight() * shown->scaleY()) / 2);
}

} // namespace app
