// The host of a publishing movie: a page of the data folder shown in a browser, which the
// program talks to as it would to a movie player. It sets the movie, sets and reads the
// movie's variables by name, and hears the commands the movie sends ("publish", "exit").
#pragma once

#include <QHash>
#include <QString>
#include <QWebEnginePage>
#include <QWidget>

class QWebEngineProfile;
class QWebEngineView;

// The movie's page: it stays on the movie and turns each "fscommand:" address the movie
// asks for into a command.
class MovieWebPage : public QWebEnginePage {
    Q_OBJECT

public:
    MovieWebPage(QWebEngineProfile* profile, QObject* parent);

signals:
    void FSCommand(const QString& command, const QString& args);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int lineNumber, const QString& sourceID) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};

class MovieHost : public QWidget {
    Q_OBJECT

public:
    explicit MovieHost(QWidget* parent = nullptr);
    ~MovieHost() override;

    // The movie file; "" until one is set. Setting it loads the movie.
    void SetMovie(const QString& file);
    QString Movie() const { return m_movie; }
    // Whether the movie has finished loading.
    bool IsLoaded() const { return m_loaded; }

    // Sets the movie's variable. Variables set before the movie has loaded are handed to it
    // once it has.
    void SetVariable(const QString& name, const QString& value);
    // The movie's variable, "" when it has none or does not answer within two seconds.
    QString GetVariable(const QString& name);

    QWebEngineView* View() const { return m_view; }

signals:
    void FSCommand(const QString& command, const QString& args);
    void MovieLoaded(bool ok);

private:
    void handOver(const QString& name, const QString& value);
    void loadFinished(bool ok);

    QWebEngineProfile* m_profile = nullptr;
    QWebEngineView* m_view = nullptr;
    MovieWebPage* m_page = nullptr;
    QString m_movie;
    bool m_loaded = false;
    QList<QPair<QString, QString>> m_pending;
};
