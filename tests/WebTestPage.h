// A browser page for the tests that load exported lessons: it keeps the error messages of
// its console and every box a script asks for, and runs a script or loads an address,
// waiting for the answer.
#pragma once

#include "foundation/Strings.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>

class WebTestPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    QStringList errors;
    QStringList dialogs; // what a script of the page asked to show in a box

protected:
    // Every box any frame of the page asks for is kept, and answered as a student who
    // dismisses it.
    void javaScriptAlert(const QUrl& origin, const QString& message) override {
        dialogs << QStringLiteral("alert: %1 (%2)").arg(message, origin.toString());
    }
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override {
        dialogs << QStringLiteral("confirm: %1 (%2)").arg(message, origin.toString());
        return false;
    }
    bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString&,
                          QString*) override {
        dialogs << QStringLiteral("prompt: %1 (%2)").arg(message, origin.toString());
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override {
        // One arg() for all three: a "%3C" in the message is text, not a place to fill.
        if (level == ErrorMessageLevel)
            errors << QStringLiteral("%1 (%2:%3)").arg(message, source, QString::number(line));
    }
};

// The value of a script run in the page's main frame. A test's own script that fails (a page
// between two documents has no root element yet) answers nothing rather than counting as an
// error of the page.
inline QVariant run(QWebEnginePage& page, const QString& script) {
    QVariant result;
    QEventLoop loop;
    page.runJavaScript(QStringLiteral("try {\n%1\n} catch (e) { undefined; }").arg(script),
                       [&](const QVariant& value) {
                           result = value;
                           loop.quit();
                       });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

inline bool load(QWebEnginePage& page, const QUrl& url) {
    QSignalSpy finished(&page, &QWebEnginePage::loadFinished);
    page.load(url);
    return finished.wait(10000) && finished.first().first().toBool();
}

// The lesson player's page: the name of the page it shows, and a click on the link whose text
// is caption among the links below the elements that scope selects.
inline QString shownPage(QWebEnginePage& page) {
    return run(page, QStringLiteral("document.documentElement.getAttribute('data-page-id') || ''"))
        .toString();
}

inline void clickLink(QWebEnginePage& page, const QString& scope, const QString& caption) {
    run(page, QStringLiteral("Array.from(document.querySelectorAll('%1 a'))"
                             ".find(a => a.textContent === %2).click()")
                  .arg(scope, Strings::JSStringLiteral(caption)));
}
