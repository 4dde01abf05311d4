// The tip of the day: one tip at a time from the tips file, the next on request, and the
// choice to show tips at start-up.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

class TipForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Loads the tips file of the interface language and shows a tip picked at random.
    explicit TipForm(QWidget* parent = nullptr);

    // Shows a new tips window modally.
    static void ShowModal(QWidget* owner = nullptr);

    // The tips of a tips file's text: every tip begins after "<!--TIP-->" (the text before
    // the first marker counts too) and runs to the next "<"; white space is collapsed to
    // single blanks and empty tips are dropped.
    static QStringList ParseTips(const QString& text);

    // Reads the tips file and shows a tip; a missing file is reported in the tip label.
    void LoadTips(const QString& path);
    // The first time a tip picked at random, then the next in order, wrapping round.
    void DoNextTip();

    void TranslateSelf() override;

    const QStringList& Tips() const { return m_tips; }
    int CurrentTip() const { return m_current; } // 1-based; 0 before the first tip

    QLabel* lblDidYouKnow = nullptr;
    QLabel* lblTipText = nullptr;
    QCheckBox* chkLoadTipsAtStartup = nullptr;
    QPushButton* cmdNextTip = nullptr;
    QPushButton* cmdViewAllTips = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void done(int result) override;

private slots:
    void chkLoadTipsAtStartup_Click();
    void cmdNextTip_Click();
    void cmdViewAllTips_Click();
    void cmdOK_Click();

private:
    void buildUi();

    QStringList m_tips;
    int m_current = 0;
};
