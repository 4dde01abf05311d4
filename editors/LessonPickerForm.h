// The lesson picker: the installed lessons by category, with what each one is, so that the
// author can open one from the File menu.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class LessonPickerForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // The File menu's command: shows the picker modally and starts the lesson chosen.
    static void StartLesson();

    void TranslateSelf() override;

    // The lesson row (from 1) of the node chosen; 0 for a category or none.
    int ChosenLesson() const;

    QTreeWidget* tvLessons = nullptr;
    QPlainTextEdit* txtInfo = nullptr;
    QLabel* LabelNote = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private slots:
    void tvLessons_NodeClick(QTreeWidgetItem* node);

private:
    explicit LessonPickerForm(QWidget* owner);
    void buildUi();
    void fillLessons();
    void showInfo(const QString& code, const QString& folder, const QString& tool);
};
