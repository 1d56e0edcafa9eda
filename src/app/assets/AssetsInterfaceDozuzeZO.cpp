/*
 * Holds the app's built-in catalogue of art and answers lookups in it by linkage name. A constant
 * table lists the rows, and a compile-time check rejects a sound among them. The constructor turns
 * each row into a symbol, image or font class, with one ArtLibrary shared by the symbols and
 * images, and stores it under its name. After that find() reads only that map, which is how Assets
 * reaches the catalogue once it is registered as a table. entries() and entry() bypass the map and
 * read the raw rows, so they need nothing to have been built.
 */
#include "app/assets/AssetsInterfaceDozuzeZO.h"

#include "app/assets/ArtLibrary.h"
#include "app/assets/ImageAssetClass.h"
#include "app/assets/SymbolAssetClass.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/MovieClip.h"

#include <algorithm>

namespace app {

namespace {

using Kind = AssetClass::Kind;

// Each row gives the public name, the kind, and two texts whose use depends on the kind. The
// public name is what callers ask for and need not match the art: clipTxtInputViolet and
// clipTxtInputGris both lead to the symbol clipTxtInputGris, and clipIcoPlus leads to
// clipIcoAjout. The kind, not the prefix, decides how a row is built: clipAccept and clipWarning
// are images although most names that start with clip are symbols. The array takes its size from
// its rows, so a new row reaches the check, both row lookups and the constructor with no other
// edit here.
constexpr AssetsInterfaceDozuzeZO::Entry kEntries[] = {
    {"fontLadyCopraCFF", Kind::Font, "LadyCopra", "Lady Copra"},
    {"fontFistingAway2", Kind::Font, "FISTINGAWAY2", "FISTINGAWAY2"},
    {"fontMorrisRoman", Kind::Font, "MorrisRomanBlack", "Morris Roman"},
    {"fontTandelle", Kind::Font, "Tandelle", "Tandelle"},
    {"fontTrebuch", Kind::Font, "TrebuchetMS", "Trebuchet MS"},
    {"fontImpact", Kind::Font, "Impact", "Impact"},
    {"clipTxtMenuHaut", Kind::Symbol, "interface_pellaro", "clipTxtMenuHaut"},
    {"clipTxtBtnVert", Kind::Symbol, "interface_pellaro", "clipTxtBtnVert"},
    {"clipTxtBtnGris", Kind::Symbol, "interface_pellaro", "clipTxtBtnGris"},
    {"clipTxtBtnGold", Kind::Symbol, "interface_pellaro", "clipTxtBtnGold"},
    {"clipTxtMenuActive", Kind::Symbol, "interface_pellaro", "clipTxtMenuActive"},
    {"clipTxtMenuDesactive", Kind::Symbol, "interface_pellaro", "clipTxtMenuDesactive"},
    {"clipTxtChiffreActive", Kind::Symbol, "interface_pellaro", "clipTxtChiffreActive"},
    {"clipTxtChiffreDesactive", Kind::Symbol, "interface_pellaro", "clipTxtChiffreDesactive"},
    {"clipTxtMenuActiveCentre", Kind::Symbol, "interface_pellaro", "clipTxtMenuActiveCentre"},
    {"clipTxtScoreVert", Kind::Symbol, "interface_pellaro", "clipTxtScoreVert"},
    {"clipTxtScoreGold", Kind::Symbol, "interface_pellaro", "clipTxtScoreGold"},
    {"clipTxtScoreGris", Kind::Symbol, "interface_pellaro", "clipTxtScoreGris"},
    {"clipTxtInputVert", Kind::Symbol, "interface_pellaro", "clipTxtInputVert"},
    {"clipTxtInputGold", Kind::Symbol, "interface_pellaro", "clipTxtInputGold"},
    {"clipTxtInputGris", Kind::Symbol, "interface_pellaro", "clipTxtInputGris"},
    {"clipTxtInputViolet", Kind::Symbol, "interface_pellaro", "clipTxtInputGris"},
    {"clipTxtCombat", Kind::Symbol, "interface_pellaro", "clipTxtCombat"},
    {"clipTxtWinCombat", Kind::Symbol, "interface_pellaro", "clipTxtWinCombat"},
    {"clipTxtWinCombatGrand", Kind::Symbol, "interface_pellaro", "clipTxtWinCombatGrand"},
    {"clipTxtDegats", Kind::Symbol, "interface_pellaro", "clipTxtDegats"},
    {"clipIconDefis", Kind::Symbol, "interface_pellaro", "clipIconDefis"},
    {"clipAmis", Kind::Symbol, "interface_pellaro", "clipAmis"},
    {"clipCadreAmis", Kind::Symbol, "interface_pellaro", "clipCadreAmis"},
    {"clipStatsAmis", Kind::Symbol, "interface_pellaro", "clipStatsAmis"},
    {"clipTxtAbsorb", Kind::Symbol, "interface_pellaro", "clipTxtAbsorb"},
    {"clipTxtBonus", Kind::Symbol, "interface_pellaro", "clipTxtBonus"},
    {"clipTxtMalus", Kind::Symbol, "interface_pellaro", "clipTxtMalus"},
    {"clipClassement", Kind::Symbol, "interface_pellaro", "clipClassement"},
    {"clipHistorique", Kind::Symbol, "interface_pellaro", "clipHistorique"},
    {"clipLose", Kind::Symbol, "interface_pellaro", "clipLose"},
    {"clipWin", Kind::Symbol, "interface_pellaro", "clipWin"},
    {"clipDraw", Kind::Symbol, "interface_pellaro", "clipDraw"},
    {"clipScoreGauche", Kind::Symbol, "interface_pellaro", "clipScoreGauche"},
    {"clipScoreDroite", Kind::Symbol, "interface_pellaro", "clipScoreDroite"},
    {"clipVS", Kind::Symbol, "interface_pellaro", "clipVS"},
    {"clipCadre", Kind::Symbol, "interface_pellaro", "clipCadre"},
    {"clipTxtWimCombat", Kind::Symbol, "interface_pellaro", "clipTxtWimCombat"},
    {"clipTxtLoseCombat", Kind::Symbol, "interface_pellaro", "clipTxtLoseCombat"},
    {"clipTxtDrawCombat", Kind::Symbol, "interface_pellaro", "clipTxtDrawCombat"},
    {"clipGameResultLeft", Kind::Symbol, "interface_pellaro", "clipGameResultLeft"},
    {"clipGameResultRight", Kind::Symbol, "interface_pellaro", "clipGameResultRight"},
    {"clipGameResultScore", Kind::Symbol, "interface_pellaro", "clipGameResultScore"},
    {"clipTxtPtsLigue", Kind::Symbol, "interface_pellaro", "clipTxtPtsLigue"},
    {"clipBackground", Kind::Symbol, "interface_pellaro", "clipBackground"},
    {"clipAvatar", Kind::Symbol, "interface_pellaro", "clipAvatar"},
    {"clipCadreAvatar", Kind::Symbol, "interface_pellaro", "clipCadreAvatar"},
    {"clipCadreModifAvatar", Kind::Symbol, "interface_pellaro", "clipCadreModifAvatar"},
    {"clipTxtTitre", Kind::Symbol, "interface_pellaro", "clipTxtTitre"},
    {"clipMenuHaut", Kind::Symbol, "interface_pellaro", "clipMenuHaut"},
    {"clipInfosJoueur", Kind::Symbol, "interface_pellaro", "clipInfosJoueur"},
    {"clipBtnFermer", Kind::Symbol, "interface_pellaro", "clipBtnFermer"},
    {"clipFondMenu", Kind::Symbol, "interface_pellaro", "clipFondMenu"},
    {"clipFondCash", Kind::Symbol, "interface_pellaro", "clipFondCash"},
    {"clipSeparationOmbre", Kind::Symbol, "interface_pellaro", "clipSeparationOmbre"},
    {"clipTraitSeparationRose", Kind::Symbol, "interface_pellaro", "clipTraitSeparationRose"},
    {"clipBarreTiming", Kind::Symbol, "interface_pellaro", "clipBarreTiming"},
    {"clipMidScreenActive", Kind::Symbol, "interface_pellaro", "clipMidScreenActive"},
    {"clipMidScreenDesactive", Kind::Symbol, "interface_pellaro", "clipMidScreenDesactive"},
    {"clipIcoCash", Kind::Symbol, "interface_pellaro", "clipIcoCash"},
    {"clipIcoCashBig", Kind::Symbol, "interface_pellaro", "clipIcoCashBig"},
    {"clipIcoPlix", Kind::Symbol, "interface_pellaro", "clipIcoPlix"},
    {"clipIcoEnergy", Kind::Symbol, "interface_pellaro", "clipIcoEnergy"},
    {"clipIcoStarGold", Kind::Symbol, "interface_pellaro", "clipIcoStarGold"},
    {"clipIcoSponsor", Kind::Symbol, "interface_pellaro", "clipIcoSponsor"},
    {"clipIcoAjout", Kind::Symbol, "interface_pellaro", "clipIcoAjout"},
    {"clipIcoSupp", Kind::Symbol, "interface_pellaro", "clipIcoSupp"},
    {"clipBtnBooster", Kind::Symbol, "interface_pellaro", "clipBtnBooster"},
    {"clipLogoVandro", Kind::Symbol, "interface_pellaro", "clipLogoVandro"},
    {"clipCadenas", Kind::Symbol, "interface_pellaro", "clipCadenas"},
    {"clipFleche", Kind::Symbol, "interface_pellaro", "clipFleche"},
    {"clipLoupe", Kind::Symbol, "interface_pellaro", "clipLoupe"},
    {"clipIcoPlus", Kind::Symbol, "interface_pellaro", "clipIcoAjout"},
    {"clipBarreEnergie", Kind::Symbol, "interface_pellaro", "clipBarreEnergie"},
    {"clipCheckBoxCarre", Kind::Symbol, "interface_pellaro", "clipCheckBoxCarre"},
    {"clipCheckBoxCroix", Kind::Symbol, "interface_pellaro", "clipCheckBoxCroix"},
    {"clipAlerteMAJ", Kind::Symbol, "interface_pellaro", "clipAlerteMAJ"},
    {"clipSlotAchat", Kind::Symbol, "interface_pellaro", "clipSlotAchat"},
    {"clipSlotAchatPlix", Kind::Symbol, "interface_pellaro", "clipSlotAchatPlix"},
    {"clipSlotVide", Kind::Symbol, "interface_pellaro", "clipSlotVide"},
    {"clipIcoTexteCash", Kind::Symbol, "interface_pellaro", "clipIcoTexteCash"},
    {"clipIcoTextePlix", Kind::Symbol, "interface_pellaro", "clipIcoTextePlix"},
    {"clipCoffreLumiere", Kind::Symbol, "interface_pellaro", "clipCoffreLumiere"},
    {"clipCoffre", Kind::Symbol, "interface_pellaro", "clipCoffre"},
    {"clipCoffreAnim", Kind::Symbol, "interface_pellaro", "clipCoffreAnim"},
    {"clipTxtCoffrePlix", Kind::Symbol, "interface_pellaro", "clipTxtCoffrePlix"},
    {"clipCoffreGain", Kind::Symbol, "interface_pellaro", "clipCoffreLumiere"},
    {"champInputAccueil", Kind::Symbol, "interface_pellaro", "champInputAccueil"},
    {"textInputAccueil", Kind::Symbol, "interface_pellaro", "textInputAccueil"},
    {"icoFB", Kind::Symbol, "interface_pellaro", "icoFB"},
    {"icoTW", Kind::Symbol, "interface_pellaro", "icoTW"},
    {"gpimg", Kind::Symbol, "interface_pellaro", "gpimg"},
    {"gcimg", Kind::Symbol, "interface_pellaro", "gcimg"},
    {"icoZumrak", Kind::Symbol, "interface_pellaro", "icoZumrak"},
    {"clipBlockCombat", Kind::Symbol, "interface_pellaro", "clipBlockCombat"},
    {"clipScoreJoueur", Kind::Symbol, "interface_pellaro", "clipScoreJoueur"},
    {"barrePromo", Kind::Symbol, "interface_pellaro", "barrePromo"},
    {"promoBooster", Kind::Symbol, "interface_pellaro", "promoBooster"},
    {"btnPromo", Kind::Symbol, "interface_pellaro", "btnPromo"},
    {"clipPointAttente", Kind::Symbol, "interface_pellaro", "clipPointAttente"},
    {"clipBarreVolume", Kind::Symbol, "interface_pellaro", "clipBarreVolume"},
    {"bandeTexte", Kind::Symbol, "interface_pellaro", "bandeTexte"},
    {"clipEx", Kind::Symbol, "interface_pellaro", "clipEx"},
    {"clipExBordure", Kind::Symbol, "interface_pellaro", "clipExBordure"},
    {"clipAcceptDefi", Kind::Symbol, "interface_pellaro", "clipAcceptDefi"},
    {"clipDeclineDefi", Kind::Symbol, "interface_pellaro", "clipDeclineDefi"},
    {"clipTxtBanniere", Kind::Symbol, "interface_pellaro", "clipTxtBanniere"},
    {"clipTxtScoreAnim", Kind::Symbol, "interface_pellaro", "clipTxtScoreAnim"},
    {"clipRelance", Kind::Symbol, "interface_pellaro", "clipRelance"},
    {"clipTxtRelanceAnim", Kind::Symbol, "interface_pellaro", "clipTxtRelanceAnim"},
    {"swfCarte", Kind::Symbol, "carte_qv", "swfCarte"},
    {"swfCartePetite", Kind::Symbol, "carte_qv", "swfCartePetite"},
    {"clipSlotAlteration", Kind::Symbol, "carte_qv", "clipSlotAlteration"},
    {"clipTxtAlteration", Kind::Symbol, "carte_qv", "clipTxtAlteration"},
    {"slotXpPlein", Kind::Symbol, "carte_qv", "slotXpPlein"},
    {"slotXpVide", Kind::Symbol, "carte_qv", "slotXpVide"},
    {"swfCarteLoading", Kind::Symbol, "carte_qv", "swfCarteLoading"},
    {"clipPopupLvlUp", Kind::Symbol, "pop_up_pellaro", "clipPopupLvlUp"},
    {"popupDGR", Kind::Symbol, "pop_up_pellaro", "popupDGR"},
    {"clipPopupPromo", Kind::Symbol, "pop_up_pellaro", "clipPopupPromo"},
    {"animOuvertureBooster", Kind::Symbol, "portail_booster", "animOuvertureBooster"},
    {"swfDice", Kind::Symbol, "assetDice2d", "swfDice"},
    {"fxDesActivation", Kind::Symbol, "fx_des", "fxDesActivation"},
    {"fxDegat", Kind::Symbol, "fx_degat_carte", "fxDegat"},
    {"fxDegatCoup1", Kind::Symbol, "fx_coup1", "fxDegatCoup1"},
    {"fxBonus", Kind::Symbol, "fx_bonus", "fxBonus"},
    {"fxMalus", Kind::Symbol, "fx_malus", "fxMalus"},
    {"fxBonusForce", Kind::Symbol, "fx_bonus_force", "fxBonusForce"},
    {"fxMalusForce", Kind::Symbol, "fx_malus_force", "fxMalusForce"},
    {"fxAbsorb", Kind::Symbol, "fx_absorb", "fxAbsorb"},
    {"fxBouclierMagic", Kind::Symbol, "fx_bouclier_magique", "fxBouclierMagic"},
    {"fxAmelioBleu", Kind::Symbol, "fx_amelioration_bleu", "fxAmelioBleu"},
    {"imgAvatarDefaut", Kind::Image, "avatar_defaut", "images/avatar_defaut.png"},
    {"imgSymbolSp", Kind::Image, "sp_ico", "images/sp_ico.png"},
    {"imgCoffreNew", Kind::Image, "new", "images/new.png"},
    {"imgCoffreExclu", Kind::Image, "exclusive", "images/exclusive.png"},
    {"imgSlotVide3", Kind::Image, "slot_vide_10_SD", "images/slot_vide_10_SD.png"},
    {"imgSlotVide2", Kind::Image, "slot_vide_11_SD", "images/slot_vide_11_SD.png"},
    {"imgSlotVide1", Kind::Image, "slot_vide_12_SD", "images/slot_vide_12_SD.png"},
    {"ptitClip", Kind::Image, "ptit_clip", "images/ptit_clip.png"},
    {"clipAccept", Kind::Image, "accepted_48", "images/accepted_48.png"},
    {"clipCancel", Kind::Image, "cancel_48", "images/cancel_48.png"},
    {"clipWarning", Kind::Image, "warning_48", "images/warning_48.png"},
    {"clipCombat", Kind::Image, "bouton_combat", "images/bouton_combat.png"},
    {"clipGame", Kind::Image, "bouton_tolmire", "images/bouton_tolmire.png"},
    {"clipCadreShibi", Kind::Image, "reflet_avatar_sansbord", "images/reflet_avatar_sansbord.png"},
    {"noir_64x64", Kind::Image, "noir_64x64", "images/noir_64x64.png"},
    {"rouge_64x64", Kind::Image, "rouge_64x64", "images/rouge_64x64.png"},
    {"jaune_64x64", Kind::Image, "jaune_64x64", "images/jaune_64x64.png"},
    {"bleu_64x64", Kind::Image, "bleu_64x64", "images/bleu_64x64.png"},
    {"cadreLancementCombat", Kind::Image, "cadre_lancement_combat", "images/cadre_lancement_combat.png"},
    {"coffrePorteFerme", Kind::Image, "coffre_porte_ferme", "images/coffre_porte_ferme.png"},
    {"headBankCristaux", Kind::Image, "bank_ban_LD", "images/bank_ban_LD.png"},
    {"iconeApp", Kind::Image, "icon128", "images/icon128.png"},
    {"icoMail", Kind::Image, "ico_mail", "images/ico_mail.png"},
    {"icoFacebook", Kind::Image, "ico_fb", "images/ico_fb.png"},
    {"icoTwitter", Kind::Image, "ico_twitter", "images/ico_twitter.png"},
    {"icoGooglePlus", Kind::Image, "ico_gplus", "images/ico_gplus.png"},
    {"headBankSocial", Kind::Image, "ban_team", "images/ban_team.png"},
    {"gamecenterimg", Kind::Image, "gamecenter", "images/gamecenter.png"},
    {"icoLogout", Kind::Image, "ico_deco", "images/ico_deco.png"},
    {"icoClassement", Kind::Image, "ico_classement", "images/ico_classement.png"},
    {"icoCommunaute", Kind::Image, "ico_communaute", "images/ico_communaute.png"},
    {"icoTutoriel", Kind::Image, "ico_tuto2", "images/ico_tuto2.png"},
    {"icoHistorique", Kind::Image, "ico_historique2", "images/ico_historique2.png"},
    {"icoAide", Kind::Image, "ico_aide2", "images/ico_aide2.png"},
    {"icoRecrutement", Kind::Image, "ico_parrainage", "images/ico_parrainage.png"},
    {"icoLiaison", Kind::Image, "ico_liaison", "images/ico_liaison.png"},
    {"icoGooglePlay", Kind::Image, "googleplay", "images/googleplay.png"},
    {"icoAppstore", Kind::Image, "appstore", "images/appstore.png"},
    {"icoNote", Kind::Image, "ico_note", "images/ico_note.png"},
    {"clipNiveau", Kind::Image, "clipNiveau", "images/clipNiveau.png"},
    {"_fbimg", Kind::Image, "facebook", "images/facebook.png"},
    {"_twitimg", Kind::Image, "twitter", "images/twitter.png"},
    {"_mailimg", Kind::Image, "email", "images/email.png"},
    {"uiEmoteClass", Kind::Image, "bubble_48", "images/bubble_48.png"},
    {"img1", Kind::Image, "IMAGE_01", "images/IMAGE_01.png"},
    {"img2", Kind::Image, "IMAGE_02", "images/IMAGE_02.png"},
    {"iconTW", Kind::Image, "icon512", "images/icon512.png"},
    {"icoFR", Kind::Image, "fr", "images/fr.png"},
    {"icoUS", Kind::Image, "us", "images/us.png"},
    {"icoGB", Kind::Image, "gb", "images/gb.png"},
    {"icoES", Kind::Image, "es", "images/es.png"},
    {"icoIT", Kind::Image, "it", "images/it.png"},
    {"icoDE", Kind::Image, "de", "images/de.png"},
    {"icoCN", Kind::Image, "cn", "images/cn.png"},
    {"icoAT", Kind::Image, "at", "images/at.png"},
    {"icoBG", Kind::Image, "bg", "images/bg.png"},
    {"icoBR", Kind::Image, "br", "images/br.png"},
    {"icoCT", Kind::Image, "ct", "images/ct.png"},
    {"icoCZ", Kind::Image, "cz", "images/cz.png"},
    {"icoDK", Kind::Image, "dk", "images/dk.png"},
    {"icoEC", Kind::Image, "ec", "images/ec.png"},
    {"icoEE", Kind::Image, "ee", "images/ee.png"},
    {"icoEG", Kind::Image, "eg", "images/eg.png"},
    {"icoFI", Kind::Image, "fi", "images/fi.png"},
    {"icoGR", Kind::Image, "gr", "images/gr.png"},
    {"icoHK", Kind::Image, "hk", "images/hk.png"},
    {"icoHU", Kind::Image, "hu", "images/hu.png"},
    {"icoID", Kind::Image, "id", "images/id.png"},
    {"icoIN", Kind::Image, "in", "images/in.png"},
    {"icoJO", Kind::Image, "jo", "images/jo.png"},
    {"icoJP", Kind::Image, "jp", "images/jp.png"},
    {"icoKR", Kind::Image, "kr", "images/kr.png"},
    {"icoLT", Kind::Image, "lt", "images/lt.png"},
    {"icoLU", Kind::Image, "lu", "images/lu.png"},
    {"icoLV", Kind::Image, "lv", "images/lv.png"},
    {"icoNL", Kind::Image, "nl", "images/nl.png"},
    {"icoNO", Kind::Image, "no", "images/no.png"},
    {"icoPH", Kind::Image, "ph", "images/ph.png"},
    {"icoPL", Kind::Image, "pl", "images/pl.png"},
    {"icoPT", Kind::Image, "pt", "images/pt.png"},
    {"icoRO", Kind::Image, "ro", "images/ro.png"},
    {"icoRS", Kind::Image, "rs", "images/rs.png"},
    {"icoRU", Kind::Image, "ru", "images/ru.png"},
    {"icoSE", Kind::Image, "se", "images/se.png"},
    {"icoTH", Kind::Image, "th", "images/th.png"},
    {"icoTR", Kind::Image, "tr", "images/tr.png"},
    {"icoUA", Kind::Image, "ua", "images/ua.png"},
    {"icoUSK", Kind::Image, "usk", "images/usk.png"},
    {"icoVN", Kind::Image, "vn", "images/vn.png"},
};

// Walks the whole table at compile time, which works because kEntries is constexpr too. It has to
// stay constexpr itself, since the static_assert that follows can only call a function the
// compiler is able to evaluate.
constexpr bool holdsNoSound() {
    for (const auto& e : kEntries) {
        // One sound row is enough to settle the answer, so the scan stops at the first. Fonts pass
        // this test: they are not drawn either, but they do have a class of their own in this
        // catalogue.
        if (e.kind == Kind::Sound) {
            return false;
        }
    }
    return true;
}
// Turns a misplaced sound row into a build error. Without this check such a row would compile and
// then behave in two ways at run time: entry() would return it, while find() would answer null,
// because the constructor makes no class for that kind.
static_assert(holdsNoSound(), "sounds are entries of EmbedSound");

} // namespace

// Gives a view of the table in its written order, with no copy. The array has static storage, so
// the span and the rows it points at stay valid for the whole run, whatever happens to the
// catalogue objects. Constant initialization also means the rows are ready before any dynamic
// initializer runs.
std::span<const AssetsInterfaceDozuzeZO::Entry> AssetsInterfaceDozuzeZO::entries() {
    return kEntries;
}

// Finds the raw row of a name, for callers that want the kind or the resource texts and not a
// class to instantiate. The result points into the static table, so it never dangles and the
// caller must not delete it. For example, clipCoffreGain gives the row whose symbol is
// clipCoffreLumiere.
const AssetsInterfaceDozuzeZO::Entry* AssetsInterfaceDozuzeZO::entry(std::string_view name) {
    // A linear scan, so the cost grows with the row's position and a miss reads the whole table.
    // find() goes through the map instead and is the better choice for repeated lookups.
    for (const auto& e : kEntries) {
        // The string_view on the left makes this a comparison of the characters, not of addresses.
        // It is exact and case-sensitive: icoTW and iconTW are different rows, and icotw matches
        // neither. If a name were listed twice, the earlier row would win.
        if (name == e.name) {
            return &e;
        }
    }
    // An unknown name is an ordinary outcome, not an error, so callers have to test the pointer
    // before using it. An empty name ends here as well, since no row has one.
    return nullptr;
}

// Makes a fresh ArtLibrary for this catalogue alone and lets the other constructor do the rest.
// Two catalogues built this way do not share a library; to share one, pass the same pointer to the
// constructor below.
AssetsInterfaceDozuzeZO::AssetsInterfaceDozuzeZO() : AssetsInterfaceDozuzeZO(std::make_shared<ArtLibrary>()) {}

// Builds the class of each row up front, so later lookups only read the map. No display object is
// made here; that happens when Assets::get calls newInstance on a class it found. The parameter is
// moved from in the initializer list, so the body has to use library_: library itself is null by
// then, and passing it on would hand the art classes a null library.
AssetsInterfaceDozuzeZO::AssetsInterfaceDozuzeZO(std::shared_ptr<ArtLibrary> library) : library_(std::move(library)) {
    for (const auto& e : kEntries) {
        // Declared inside the loop so that it starts out null for every row. Declared outside, a
        // kind that makes no class could carry over a pointer from an earlier row.
        std::shared_ptr<const AssetClass> cls;
        // There is no default branch, so a compiler that warns about unhandled enumerators can
        // point here when a kind is added. Until it gets a case, a row of a new kind would leave
        // cls null and be skipped.
        switch (e.kind) {
        case Kind::Symbol:
            // A symbol needs both texts, because one art file holds many symbols: swfCarte and
            // slotXpVide both come from carte_qv and differ only in the symbol name. The public
            // name goes along separately, as it may differ from the symbol's.
            cls = std::make_shared<SymbolAssetClass>(e.name, library_, e.file, e.resource);
            break;
        case Kind::Image:
            // An image is located by its path alone, so the row's file text is not passed on:
            // imgCoffreNew is built from images/new.png, and the text new plays no part. Changing
            // only that text would have no effect on the class.
            cls = std::make_shared<ImageAssetClass>(e.name, library_, e.resource);
            break;
        case Kind::Font:
            // A font takes no library, only the font name from the row's last text:
            // fontMorrisRoman passes Morris Roman, not MorrisRomanBlack. Assets::getAsClass can
            // find such an entry, but Assets::get gives null for it, as a typeface is not drawn.
            cls = std::make_shared<FontAssetClass>(e.name, e.resource);
            break;
        case Kind::Sound:
            // Sounds belong to EmbedSound; the art catalogue holds none (checked below).
            break;
        }
        // Keeps null classes out of the map, so that a name present there has a class behind it.
        // With the compile-time check in force, the rows of today's table all pass this test.
        if (cls) {
            // Moving hands over the reference without touching the count, and cls is not read
            // again. In a map with unique keys emplace leaves an existing key alone, so a repeated
            // name would keep its first row, in line with entry().
            classes_.emplace(e.name, std::move(cls));
        }
    }
}

// Releases the catalogue's own references to the library and the classes. A class that a caller
// obtained from find() lives on while the caller holds it. While the catalogue is registered, the
// list in Assets keeps it alive too.
AssetsInterfaceDozuzeZO::~AssetsInterfaceDozuzeZO() = default;

// Answers from the map filled by the constructor and changes nothing. Repeated calls for a name
// return the same shared class, and separate display instances come from calling newInstance on
// it.
std::shared_ptr<const AssetClass> AssetsInterfaceDozuzeZO::find(std::string_view name) const {
    auto it = classes_.find(name);
    // Null tells Assets::getAsClass to go on to the next registered table. A hit ends that search,
    // so a name held here hides the same name in tables registered later.
    return it != classes_.end() ? it->second : nullptr;
}

} // namespace app
