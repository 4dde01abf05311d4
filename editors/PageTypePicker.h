// The page type dialog: the author chooses a page's type from nine families and, where a
// family has them, its style, seeing a picture and a description of each. The choice that
// opens the dialog and the type and style that OK gives are tables (PageTypeChoice), so
// that they are tested without a window.
#pragma once

#include "uitext/TranslateSelf.h"

#include <QDialog>
#include <QString>
#include <QVector>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace PageTypeChoice {

// The families, numbered as PageTypeNames numbers the types.
enum Family {
    Topics,
    BookPage,
    MultipleChoice,
    Categories,
    Sliders,
    Text,
    Popup,
    Miscellaneous,
    RealPlayer,
    FamilyCount
};

// What the dialog opens on: the family and the entry of its style list (0 for a family
// without styles, and for a style the family does not list).
struct Selection {
    int family = BookPage;
    int entry = 0;
};
Selection Preselect(const QString& type, const QString& style);

// The type and style of a family's entry, given the page's type and style before.
struct Choice {
    QString type;
    QString style;
};
Choice Result(const Selection& chosen, const QString& oldType, const QString& oldStyle);

// The number of entries of the family's style list (0 for a family without one).
int StyleCount(int family);

} // namespace PageTypeChoice

class PageTypePicker : public QDialog, public ITranslatable {
    Q_OBJECT

public:
    // Shows the dialog on the type and style. OK replaces them and sets changed when
    // either differs (compared with case); Cancel sets cancel and leaves them.
    static void GetPageType(QString& type, QString& style, bool& cancel, bool& changed);

    void TranslateSelf() override;

    // The family selected and its style entry.
    PageTypeChoice::Selection Chosen() const;
    // Selects a family (and its style entry, the first when none was chosen).
    void SelectFamily(int family);
    void SelectStyle(int entry);

    QListWidget* fType = nullptr;
    // One frame per family; the style lists of the families that have one (else null).
    QVector<QGroupBox*> fFrame;
    QVector<QLabel*> LabelFamily;
    QVector<QListWidget*> fStyles;
    QLabel* fPicture = nullptr;
    QLabel* LabelStyle = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    explicit PageTypePicker(QWidget* owner);
    void buildUi();
    void showStyle();

    QString m_oldType;
    QString m_oldStyle;
    QVector<int> m_entries; // the style entry chosen per family
    bool m_filling = false;
};
