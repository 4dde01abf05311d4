// The auto-publish window that hands the author's login over with the book.
#include "export/AutoPublish1Form.h"

#include "export/FlashMX_Export.h"
#include "export/MovieHost.h"
#include "uitext/LanguageOA.h"

#include <QPointer>

namespace {

QPointer<AutoPublish1Form>& instance() {
    static QPointer<AutoPublish1Form> window;
    return window;
}

} // namespace

AutoPublish1Form::AutoPublish1Form(QWidget* parent)
    : AutoPublishForm(parent, QStringLiteral("AutoPublish1Form")) {
    Load();
}

AutoPublish1Form* AutoPublish1Form::Loaded() {
    return instance().data();
}

void AutoPublish1Form::ShowWindow() {
    showOne(instance());
}

QString AutoPublish1Form::MovieFile() const {
    return QStringLiteral("autopublish1.html");
}

QString AutoPublish1Form::LoginNameLabel() const {
    return LanguageOA::Text(TextKey::Email);
}

QString AutoPublish1Form::PublishXML() {
    // The password goes from the movie into the XML for the movie, and is not kept.
    const QString email = ShockwaveFlash1->GetVariable(QStringLiteral("userEmail"));
    QString password = ShockwaveFlash1->GetVariable(QStringLiteral("userPassword"));
    const QString xml = FlashMX_Export::AutoPublishXML(email, password, QString());
    password.fill(QLatin1Char(' '));
    return xml;
}
