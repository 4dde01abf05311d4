// The help window: shows the help pages of the data folder and follows their links.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QWidget>

class QPushButton;
class QTextBrowser;
class QUrl;

class HelpBrowserForm : public QWidget, public ITranslatable {
    Q_OBJECT

public:
    // The one help window, created on first use; closing it releases it.
    static HelpBrowserForm* Instance();
    static HelpBrowserForm* Loaded();
    // Shows the page at that full path (an "#anchor" may follow) and brings the window to
    // the front. A missing page is reported in the window itself.
    static void ShowPage(const QString& path);

    void TranslateSelf() override;
    // The page shown, without its anchor; "" when a missing page is reported.
    QString CurrentPage() const;

    QTextBrowser* browser = nullptr;
    QPushButton* cmdBack = nullptr;
    QPushButton* cmdContents = nullptr;
    QPushButton* cmdClose = nullptr;

private slots:
    void browser_AnchorClicked(const QUrl& url);
    void browser_SourceChanged(const QUrl& url);
    void cmdBack_Click();
    void cmdContents_Click();
    void cmdClose_Click();

private:
    explicit HelpBrowserForm(QWidget* parent = nullptr);
    void buildUi();
    void open(const QString& path);
    void updateCaption();
};
