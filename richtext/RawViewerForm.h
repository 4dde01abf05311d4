// The XML source view: the current page's stored element with its tags shown, one line for
// each question, detail and feedback element.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class PrettyText;
class QPushButton;
class QStatusBar;

class RawViewerForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    explicit RawViewerForm(QWidget* parent = nullptr);

    // Shows the current page's source modally; nothing without a current page.
    static void ShowCurrentPage(QWidget* owner);
    // The page element as the view shows it: a break before every QUESTION, DETAIL and
    // FEEDBACK element and every tag made visible.
    static QString SourceHTML(const QString& pageText);

    void TranslateSelf() override;

    PrettyText* fHTML = nullptr;
    QPushButton* cmdClose = nullptr;
    QStatusBar* sbStatusBar = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_pageName;
};
