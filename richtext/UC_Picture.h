// The picture field of the Question tabs: a page's picture with up to 25 hot spots drawn
// over it (moved and resized with the mouse, edited from a right-click menu), and the
// picture's accessibility description.
#pragma once

#include "book/TypeDefsModule.h"
#include "editors/PropertyTabForm.h"
#include "uitext/TranslateSelf.h"

#include <QLabel>
#include <QPointer>
#include <QVector>
#include <QWidget>

class PictureBox;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class UC_HelpContextButton;
class UC_Picture;

// One hot spot over the picture: a bordered box in the grade's colour.
class HotSpotLabel : public QLabel {
    Q_OBJECT

public:
    HotSpotLabel(UC_Picture* owner, QWidget* parent);
    // The hot spot's number, from 1.
    int Number = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    UC_Picture* m_owner;
};

class UC_Picture : public QWidget, public PropertyTabProtocol, public ITranslatable {
    Q_OBJECT

public:
    static constexpr int MaxHotSpots = ImageMapRecord::MaxAreas;
    // Within this many pixels (75 twips) of an edge a drag moves that edge; a hot spot is
    // never narrower or lower than this.
    static constexpr int EdgePixels = 5;

    explicit UC_Picture(QWidget* parent = nullptr);

    void Handle(bool load) override;
    void TranslateSelf() override;

    // Shows or hides "New Hotlink" and "Caption" and enables or greys the prompt.
    void AllowHotSpots(bool allowThem);
    // Shows the picture of a reference (as stored, typed or chosen); it is the reference
    // written back.
    void SetImage(const QString& reference);
    void SetHotSpotCount(int n);
    int HotSpotCount() const { return int(m_spots.size()); }
    // Hot spot 1 to the count.
    const HotSpotRecord& HotSpot(int i) const { return m_spots.at(i - 1); }
    HotSpotLabel* HotSpotLabelOf(int i) const { return fHotSpot.value(i - 1); }
    double Scale() const { return m_scale; }
    QString Reference() const { return m_reference; }
    // Fits the picture into its frame and places every hot spot over it.
    void LayoutPicture();

    QLabel* LabelPrompt = nullptr;
    QLabel* LabelFile = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QPushButton* cmdNewHotlink = nullptr;
    QCheckBox* chkCaption = nullptr;
    QFrame* fFrame = nullptr;
    PictureBox* fPicture = nullptr;
    QComboBox* cboADA = nullptr;
    QLineEdit* txtADA = nullptr;
    UC_HelpContextButton* cmdHelp = nullptr;
    // Hot spot i at [i - 1].
    QVector<HotSpotLabel*> fHotSpot;

    // The hot-spot labels' mouse, handled here.
    void HotSpotPressed(HotSpotLabel* label, QMouseEvent* event);
    void HotSpotMoved(HotSpotLabel* label, QMouseEvent* event);
    void HotSpotReleased(HotSpotLabel* label, QMouseEvent* event);

public slots:
    void cmdNewHotlink_Click();
    void cmdBrowse_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutControls();
    void placeHotSpot(int i);
    void captionHotSpot(int i);
    void captionAll();
    void showMenu(int i, const QPoint& globalPosition);
    void deleteHotSpot(int i);
    void enableControls();
    int dragZone(const HotSpotLabel* label, const QPoint& position) const;
    void storeDraggedSpot(int i);

    QString m_reference; // as it is written back
    QString m_fullPath;  // the file shown, "" for none
    double m_scale = 0;
    int m_ownWidth = 0;
    int m_ownHeight = 0;
    QVector<HotSpotRecord> m_spots;
    bool m_filling = false;
    bool m_dragging = false;
    bool m_dragMoved = false;
    int m_zone = 1;
    QPoint m_lastPosition; // relative to the label
};
