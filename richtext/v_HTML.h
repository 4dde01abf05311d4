// The HTML viewer: shows an HTML file or fragment in the editing area in place of the page,
// between two gradient margins, with relative pictures and links taken from the file's
// folder.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QWidget>

class FXLabel;
class PrettyText;

class v_HTML : public QWidget, public ITranslatable {
    Q_OBJECT

public:
    // The one viewer, made on first use in the editing area of the main window.
    static v_HTML* Instance();
    static v_HTML* Loaded();

    // A file (by its extension ".htm" or ".html", any case) or else the HTML itself. A file
    // that cannot be read shows a message naming it.
    void Stuff(const QString& fileOrHtml);
    void TranslateSelf() override {}

    PrettyText* fText = nullptr;
    FXLabel* fxBorder0 = nullptr;
    FXLabel* fxBorder1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit v_HTML(QWidget* parent);
};
