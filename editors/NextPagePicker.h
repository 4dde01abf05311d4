// The link field: a read-only field showing a link's target with a "..." button; a click
// on either (any mouse button on the field) opens the link picker, and the right button
// on "..." offers the link menu (edit or follow the link).
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

class NextPagePicker : public QWidget {
    Q_OBJECT

public:
    explicit NextPagePicker(QWidget* parent = nullptr);

    // The address shown, without its link kind.
    QString URL() const;
    // Keeps the address's link kind and shows the rest.
    void SetURL(const QString& address);
    // The whole address: the address last assigned, as it was written, while the field
    // still shows it; else the kept kind, "://" and the address shown.
    QString URLFull() const;
    void SetBackColor(const QColor& color);

    // Which targets the picker offers: 1 pages only, 2 pages and pop-up pages, 3 any link.
    int URLFilter = 1;

    // Opens the link picker on the address shown; a different link chosen is shown and
    // PageChanged raised.
    void PickLink();
    // The link menu's "Follow link": follows the address shown, with its kind.
    void FollowLink();

    QLineEdit* txtURL = nullptr;
    QToolButton* cmdPick = nullptr;

signals:
    // The author picked a different link.
    void PageChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showLinkMenu(const QPoint& globalPosition);

    QString m_kind;     // the link kind of the address last assigned
    QString m_assigned; // that address as it was given
    QColor m_back;
};
