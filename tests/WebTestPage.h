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
    void javaScriptAlert(const QUrl&, const QString& message) override {
        dialogs << QStringLiteral("alert: ") + message;
    }
    bool javaScriptConfirm(const QUrl&, const QString& message) override {
        dialogs << QStringLiteral("confirm: ") + message;
        return false;
    }
    bool javaScriptPrompt(const QUrl&, const QString& message, const QString&, QString*) override {
        dialogs << QStringLiteral("prompt: ") + message;
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString& source) override {
        if (level == ErrorMessageLevel)
            errors << QStringLiteral("%1 (%2:%3)").arg(message, source).arg(line);
    }
};

// The value of a script run in the page's main frame.
inline QVariant run(QWebEnginePage& page, const QString& script) {
    QVariant result;
    QEventLoop loop;
    page.runJavaScript(script, [&](const QVariant& value) {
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
