// The small "?" button that opens the help page of its own context number, or that of the
// window holding it.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QToolButton>

class UC_HelpContextButton : public QToolButton, public ITranslatable {
    Q_OBJECT

public:
    explicit UC_HelpContextButton(QWidget* parent = nullptr, int helpId = 0,
                                  const QString& helpTip = QString());

    // Setting a numeric text stores that number, anything else 0. Reading gives the number,
    // or, when it is 0, "Use Parent: " and the holding window's context number, or
    // "Unavailable" when the button stands in no window.
    QString HelpID() const;
    void SetHelpID(const QString& id);
    int HelpNumber() const { return m_helpId; }

    QString HelpTip() const { return m_helpTip; }
    void SetHelpTip(const QString& tip) { m_helpTip = tip; }

    // The context number a click opens: its own, else the window's, else 0 (the contents).
    int ContextToOpen() const;

    // Its only text is the tool tip, which is read when it is shown.
    void TranslateSelf() override {}

protected:
    bool event(QEvent* event) override;

private slots:
    void button_Click();

private:
    int m_helpId = 0;
    QString m_helpTip;
};
