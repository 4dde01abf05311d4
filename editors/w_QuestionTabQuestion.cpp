// The Question tab of question pages.
#include "editors/w_QuestionTabQuestion.h"

#include "richtext/UC_Picture.h"
#include "richtext/UC_Text.h"
#include "uitext/LanguageModule.h"

#include <QTabWidget>

// Builds the text and picture tabs in a protected constructor that takes the form's name and
// leaves translation to its caller. A derived form can thus add its own controls before it
// translates.
w_QuestionTabQuestion::w_QuestionTabQuestion(QWidget* parent)
    : w_QuestionTabQuestion(QStringLiteral("w_QuestionTabQuestion"), parent) {
    LanguageModule::TranslateForm(this);
}

w_QuestionTabQuestion::w_QuestionTabQuestion(const QString& name, QWidget* parent)
    : MediaTabsForm(name, parent) {
    fText = addMedia(new UC_Text(this), TextKey::TabText);
    fText->setObjectName(QStringLiteral("fText"));
    fPicture = addMedia(new UC_Picture(this), TextKey::TabPicture);
    fPicture->setObjectName(QStringLiteral("fPicture"));
    fPicture->AllowHotSpots(false);
}

void w_QuestionTabQuestion::Handle(bool load) {
    // A newly loaded page starts on its text, whichever tab was open before.
    if (load) fMediaTabs->setCurrentWidget(fText);
    MediaTabsForm::Handle(load);
}
