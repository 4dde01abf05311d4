// The table of the program's own URL schemes and their registration.
#include "shell/WebSchemes.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace WebSchemes {
namespace {

// Keeps one table of URL schemes and walks it at start-up, giving the web engine the syntax and
// flags of each. Later, when a profile exists, a scheme can get a handler there that denies the
// requests made to it. Both steps may be repeated: a scheme already registered or already handled
// is left as it is.
struct SchemeRow {
    const char* name;
    QWebEngineUrlScheme::Syntax syntax;
    QWebEngineUrlScheme::Flags flags;
};

// Each page is served whole by the program, and none may reach further than its own scheme.
const SchemeRow kSchemes[] = {
    {SearchResults, QWebEngineUrlScheme::Syntax::Host, QWebEngineUrlScheme::LocalScheme},
    {SearchResultLink, QWebEngineUrlScheme::Syntax::Host, QWebEngineUrlScheme::LocalScheme},
    {MovieCommand, QWebEngineUrlScheme::Syntax::Path, QWebEngineUrlScheme::LocalScheme},
    {PageLink, QWebEngineUrlScheme::Syntax::Path, QWebEngineUrlScheme::LocalScheme},
    {PopupLink, QWebEngineUrlScheme::Syntax::Path, QWebEngineUrlScheme::LocalScheme},
};

class RefuseEveryRequest : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }
};

} // namespace

void RefuseLoadsOf(QWebEngineProfile* profile, const char* scheme) {
    const QByteArray name(scheme);
    // A handler already on the profile stays, whatever it does. The new one has the profile as its
    // parent and is deleted with it.
    if (!profile->urlSchemeHandler(name))
        profile->installUrlSchemeHandler(name, new RefuseEveryRequest(profile));
}

void RegisterWebSchemes() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    for (const SchemeRow& row : kSchemes) {
        // An unknown name gives back a scheme with an empty name, so the comparison fails and the
        // row is registered.
        if (QWebEngineUrlScheme::schemeByName(row.name).name() == row.name) continue;
        QWebEngineUrlScheme scheme(row.name);
        scheme.setSyntax(row.syntax);
        scheme.setFlags(row.flags);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

} // namespace WebSchemes
