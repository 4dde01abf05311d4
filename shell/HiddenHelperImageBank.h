// The never-shown window that holds the program's shared pictures: the page icons of the
// navigator and its neighbours, the grade pictures and the check-box and radio states.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QVector>
#include <QWidget>

class HiddenHelperImageBank : public QWidget {
    Q_OBJECT

public:
    static constexpr int PageIconCount = 34;

    // Makes the program's pictures available (once); the bank and the windows call it.
    static void LoadResources();

    // Loads the bank (once) and installs the page icons as the navigator's icon list.
    static HiddenHelperImageBank* Load();
    // The bank while it is loaded, else null.
    static HiddenHelperImageBank* Loaded();
    static void Unload();

    // The page icon of a picture number from 1 to 34; an empty icon for any other number.
    QIcon PageIcon(int picture) const;

    // Elements 1 to 34; element 0 is unused.
    QVector<QIcon> PageIconList;
    QPixmap RIGHT;
    QPixmap WRONG;
    QPixmap MAYBE;
    QPixmap INFO;
    // Unchecked, checked, checked and correct, checked and wrong; then the same for the
    // radio button.
    QVector<QPixmap> CheckBoxAndRadioButtonImages;
    QPixmap ScratchPicture;

private:
    HiddenHelperImageBank();
};
