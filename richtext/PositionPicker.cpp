// The slide chooser.
#include "richtext/PositionPicker.h"

#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

// Steps through numbered positions with four buttons and shows where it stands. The buttons and
// outside callers all go through SetPosTotal, which limits the position, stores it, rewrites the
// label, enables the buttons that can still move and then emits PositionChanged. The constructor
// uses the same path to reach its first state, "1/0" with every button disabled.
PositionPicker::PositionPicker(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PositionPicker"));
    auto button = [this](const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    FirstButton = button("FirstButton");
    BackButton = button("BackButton");
    LabelPosition = new QLabel(this);
    LabelPosition->setObjectName(QStringLiteral("LabelPosition"));
    LabelPosition->setAlignment(Qt::AlignCenter);
    LabelPosition->setMinimumWidth(40);
    NextButton = button("NextButton");
    LastButton = button("LastButton");
    // The total is read at the click, so a total set later is respected.
    connect(FirstButton, &QToolButton::clicked, this, [this] { SetPosTotal(1, m_total); });
    connect(BackButton, &QToolButton::clicked, this,
            [this] { SetPosTotal(m_position - 1, m_total); });
    connect(NextButton, &QToolButton::clicked, this,
            [this] { SetPosTotal(m_position + 1, m_total); });
    connect(LastButton, &QToolButton::clicked, this, [this] { SetPosTotal(m_total, m_total); });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : {static_cast<QWidget*>(FirstButton), static_cast<QWidget*>(BackButton),
                       static_cast<QWidget*>(LabelPosition), static_cast<QWidget*>(NextButton),
                       static_cast<QWidget*>(LastButton)})
        layout->addWidget(w);
    TranslateSelf();
    SetPosTotal(1, 0);
}

void PositionPicker::TranslateSelf() {
    LanguageModule::SetCaption(FirstButton, LanguageOA::Text(TextKey::SlidesButtonFirst));
    LanguageModule::SetCaption(BackButton, LanguageOA::Text(TextKey::SlidesButtonBack));
    LanguageModule::SetCaption(NextButton, LanguageOA::Text(TextKey::SlidesButtonNext));
    LanguageModule::SetCaption(LastButton, LanguageOA::Text(TextKey::SlidesButtonLast));
}

void PositionPicker::SetPosTotal(int position, int total) {
    const int lastPosition = m_position;
    // The lower limit comes second and wins: with a total of 0 the position is 1. Position 7 of 5
    // becomes 5, which disables Next and Last.
    if (position > total) position = total;
    if (position < 1) position = 1;
    m_position = position;
    m_total = total;
    LabelPosition->setText(QStringLiteral("%1/%2").arg(position).arg(total));
    FirstButton->setEnabled(position > 1);
    BackButton->setEnabled(position > 1);
    NextButton->setEnabled(position < total);
    LastButton->setEnabled(position < total);
    // Sent last, so that a listener calling Position() gets the new value. It is sent on every
    // call, even when the position stays the same.
    emit PositionChanged(lastPosition);
}
