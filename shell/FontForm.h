// The reading font of the student views: a font name and a size with a sample.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>

class PrettyText;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class FontForm : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Shows the fonts of the screen with the name given selected and the size shown. OK
    // stores the chosen name and size into PrefsRecord.UserFontName and UserFontSize (the
    // file gets them with the next save of the preferences) and answers true; Cancel
    // changes nothing and answers false.
    static bool ChooseFont(const QString& fontName, int fontSize, QWidget* owner = nullptr);

    void TranslateSelf() override;

    // The sizes the size list offers.
    static constexpr int kSmallestSize = 8;
    static constexpr int kLargestSize = 24;

    QLabel* lblFontName = nullptr;
    QListWidget* lstFontName = nullptr;
    QLabel* lblFontSize = nullptr;
    QComboBox* cboFontSize = nullptr;
    QLabel* lblSample = nullptr;
    PrettyText* PrettyText1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    QString SelectedFontName() const;
    int SelectedFontSize() const;

private slots:
    void showSample();

private:
    FontForm(const QString& fontName, int fontSize, QWidget* owner);
    void buildUi();

    QString m_fontName;
    int m_fontSize = 0;
};
