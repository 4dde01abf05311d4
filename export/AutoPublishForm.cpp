// The auto-publish window and its hand-over.
#include "export/AutoPublishForm.h"

#include "export/FlashMX_Export.h"
#include "export/MovieHost.h"
#include "shell/A_UtilsBook.h"
#include "shell/A_UtilsMain.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Shows a publishing movie in the main window's editing area and carries out the two commands it
// sends. The private constructor builds the widgets and then calls Load, which names the movie
// file and has the form translated. A "publish" command saves the book and puts its XML into a
// movie variable; an "exit" command starts Timer1, and the window closes from the timer's call
// rather than inside the movie's own signal. Closing deletes the window, so code that runs on
// after a save checks that it still exists.
constexpr int kExitDelayMs = 100;

// The pointer clears itself when WA_DeleteOnClose deletes the window, so the next ShowWindow makes
// a new one.
QPointer<AutoPublishForm>& instance() {
    static QPointer<AutoPublishForm> window;
    return window;
}

} // namespace

// Leaves Load to the constructor of the class being made: virtual calls from here would not reach
// a subclass's MovieFile or LoginNameLabel.
AutoPublishForm::AutoPublishForm(QWidget* parent, const QString& name) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    ShockwaveFlash1 = new MovieHost(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ShockwaveFlash1);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kExitDelayMs);
    connect(Timer1, &QTimer::timeout, this, &AutoPublishForm::Timer1_Timer);
    connect(ShockwaveFlash1, &MovieHost::FSCommand, this,
            &AutoPublishForm::ShockwaveFlash1_FSCommand);
}

AutoPublishForm::AutoPublishForm(QWidget* parent)
    : AutoPublishForm(parent, QStringLiteral("AutoPublishForm")) {
    Load();
}

AutoPublishForm* AutoPublishForm::Loaded() {
    return instance().data();
}

void AutoPublishForm::ShowWindow() {
    showOne(instance());
}

// Null while the main window is not loaded; a window made then has no parent and stands on its
// own.
QWidget* AutoPublishForm::editArea() {
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    return main ? main->EditArea() : nullptr;
}

void AutoPublishForm::place(AutoPublishForm* window) {
    A_Utils::LayoutChildForm(window);
    window->show();
    window->raise();
}

void AutoPublishForm::Load() {
    LanguageModule::TranslateForm(this);
    // MovieFile is virtual: called from the AutoPublish1Form constructor it gives
    // "autopublish1.html", from this class's own "autopublish.html".
    ShockwaveFlash1->SetMovie(FlashMX_Export::FlashFolder() + MovieFile());
}

QString AutoPublishForm::MovieFile() const {
    return QStringLiteral("autopublish.html");
}

QString AutoPublishForm::LoginNameLabel() const {
    return LanguageOA::Text(TextKey::UserName);
}

void AutoPublishForm::TranslateSelf() {
    using LanguageOA::Text;
    setWindowTitle(QStringLiteral("AutoPublish"));
    MovieHost* movie = ShockwaveFlash1;
    movie->SetVariable(QStringLiteral("txtDescription"), Text(TextKey::AutoPublishDescription));
    movie->SetVariable(QStringLiteral("txtLogin"), Text(TextKey::MyORVALogin) + QLatin1Char(':'));
    movie->SetVariable(QStringLiteral("txtEmail"), LoginNameLabel() + QLatin1Char(':'));
    movie->SetVariable(QStringLiteral("txtPassword"), Text(TextKey::Password) + QLatin1Char(':'));
    movie->SetVariable(QStringLiteral("txtPublish"), Text(TextKey::ButtonPublish));
    movie->SetVariable(QStringLiteral("txtCancel"), Text(TextKey::ButtonCancel));
}

void AutoPublishForm::AutoPublishData(const QString& xml) {
    ShockwaveFlash1->SetVariable(QStringLiteral("AutoPublishData_XML"), xml);
}

void AutoPublishForm::ShockwaveFlash1_FSCommand(const QString& command, const QString& args) {
    Q_UNUSED(args)
    if (command.compare(QLatin1String("publish"), Qt::CaseInsensitive) == 0)
        publish();
    else if (command.compare(QLatin1String("exit"), Qt::CaseInsensitive) == 0)
        Timer1->start();
}

// A QTimer repeats until stopped, so it is stopped before the window closes.
void AutoPublishForm::Timer1_Timer() {
    Timer1->stop();
    close();
}

void AutoPublishForm::publish() {
    // Saving can ask for a name, and the movie may send "publish" again meanwhile; the second
    // command is dropped.
    if (m_publishing) return;
    m_publishing = true;
    QPointer<AutoPublishForm> self(this);
    // Pending edits go into the file first; a book without one asks for a name.
    if (A_Utils::SaveBook() && self) {
        QString xml = PublishXML();
        // Checked again because PublishXML is a virtual call made after the save, and the movie
        // belongs to this window.
        if (self) AutoPublishData(xml);
        xml.fill(QLatin1Char(' '));
    }
    if (self) m_publishing = false;
}

QString AutoPublishForm::PublishXML() {
    return FlashMX_Export::AutoPublishXML(QString(), QString(), QString());
}
