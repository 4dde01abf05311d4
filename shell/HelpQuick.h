// The directions window: a short explanation of how to work the kind of page the student
// is looking at, with the choice to show directions automatically.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QWidget>

class QCheckBox;
class QPushButton;
class QTextEdit;

class HelpQuick : public QWidget, public ITranslatable {
    Q_OBJECT

public:
    // The one directions window, created on first use; OK releases it.
    static HelpQuick* Instance();
    static HelpQuick* Loaded();

    // Caption "Help :" and the heading, the body in the text field, the check box from the
    // preference; shown without blocking.
    void ShowDirections(const QString& heading, const QString& body);

    void TranslateSelf() override;

    // The rich text field of the directions (read-only).
    QTextEdit* htmlhelp = nullptr;
    QCheckBox* chkShowDirections = nullptr;
    QPushButton* cmdOK = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void cmdOK_Click();

private:
    explicit HelpQuick(QWidget* parent = nullptr);
    void buildUi();
    void placeAtMainWindowCorner();
    void layoutControls();

    QString m_heading;
    bool m_captionSet = false;
};
