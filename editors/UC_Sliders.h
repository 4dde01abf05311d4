// The slider settings of a "Slider" page: the slider format, 1 to 4 sliders with their
// captions, a number range or 2 to 6 text labels, and one feedback or one per range.
#pragma once

#include "editors/PropertyTabForm.h"
#include "uitext/TranslateSelf.h"

#include <QString>
#include <QVector>
#include <QWidget>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabBar;

class UC_Sliders : public QWidget, public PropertyTabProtocol, public ITranslatable {
    Q_OBJECT

public:
    explicit UC_Sliders(QWidget* parent = nullptr);

    void TranslateSelf() override;
    // Fills the controls from gCurrentPage, or writes them back.
    void Handle(bool load) override;
    void GetSearchControls() override;
    QWidget* GetSearchControl(int controlId, int index) override;

    // Ties the settings together: the counts are brought into range, several feedbacks
    // need a single slider, the "Text" format has one feedback per label or one in all,
    // and the range keeps its highest value above its lowest.
    void ApplySettings(int sliders, bool multiple, int divisions, int labels, const QString& style);

    int Sliders() const { return m_sliders; }
    int Divisions() const { return m_divisions; }
    bool Multiple() const { return m_multiple; }
    int Labels() const { return m_labels; }
    QString Style() const { return m_style; }
    // Shows the frame of a tab (0 Style, 1 Slider Captions, 2 Slider Values, 3 Response).
    void ShowTabFrame(int tab);

    QTabBar* TabSliders = nullptr;
    // The frames of the four tabs.
    QVector<QFrame*> Frames;
    QLabel* LabelStyle = nullptr;
    QComboBox* lstStyle = nullptr;
    QLabel* LabelCount = nullptr;
    QComboBox* fSliders = nullptr;
    QVector<QLineEdit*> fSlider; // captions 1 to 4 at [0] to [3]
    QGroupBox* FrameRange = nullptr;
    QLabel* LabelRangePrompt = nullptr;
    QLabel* LabelMin = nullptr;
    QLineEdit* fMin = nullptr;
    QLabel* LabelMax = nullptr;
    QLineEdit* fMax = nullptr;
    QGroupBox* FrameLabels = nullptr;
    QLabel* LabelHowMany = nullptr;
    QComboBox* fPhrases = nullptr;
    QVector<QLineEdit*> fPhrase; // labels 1 to 6 at [0] to [5]
    QLabel* LabelResponseType = nullptr;
    QRadioButton* OptionSingle = nullptr;
    QRadioButton* OptionMultiple = nullptr;
    QLabel* fDivisionsLabel = nullptr;
    QComboBox* fDivisions = nullptr;
    QLabel* LabelNote1 = nullptr;
    QLabel* LabelProvideResponse = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildUi();
    void layoutFrames();
    // The author changed a setting: apply it and let the Response tab follow.
    void settingChosen(int sliders, bool multiple, int divisions, int labels, const QString& style);
    void textEdited();
    bool isText(const QString& style) const;

    int m_sliders = 1;
    int m_divisions = 0;
    bool m_multiple = false;
    int m_labels = 2;
    QString m_style;
    bool m_ready = false;
    QString m_captionSample; // the sample texts the boxes were given last
    QString m_phraseSample;
};
