// The Question tab of book pages.
#include "editors/w_QuestionTabBookPage.h"

#include "richtext/UC_Animation.h"
#include "richtext/UC_Picture.h"
#include "richtext/UC_Sound.h"
#include "richtext/UC_Text.h"
#include "richtext/UC_Video.h"
#include "uitext/LanguageModule.h"

// Builds five media tabs in the order of the MediaTab enum, and opens one of them when a property
// is to be focused. Hot spots are switched on for the picture here. Translation comes last, once
// the tabs exist.
w_QuestionTabBookPage::w_QuestionTabBookPage(QWidget* parent)
    : MediaTabsForm(QStringLiteral("w_QuestionTabBookPage"), parent) {
    fText = addMedia(new UC_Text(this), TextKey::TabText);
    fText->setObjectName(QStringLiteral("fText"));
    fPicture = addMedia(new UC_Picture(this), TextKey::TabPicture);
    fPicture->setObjectName(QStringLiteral("fPicture"));
    fPicture->AllowHotSpots(true);
    fSound = addMedia(new UC_Sound(this), TextKey::TabSound);
    fSound->setObjectName(QStringLiteral("fSound"));
    fVideo = addMedia(new UC_Video(this), TextKey::TabVideo);
    fVideo->setObjectName(QStringLiteral("fVideo"));
    fAnimation = addMedia(new UC_Animation(this), TextKey::TabAnimation);
    fAnimation->setObjectName(QStringLiteral("fAnimation"));
    LanguageModule::TranslateForm(this);
}

void w_QuestionTabBookPage::PropertyFocus(const QString& id) {
    bool ok = false;
    // Spaces around the number are allowed: " 3 " opens the sound tab. An empty or non-numeric id
    // leaves ok false and the current tab in place.
    const int number = id.trimmed().toInt(&ok);
    if (ok) ShowMediaTab(number);
}
