/*
 * Checks that both inputs are filled in and sends them through the shared overlay frame, stopping
 * at the first empty one with its own message.
 */
#include "app/gui/options/OptionsModifMail.h"

#include "app/core/PopMessageMgr.h"
#include "framework/i18n/Translator.h"

namespace app {

// The positions matter: send() reads index 0 as the password and index 1 as the address, and only
// the first is masked.
OptionsModifMail::OptionsModifMail()
    : OptionsModif({{"txtPassword", "_PASSWORD_MAJ", true}, {"txtPasswordNew", "_MAIL_NEW", false}}) {
    setName("optionsModifMail");
}

void OptionsModifMail::send() {
    const std::string password = textOf(0);
    const std::string mail = textOf(1);
    if (password.empty()) {
        PopMessageMgr::gI()->showAlertMessage(framework::Translator::tr("_INSCR_ER_PASS"));
        return;
    }
    if (mail.empty()) {
        PopMessageMgr::gI()->showAlertMessage(framework::Translator::tr("_INSCR_ER_EMAIL"));
        return;
    }
    request(ACTION, {password, mail});
}

} // namespace app
