// The slider settings control of the "Slider" choices editor.
#include "editors/UC_Sliders.h"

#include "editors/PropertyManager.h"
#include "editors/SearchControlList.h"
#include "richtext/HTMLEditModule.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>

#include <cmath>
#include <limits>

namespace {
// Ties GetSearchControls to GetSearchControl: each caption box is registered under this id with
// its slider number from 1, and the same pair finds the box again.
constexpr int kCaptionSearchId = 4;
constexpr int kMaxSliders = PageRecord::MaxSliders;
constexpr int kMaxLabels = PageRecord::MaxPhrases;
constexpr int kMaxDivisions = PageRecord::MaxDivisions;
constexpr int kLabelLength = 50;
// These numbers index both TabSliders and Frames, so they must match the order in which buildUi
// adds the tabs and frames.
constexpr int kStyleTab = 0, kCaptionsTab = 1, kValuesTab = 2, kResponseTab = 3;

// The number a range box holds; text that is not a number counts as 0.
double numberIn(const QLineEdit* box) {
    bool ok = false;
    const double value = box->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// The nearest whole number that a Long holds (halves to the even one).
qint32 toLong(double value) {
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    // The bounds are applied before the cast because converting a double outside the qint32 range
    // is undefined. For example 2.5 gives 2, 3.5 gives 4, and 3e9 gives 2147483647.
    return qint32(std::nearbyint(qBound(lowest, value, highest)));
}

// Builds a list of the numbers first to last, so the number at an index is index + first. The
// handlers and ApplySettings rely on that offset: 1 for the slider count, 2 for labels and
// divisions.
QComboBox* countList(QWidget* parent, const QString& name, int first, int last) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    for (int n = first; n <= last; ++n)
        list->addItem(QString::number(n));
    return list;
}

// Moves a list to an index without raising currentIndexChanged; otherwise ApplySettings would
// re-enter itself through settingChosen. The index is cut to the list's range, and an empty list
// gets -1.
void selectIndex(QComboBox* list, int index) {
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(qBound(-1, index, list->count() - 1));
}
} // namespace

// m_ready stays false here, so the list handlers ignore changes until Handle(true) has filled the
// controls from a page.
UC_Sliders::UC_Sliders(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("UC_Sliders"));
    buildUi();
    ShowTabFrame(kStyleTab);
}

void UC_Sliders::buildUi() {
    TabSliders = new QTabBar(this);
    TabSliders->setObjectName(QStringLiteral("TabSliders"));
    for (int t = 0; t < 4; ++t) {
        TabSliders->addTab(QString());
        auto* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("Frame%1").arg(t + 1));
        Frames << frame;
    }
    // Connected after the tabs are added, so that adding the first tab, which makes it current,
    // does not call ShowTabFrame while later frames are still to be created.
    connect(TabSliders, &QTabBar::currentChanged, this, [this](int t) { ShowTabFrame(t); });

    QFrame* style = Frames[kStyleTab];
    LabelStyle = new QLabel(style);
    lstStyle = new QComboBox(style);
    lstStyle->setObjectName(QStringLiteral("lstStyle"));
    lstStyle->addItems(TypeDefsModule::SliderFormats()); // captions come with the language
    LabelStyle->setBuddy(lstStyle);
    connect(lstStyle, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_ready || index < 0) return;
        // The format is taken by position from SliderFormats, not from the item's text, because
        // TranslateSelf replaces that text with a caption in the current language.
        settingChosen(m_sliders, m_multiple, m_divisions, m_labels,
                      TypeDefsModule::SliderFormats().value(index));
    });

    QFrame* captions = Frames[kCaptionsTab];
    LabelCount = new QLabel(captions);
    fSliders = countList(captions, QStringLiteral("fSliders"), 1, kMaxSliders);
    LabelCount->setBuddy(fSliders);
    connect(fSliders, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_ready || index < 0) return;
        // Choosing a number of sliders drops back to a single feedback, even when the number
        // chosen is 1.
        settingChosen(index + 1, false, m_divisions, m_labels, m_style);
    });
    for (int i = 1; i <= kMaxSliders; ++i) {
        auto* box = new QLineEdit(captions);
        box->setObjectName(QStringLiteral("fSlider%1").arg(i));
        HTMLEditModule::WatchTextBox(box);
        // textEdited is raised by typing but not by setText, so loading a page or inserting sample
        // texts does not reach this handler.
        connect(box, &QLineEdit::textEdited, this, [this] { textEdited(); });
        fSlider << box;
    }

    QFrame* values = Frames[kValuesTab];
    FrameRange = new QGroupBox(values);
    FrameRange->setObjectName(QStringLiteral("FrameRange"));
    LabelRangePrompt = new QLabel(FrameRange);
    LabelRangePrompt->setWordWrap(true);
    LabelMin = new QLabel(FrameRange);
    fMin = new QLineEdit(FrameRange);
    fMin->setObjectName(QStringLiteral("fMin"));
    LabelMin->setBuddy(fMin);
    LabelMax = new QLabel(FrameRange);
    fMax = new QLineEdit(FrameRange);
    fMax->setObjectName(QStringLiteral("fMax"));
    LabelMax->setBuddy(fMax);
    for (QLineEdit* box : {fMin, fMax}) {
        HTMLEditModule::WatchTextBox(box);
        connect(box, &QLineEdit::textEdited, this, [this] { textEdited(); });
    }
    FrameLabels = new QGroupBox(values);
    FrameLabels->setObjectName(QStringLiteral("FrameLabels"));
    LabelHowMany = new QLabel(FrameLabels);
    fPhrases = countList(FrameLabels, QStringLiteral("fPhrases"), 2, kMaxLabels);
    LabelHowMany->setBuddy(fPhrases);
    connect(fPhrases, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_ready || index < 0) return;
        // The list starts at 2, so index 0 means 2 labels and index 3 means 5.
        settingChosen(m_sliders, m_multiple, m_divisions, index + 2, m_style);
    });
    for (int i = 1; i <= kMaxLabels; ++i) {
        auto* box = new QLineEdit(FrameLabels);
        box->setObjectName(QStringLiteral("fPhrase%1").arg(i));
        // The limit also holds for setText, so a longer phrase loaded from a page is cut to 50
        // characters.
        box->setMaxLength(kLabelLength);
        HTMLEditModule::WatchTextBox(box);
        connect(box, &QLineEdit::textEdited, this, [this] { textEdited(); });
        fPhrase << box;
    }

    QFrame* response = Frames[kResponseTab];
    LabelResponseType = new QLabel(response);
    OptionSingle = new QRadioButton(response);
    OptionSingle->setObjectName(QStringLiteral("OptionSingle"));
    OptionMultiple = new QRadioButton(response);
    OptionMultiple->setObjectName(QStringLiteral("OptionMultiple"));
    fDivisionsLabel = new QLabel(response);
    fDivisions = countList(response, QStringLiteral("fDivisions"), 2, kMaxDivisions);
    fDivisionsLabel->setBuddy(fDivisions);
    LabelNote1 = new QLabel(response);
    LabelNote1->setWordWrap(true);
    LabelProvideResponse = new QLabel(response);
    LabelProvideResponse->setWordWrap(true);
    // The option buttons answer the author's clicks whether or not the control is ready.
    connect(OptionSingle, &QRadioButton::clicked, this, [this] {
        // m_divisions is passed on unchanged so that a number format remembers it: with 4
        // divisions, clicking Single and then Multiple brings back 4. Handle(false) still writes 0
        // while Single is checked.
        ApplySettings(m_sliders, false, m_divisions, m_labels, m_style);
        PropertyManager::ResetResponseTab();
    });
    connect(OptionMultiple, &QRadioButton::clicked, this, [this] {
        // A count of 0 means one feedback in all, so switching to several starts from 2, the
        // smallest number fDivisions offers.
        ApplySettings(m_sliders, true, m_divisions == 0 ? 2 : m_divisions, m_labels, m_style);
        PropertyManager::ResetResponseTab();
    });
    connect(fDivisions, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_ready || index < 0) return;
        settingChosen(m_sliders, m_multiple, index + 2, m_labels, m_style);
    });
}

void UC_Sliders::TranslateSelf() {
    using LanguageModule::SetCaption;
    using LanguageOA::Text;
    const TextKey tabs[] = {TextKey::TabSliderStyle, TextKey::TabSliderCaptions,
                            TextKey::TabSliderValues, TextKey::TabSliderResponseType};
    for (int t = 0; t < 4; ++t)
        TabSliders->setTabText(t, Text(tabs[t]));
    // Captions are assigned by position, so this order must be that of
    // TypeDefsModule::SliderFormats.
    const TextKey styles[] = {TextKey::SliderStyleDollar, TextKey::SliderStylePercent,
                              TextKey::SliderStyleNumber, TextKey::SliderStyleText};
    for (int s = 0; s < 4 && s < lstStyle->count(); ++s)
        lstStyle->setItemText(s, Text(styles[s]));
    SetCaption(LabelStyle, Text(TextKey::SlidersLabelStyle));
    SetCaption(LabelCount, Text(TextKey::SlidersLabelCount));
    SetCaption(FrameRange, Text(TextKey::SlidersNumberRange));
    SetCaption(LabelRangePrompt, Text(TextKey::SlidersNumberRangePrompt));
    SetCaption(LabelMin, Text(TextKey::SlidersNumberMin));
    SetCaption(LabelMax, Text(TextKey::SlidersNumberMax));
    SetCaption(FrameLabels, Text(TextKey::SlidersLabelFrame));
    SetCaption(LabelHowMany, Text(TextKey::SlidersLabelHowMany));
    SetCaption(LabelResponseType, Text(TextKey::SlidersResponseType));
    SetCaption(OptionSingle, Text(TextKey::SlidersResponseSingle));
    SetCaption(OptionMultiple, Text(TextKey::SlidersResponseMultiple));
    SetCaption(fDivisionsLabel, Text(TextKey::SlideDivisionSegments));
    SetCaption(LabelNote1, Text(TextKey::SlidersResponseNote1));
    SetCaption(LabelProvideResponse, Text(TextKey::SlidersProvideResponse));
    // The sample texts go into the boxes the author has not written in.
    const QString captionSample = Text(TextKey::SlidersCaptionSample);
    for (QLineEdit* box : fSlider)
        if (box->text().isEmpty() || box->text() == m_captionSample) box->setText(captionSample);
    // Remembered so that the next language change can tell an untouched sample from the author's
    // own text: a box still equal to the old sample gets the new one, any other text stays.
    m_captionSample = captionSample;
    const QString phraseSample = Text(TextKey::SlidersPhraseSample);
    for (QLineEdit* box : fPhrase)
        if (box->text().isEmpty() || box->text() == m_phraseSample) box->setText(phraseSample);
    m_phraseSample = phraseSample;
    // Label widths come from their captions, so a new language moves the fields beside them.
    layoutFrames();
}

bool UC_Sliders::isText(const QString& style) const {
    return PropertyManager::SameName(style, PageStyles::Text);
}

// Settles the values first and then shows them in the controls. This does not set off the author's
// handlers: selectIndex blocks the list signals, setText raises no textEdited and setChecked
// raises no clicked. That is why the handlers can call it directly.
void UC_Sliders::ApplySettings(int sliders, bool multiple, int divisions, int labels,
                               const QString& style) {
    m_style = style;
    const bool one = sliders == 1;
    m_sliders = qBound(1, sliders, kMaxSliders);
    m_divisions = qBound(0, divisions, kMaxDivisions);
    m_labels = qBound(2, labels, kMaxLabels);
    m_multiple = multiple && one;
    if (!one) m_divisions = 0;
    // In the "Text" format the division count follows the labels and overrides the argument: 4
    // labels with several feedbacks give 4 divisions, with one feedback 0.
    if (isText(style)) m_divisions = m_multiple ? m_labels : 0;
    const double lowest = numberIn(fMin);
    // An inverted or empty range is repaired from its lowest value: 50 to 20 becomes 50 to 150,
    // and two blank boxes count as 0 to 0 and give a highest value of 100. The sum is 64-bit so
    // that it cannot overflow near the qint32 limit.
    if (lowest >= numberIn(fMax)) fMax->setText(QString::number(toLong(lowest) + qint64(100)));

    OptionMultiple->setEnabled(one);
    // Both buttons share a parent and are therefore exclusive: checking one unchecks the other, so
    // one of them is checked after these two calls.
    OptionSingle->setChecked(!(one && m_multiple));
    OptionMultiple->setChecked(one && m_multiple);
    // LabelNote1, LabelProvideResponse and the divisions row occupy the same place in
    // layoutFrames. Their three conditions exclude each other, so at most one shows, and none with
    // a single feedback on one slider.
    LabelNote1->setVisible(!one);
    LabelProvideResponse->setVisible(one && m_multiple && isText(style));
    const bool ranges = one && m_multiple && !isText(style);
    fDivisions->setVisible(ranges);
    fDivisionsLabel->setVisible(ranges);
    // FrameLabels and FrameRange also share one position, so exactly one of them is made visible.
    FrameLabels->setVisible(isText(style));
    FrameRange->setVisible(!isText(style));

    // A format missing from the list shows as the first entry, while m_style keeps the given text
    // and Handle(false) writes that text back.
    selectIndex(lstStyle, qMax(0, TypeDefsModule::SliderFormats().indexOf(style)));
    selectIndex(fDivisions, qMax(0, m_divisions - 2));
    selectIndex(fPhrases, qMax(0, m_labels - 2));
    selectIndex(fSliders, qMax(0, m_sliders - 1));
    // Boxes above the count are hidden but not cleared, so lowering the count and raising it again
    // brings their texts back.
    for (int i = 1; i <= kMaxSliders; ++i)
        fSlider[i - 1]->setVisible(i <= m_sliders);
    for (int i = 1; i <= kMaxLabels; ++i)
        fPhrase[i - 1]->setVisible(i <= m_labels);
}

void UC_Sliders::settingChosen(int sliders, bool multiple, int divisions, int labels,
                               const QString& style) {
    ApplySettings(sliders, multiple, divisions, labels, style);
    PropertyManager::ResetResponseTab();
}

void UC_Sliders::textEdited() {
    // The feedback slots are captioned with the division labels.
    if (m_ready) PropertyManager::ResetResponseTab();
}

void UC_Sliders::Handle(bool load) {
    const PageRecord& page = gCurrentPage;
    if (load) {
        // Holds off the list and text handlers while the controls are filled; the Response tab is
        // then reset once, at the end.
        m_ready = false;
        // This comes before the texts because the loops below use the counts it has brought into
        // range. It may also adjust fMax from the previous texts, which the lines after it
        // overwrite.
        ApplySettings(page.SliderCount, page.DivisionCount > 1, page.DivisionCount,
                      page.PhraseCount, page.Style);
        // The range is shown for every format, so that a "Text" page keeps its own.
        fMin->setText(QString::number(qMax<qint32>(0, page.Min)));
        const qint64 shownMin = toLong(numberIn(fMin));
        // The highest value shown is at least one above the lowest: a page with Min -5 and Max 0
        // shows 0 and 1. The 64-bit type keeps the + 1 from overflowing.
        fMax->setText(QString::number(qMax<qint64>(page.Max, shownMin + 1)));
        if (isText(page.Style))
            for (int i = 1; i <= m_labels; ++i)
                fPhrase[i - 1]->setText(page.Phrases[i]);
        // An empty caption does not overwrite its box, which keeps the text it has, such as the
        // sample.
        for (int i = 1; i <= m_sliders; ++i)
            if (!page.Sliders[i].isEmpty()) fSlider[i - 1]->setText(page.Sliders[i]);
        m_ready = true;
        PropertyManager::ResetResponseTab();
        return;
    }
    using PropertyManager::SetProperty;
    SetProperty(gCurrentPage.Style, m_style);
    SetProperty(gCurrentPage.SliderCount, m_sliders);
    // Goes through every slot, not just those in use, so captions above the count are emptied in
    // the page. A blank caption in use becomes ".", so an empty one marks an unused slot.
    for (int i = 1; i <= kMaxSliders; ++i) {
        QString caption;
        if (i <= m_sliders) {
            caption = fSlider[i - 1]->text().trimmed();
            if (caption.isEmpty()) caption = QStringLiteral(".");
        }
        SetProperty(gCurrentPage.Sliders[i], caption);
    }
    SetProperty(gCurrentPage.PhraseCount, m_labels);
    // Labels are stored only for the "Text" format and up to the count; the other slots are
    // emptied. The boxes themselves keep their texts.
    for (int i = 1; i <= kMaxLabels; ++i)
        SetProperty(gCurrentPage.Phrases[i], isText(m_style) && i <= m_labels
                                                 ? fPhrase[i - 1]->text().trimmed()
                                                 : QString());
    // m_divisions can still hold a remembered count while Single is checked, so the button decides
    // whether 0 is written.
    SetProperty(gCurrentPage.DivisionCount, OptionSingle->isChecked() ? 0 : m_divisions);
    const qint32 lowest = toLong(numberIn(fMin));
    SetProperty(gCurrentPage.Min, lowest);
    // Typing does not run ApplySettings, so the boxes may hold a fraction or an inverted range
    // here. Lowest 10.6 and highest 11 are stored as 11 and 12.
    SetProperty(gCurrentPage.Max, toLong(qMax(lowest + 1.0, numberIn(fMax))));
}

void UC_Sliders::ShowTabFrame(int tab) {
    // QTabBar reports -1 when it has no current tab; such an index leaves the frames as they are.
    if (tab < 0 || tab >= Frames.size()) return;
    if (TabSliders->currentIndex() != tab) {
        // Blocked because this method is also the handler of currentChanged and would otherwise be
        // called again from within itself.
        const QSignalBlocker quiet(TabSliders);
        TabSliders->setCurrentIndex(tab);
    }
    for (int t = 0; t < Frames.size(); ++t)
        Frames[t]->setVisible(t == tab);
}

void UC_Sliders::GetSearchControls() {
    for (int i = 1; i <= m_sliders; ++i)
        SearchAndSpellModule::AddSearchControl(kCaptionSearchId, i);
}

QWidget* UC_Sliders::GetSearchControl(int controlId, int index) {
    if (controlId != kCaptionSearchId || index < 1 || index > m_sliders) return nullptr;
    // Brings the captions tab forward, since a box in a hidden frame could not be seen or take the
    // focus. An unknown id or a slider above the count returns null without changing the tab.
    ShowTabFrame(kCaptionsTab);
    return fSlider[index - 1];
}

void UC_Sliders::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutFrames();
}

void UC_Sliders::layoutFrames() {
    TabSliders->setGeometry(0, 0, width(), TabSliders->sizeHint().height());
    // The frames sit 10 pixels in, below the tabs.
    const int top = TabSliders->height() + 10;
    // The area has a minimum of 200 by 160 pixels, so in a very small control the frames run past
    // its edge rather than giving the fields negative widths.
    const QRect area(10, top, qMax(200, width() - 20), qMax(160, height() - top - 10));
    for (QFrame* frame : Frames)
        frame->setGeometry(area);
    const int w = area.width();
    // Puts a field 6 pixels after its label, whose width follows the caption: a label 50 wide at x
    // 10 puts the field at 66.
    auto beside = [](QLabel* label, QWidget* field, int x, int y, int fieldWidth) {
        const int labelWidth = label->sizeHint().width();
        label->setGeometry(x, y, labelWidth, 24);
        field->setGeometry(x + labelWidth + 6, y, fieldWidth, 24);
    };
    beside(LabelStyle, lstStyle, 0, 0, 180);
    beside(LabelCount, fSliders, 0, 0, 60);
    for (int i = 0; i < kMaxSliders; ++i)
        fSlider[i]->setGeometry(0, 34 + i * 30, qMin(w, 420), 24);
    FrameRange->setGeometry(0, 0, qMin(w, 460), 130);
    LabelRangePrompt->setGeometry(10, 22, qMin(w, 460) - 20, 36);
    beside(LabelMin, fMin, 10, 64, 100);
    beside(LabelMax, fMax, 10, 96, 100);
    // The height grows with the number of label boxes: for 6 it is 240, and the last box ends at
    // 56 + 150 + 24 = 230, inside the frame.
    FrameLabels->setGeometry(0, 0, qMin(w, 460), 60 + kMaxLabels * 30);
    beside(LabelHowMany, fPhrases, 10, 22, 60);
    for (int i = 0; i < kMaxLabels; ++i)
        fPhrase[i]->setGeometry(10, 56 + i * 30, qMin(w, 460) - 20, 24);
    LabelResponseType->setGeometry(0, 0, w, 24);
    OptionSingle->setGeometry(10, 28, w - 10, 24);
    OptionMultiple->setGeometry(10, 56, w - 10, 24);
    beside(fDivisionsLabel, fDivisions, 30, 86, 60);
    LabelNote1->setGeometry(30, 86, w - 30, 40);
    LabelProvideResponse->setGeometry(30, 86, w - 30, 40);
}
