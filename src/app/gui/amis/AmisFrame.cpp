/*
 * Builds the common parts of a friends screen and keeps its list in step with the rows handed to
 * showRows. A derived constructor adds the parts, and their order of adding is also their order of
 * depth. addCenterText must have run before showRows, which writes to that text and places the
 * list by its index. A press on the list sets listPressed_ and a release on the stage clears it;
 * in between, showRows does nothing. removeList takes the list away and then tells the derived
 * screen through onListRemoved.
 */
#include "app/gui/amis/AmisFrame.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/amis/AmisText.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/WidgetArt.h"
#include "app/mobile/VandroMobile.h"
#include "framework/events/ListenerMgr.h"
#include "ondrel/utils/DataProvider.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/events/MouseEvent.h"
#include "platform/text/TextField.h"

namespace app {

AmisFrame::AmisFrame(double width, double height, std::string listenerGroup)
    : ondrel::UIGroup(width, height), listenerGroup_(std::move(listenerGroup)) {
    setMouseEnabled(true);
    auto fond = WidgetArt::clip("clipFondMenu");
    fond->gotoAndStop("fond_menu_noir");
    fond->setWidth(width);
    fond->setHeight(height);
    addChild(fond);
}

std::shared_ptr<platform::MovieClip> AmisFrame::addCadre(const std::string& titleKey, double fondHeight, double y) {
    auto cadre = WidgetArt::clip("clipCadreAmis");
    cadre->setName("cadre" + titleKey);
    if (auto inner = cadre->getChildByName("fond")) {
        // The 15 taken off here is twice the 7.5 used as x below, so the frame sits centred: a
        // screen 550 wide gets a background of 535.
        inner->setWidth(width() - 15);
        inner->setHeight(fondHeight);
    }
    AmisText::set(cadre.get(), "txt_ami", AmisText::key(titleKey));
    cadre->setX(7.5);
    cadre->setY(y);
    addChild(cadre);
    return cadre;
}

void AmisFrame::addCloseButton(std::function<void()> onClose) {
    btnFermer_ = WidgetArt::clip("clipBtnFermer");
    btnFermer_->setName("btnFermer");
    btnFermer_->setX(width() - btnFermer_->width() - 5);
    btnFermer_->setY(5);
    btnFermer_->setMouseEnabled(true);
    btnFermer_->setButtonMode(true);
    // The closure holds onClose and nothing of the frame, so the copy kept in backFunction does
    // not depend on this object's lifetime.
    auto leave = [onClose = std::move(onClose)] {
        BtnAction::playSoundById("_clic");
        onClose();
    };
    btnFermer_->addEventListener(platform::MouseEvent::CLICK, [leave](platform::Event&) { leave(); });
    // The back key leaves as the close button does.
    VandroMobile::backFunction = leave;
    addChild(btnFermer_);
}

void AmisFrame::addCenterText(double y) {
    centerText_ = AmisText::field(width(), 36, true);
    centerText_->setName("centerText");
    centerText_->setText(AmisText::key("_CHARGEMENT"));
    centerText_->setY(y);
    addChild(centerText_);
}

void AmisFrame::addRecruitButton() {
    btnRecruter_ = std::make_shared<BtnAction>(AmisText::key("_RECRUTER_FRIEND"), 480);
    btnRecruter_->setX((width() - 480) / 2);
    // The height is read from the finished button, which leaves 15 free below it; across, a width
    // of 550 gives an x of 35.
    btnRecruter_->setY(height() - btnRecruter_->height() - 15);
    btnRecruter_->addEventListener(platform::MouseEvent::CLICK, [](platform::Event&) {
        if (Globals::app) {
            Globals::app->screenMgr()->chargerBoutiqueSocial();
        }
    });
    addChild(btnRecruter_);
}

void AmisFrame::addedToStageHandler(platform::Event& event) {
    UIGroup::addedToStageHandler(event);
    if (platform::Stage* stage = this->stage()) {
        // A press on the list holds its refreshes until the next release anywhere.
        framework::ListenerMgr::addListener(
            std::static_pointer_cast<platform::EventDispatcher>(stage->sharedFromThis()),
            platform::MouseEvent::MOUSE_UP,
            platform::Listener(platform::ListenerKey::of(this, 1), [this](platform::Event&) { listPressed_ = false; }),
            listenerGroup_);
    }
}

// The stage listener captures this, so its group has to go with the screen, or a later release
// would write into a dead object.
void AmisFrame::onDestroy() {
    removeList();
    framework::ListenerMgr::destroyGroup(listenerGroup_);
    UIGroup::onDestroy();
}

void AmisFrame::removeList() {
    if (!list_) {
        return;
    }
    removeChild(list_.get());
    // list_ is emptied before the hook runs, so onListRemoved already sees the screen without a
    // list. Without a list the method returns early and the hook stays silent.
    list_.reset();
    onListRemoved();
}

void AmisFrame::showRows(const std::vector<Row>& rows, const std::string& emptyKey, const ListShape& shape) {
    // A refresh skipped here is not queued; the rows appear with the next call after the release.
    if (listPressed_) {
        return;
    }
    if (rows.empty()) {
        removeList();
        centerText_->setText(AmisText::key(emptyKey));
        centerText_->setVisible(true);
        return;
    }
    centerText_->setVisible(false);
    ondrel::DataProvider::Items items(rows.begin(), rows.end());
    // Just the counts are compared, not the friends: with the same number of rows the list object
    // and its scroll position stay, and each row is given the data now at its index.
    if (list_ && list_->numItems() == static_cast<int>(rows.size())) {
        if (shape.refillItems) {
            list_->dataProvider()->setSource(std::move(items));
            return;
        }
        for (int i = 0; i < list_->numItems(); ++i) {
            if (auto row = list_->getItemAt(i)) {
                row->setData(rows[static_cast<std::size_t>(i)]);
            }
        }
        return;
    }
    // Read before removeList, which drops the list the offset comes from.
    const int offset = list_ ? list_->scrollY() : 0;
    removeList();
    list_ = std::make_shared<ondrel::UIListRenderer>(
        shape.rows, std::make_shared<ondrel::DataProvider>(std::move(items)), shape.width, shape.height, 0,
        shape.rowHeight, 0, shape.width, ondrel::UIScrollGroup::VERTICAL, 30);
    list_->setBackgroundAlpha(0);
    list_->setX(shape.x);
    list_->setY(shape.y);
    list_->addEventListener(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event&) { listPressed_ = true; });
    // Taking the centre text's index puts the list beneath that text and whatever was added after
    // it.
    addChildAt(list_, getChildIndex(centerText_.get()));
    // Going from 8 rows to 7 keeps the offset, while going from 7 to 6 starts again at the top.
    if (offset != 0 && rows.size() > 6) {
        list_->setScrollY(offset);
    }
}

} // namespace app
