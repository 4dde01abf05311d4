// The auto-publish window: the publishing movie in the editing area of the main window.
// When the movie says "publish" the book is saved and handed to the movie as XML; when it
// says "exit" the window closes 100 ms later.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QPointer>
#include <QWidget>

class MovieHost;
class QTimer;

class AutoPublishForm : public QWidget, public ITranslatable {
    Q_OBJECT

public:
    // The one window of this kind, made and loaded with its movie on first use, placed
    // below the property panel and shown.
    static void ShowWindow();
    static AutoPublishForm* Loaded();

    // Sets the movie's variable "AutoPublishData_XML" to the text.
    void AutoPublishData(const QString& xml);

    void TranslateSelf() override;

    MovieHost* ShockwaveFlash1 = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    AutoPublishForm(QWidget* parent, const QString& name);
    // Sets the movie file and hands it its texts; the subclass calls it when made.
    void Load();
    // Places the window below the property panel and shows it; made first when there is
    // none.
    template <class Window> static void showOne(QPointer<Window>& window) {
        if (!window) window = new Window(editArea());
        place(window);
    }
    static QWidget* editArea();
    static void place(AutoPublishForm* window);
    // The movie's file name in the player folder, and the label of its login name.
    virtual QString MovieFile() const;
    virtual QString LoginNameLabel() const;
    // The XML for the saved book: this window's movie logs in by itself, so the XML
    // carries no login.
    virtual QString PublishXML();

private slots:
    void ShockwaveFlash1_FSCommand(const QString& command, const QString& args);
    void Timer1_Timer();

private:
    explicit AutoPublishForm(QWidget* parent);
    void publish();

    bool m_publishing = false;
};
