/*
 * Builds the whole deck list once, in the constructor, from the holder's decks sorted on
 * "possede". After that the screen only reacts: the header, a row and the action button each call
 * the screen manager to move elsewhere. The rows share the holder's records, and a change of their
 * order needs a new screen.
 */
#include "app/gui/sponsors/SponsorList.h"

#include "app/Globals.h"
#include "app/Vandro.h"
#include "app/controls/HolderCards.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/sponsors/RdrSponsorList.h"
#include "app/gui/sponsors/SponsorMenu.h"
#include "app/mobile/VandroMobile.h"
#include "framework/i18n/Translator.h"
#include "ondrel/containers/UIListRenderer.h"
#include "ondrel/utils/DataProvider.h"

namespace app {

SponsorList::SponsorList() {
    setName("SponsorList");
    menu_ = loadMenu([] {
        // Cleared before leaving, so that the back key keeps no function set for this screen.
        VandroMobile::backFunction = nullptr;
        if (Globals::app) {
            Globals::app->screenMgr()->chargerWelcome();
        }
    });
    // Without a holder the list is built empty, so list() is still usable.
    std::vector<Record> decks = holder() ? sortedOn(holder()->getDecks(), "possede") : std::vector<Record>{};
    list_ = std::make_shared<ondrel::UIListRenderer>(ondrel::UIListRenderer::rendererClass<RdrSponsorList>(),
                                                     std::make_shared<ondrel::DataProvider>(decks), width() - 5,
                                                     height() - 135, 10, 100, 0, width() - 5,
                                                     ondrel::UIListRenderer::VERTICAL, 20, [](const Record& deck) {
                                                         if (deck && Globals::app) {
                                                             Globals::app->screenMgr()->chargerSponsorInfos(*deck);
                                                         }
                                                     });
    list_->setName("listSponsors");
    list_->setX(10);
    list_->setY(90);
    addChild(list_);
    setActionButton(framework::Translator::tr("_JOUER"), [] {
        if (Globals::app) {
            Globals::app->screenMgr()->chargerSponsorSelect();
        }
    });
}

} // namespace app
