// The slide show field of the Question tabs: up to six pictures, chosen one by one and
// looked at with First / Back / Next / Last.
#pragma once

#include "editors/PropertyTabForm.h"
#include "uitext/TranslateSelf.h"

#include <QStringList>
#include <QWidget>

class PictureBox;
class PositionPicker;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UC_HelpContextButton;

class UC_Animation : public QWidget, public PropertyTabProtocol, public ITranslatable {
    Q_OBJECT

public:
    static constexpr int MaxSlides = 6;

    explicit UC_Animation(QWidget* parent = nullptr);

    void Handle(bool load) override;
    void TranslateSelf() override;

    // 0 to 6 slides.
    void SetCount(int n);
    int Count() const { return m_count; }
    // Slide 1 to 6 as stored (relative to the book's folder).
    QString Slide(int i) const { return m_slides.value(i - 1); }
    // Shows the picture of a reference; one that cannot be read leaves the last picture.
    void ShowSlide(const QString& reference);

    QLabel* LabelPrompt = nullptr;
    QComboBox* cboSlides = nullptr;
    QGroupBox* FrameSlide = nullptr;
    PositionPicker* fPosition = nullptr;
    QLineEdit* txtFile = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QWidget* fSlideFrame = nullptr;
    PictureBox* fSlide = nullptr;
    UC_HelpContextButton* cmdHelp = nullptr;

public slots:
    void cmdBrowse_Click();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutControls();
    void fitSlide();

    int m_count = 0;
    QStringList m_slides; // six, as stored
    bool m_filling = false;
};
