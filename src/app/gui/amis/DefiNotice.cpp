/*
 * Lays out the whole notice in its constructor: the friend-row art or a plain panel first, then
 * the text on top of it. The record is copied into data_, so the caller's object may change or go
 * afterwards. Nothing updates the text later; another message needs another notice.
 */
#include "app/gui/amis/DefiNotice.h"

#include "app/assets/Assets.h"
#include "platform/display/MovieClip.h"
#include "platform/reflect/ClassRegistry.h"
#include "platform/text/TextField.h"

namespace app {

namespace {

constexpr int kRowFrame = 10;

} // namespace

DefiNotice::DefiNotice(const nlohmann::json& data) : data_(data) {
    registerClass(platform::ClassRegistry::instance());
    setName("DefiNotice");
    setWidth(kWidth);
    setHeight(kHeight);
    // The cast gives null for absent art and for art of another class; both end in the plain
    // coloured panel.
    if (auto art = std::dynamic_pointer_cast<platform::MovieClip>(Assets::get("clipAmis", true))) {
        if (auto fond = std::dynamic_pointer_cast<platform::MovieClip>(art->getChildByName("fond"))) {
            fond->gotoAndStop(kRowFrame);
            fond->setWidth(kWidth);
            fond->setHeight(kHeight);
        }
        // A notice is no friend row: no search, level or own name text, and the online badge says nothing here.
        for (const char* unused : {"img_loupe", "txt_lvl_ami", "txt_pseudo_ami", "clip_connecte", "img_ami"}) {
            if (auto child = art->getChildByName(unused)) {
                child->setVisible(false);
            }
        }
        addChild(art);
    } else {
        setBackgroundColor(0x24365E);
        setBackgroundAlpha(0.95);
    }
    txtPseudo_ = std::make_shared<platform::TextField>();
    txtPseudo_->setName("txtPseudo");
    txtPseudo_->setDefaultTextFormat(platform::TextFormat("Trebuchet MS", 22, 0xFFFFFF, true));
    txtPseudo_->setWordWrap(true);
    txtPseudo_->setSelectable(false);
    // With a width of 530 the text gets 310, from x 100 to 410, which leaves 120 free at the
    // right.
    txtPseudo_->setWidth(kWidth - 220);
    txtPseudo_->setHeight(kHeight * 0.7);
    txtPseudo_->setX(100);
    txtPseudo_->setY(kHeight * 0.15);
    // The object test comes first, so a record that is no object, or whose "pseudo" is missing or
    // not a string, gives an empty text instead of an exception.
    const auto pseudo = data_.is_object() ? data_.find("pseudo") : data_.end();
    txtPseudo_->setText(data_.is_object() && pseudo != data_.end() && pseudo->is_string() ? pseudo->get<std::string>()
                                                                                          : std::string());
    addChild(txtPseudo_);
}

void DefiNotice::registerClass(platform::ClassRegistry& registry) {
    // The constructor calls this for each notice, so a class already defined must be left as it
    // is.
    if (registry.find("app.gui.amis::DefiNotice") != nullptr) {
        return;
    }
    registry.define<DefiNotice, ondrel::UIGroup>("app.gui.amis::DefiNotice");
}

} // namespace app
