// The hints editor of the Hint tab.
#include "editors/w_Hints.h"

#include "book/BookManagerOutline.h"
#include "book/TypeDefsModule.h"
#include "checks/SearchAndSpellModule.h"
#include "editors/PropertyManager.h"
#include "foundation/Strings.h"
#include "richtext/PrettyText.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

namespace {
// Edits a page's hints in a fixed set of rows that are made once and then only shown or hidden.
// Handle moves the data both ways between gCurrentPage and the rows, while SetCount decides how
// many rows are in use. A choice in the number list is not applied at once: it is kept in m_chosen
// and reaches SetCount through a zero timer. Rows and hints count from 1, but the widget lists
// from 0, hence the [i - 1].
constexpr int kSearchId = 6;
} // namespace

w_Hints::w_Hints(QWidget* parent) : PropertyTabForm(QStringLiteral("w_Hints"), parent) {
    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    LabelPrompt->setWordWrap(true);
    LabelNumber = new QLabel(this);
    LabelNumber->setObjectName(QStringLiteral("LabelNumber"));
    // The entries run from 0 to MaxHints, so an entry's index is also the count it stands for.
    fHints = new QComboBox(this);
    fHints->setObjectName(QStringLiteral("fHints"));
    for (int n = 0; n <= PageRecord::MaxHints; ++n)
        fHints->addItem(QString::number(n));
    LabelNumber->setBuddy(fHints);
    connect(fHints, &QComboBox::currentIndexChanged, this, [this](int index) {
        // m_ready is false while Handle loads a page, and an index of -1 means that no entry is
        // chosen; neither is a choice by the author.
        if (!m_ready || index < 0) return;
        m_chosen = index;
        // The list's own event finishes first; a form released meanwhile does nothing.
        QPointer<w_Hints> self(this);
        // The timer reads m_chosen when it runs, so after two quick choices both runs apply the
        // later one.
        QTimer::singleShot(0, this, [self] {
            if (self) self->countChange_Timer();
        });
    });
    for (int i = 1; i <= PageRecord::MaxHints; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("fHintLabel%1").arg(i));
        auto* hint = new PrettyText(this);
        hint->setObjectName(QStringLiteral("fHint%1").arg(i));
        hint->SetReadOnly(false);
        fHintLabel << label;
        fHint << hint;
    }
    setTabOrder(fHints, fHint[0]);
    setTabOrder(fHint[0], fHint[1]);
    setTabOrder(fHint[1], fHint[2]);
    captionRows();
    // Hides all rows until a page is loaded.
    SetCount(0);
    m_ready = true;
    LanguageModule::TranslateForm(this);
}

void w_Hints::TranslateSelf() {
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::HintsLabelPrompt));
    LanguageModule::SetCaption(LabelNumber, LanguageOA::Text(TextKey::HintsLabelNumber));
    captionRows();
}

void w_Hints::captionRows() {
    // The number goes into the translated text as "#1", "#2" and so on.
    for (int i = 1; i <= fHintLabel.size(); ++i)
        fHintLabel[i - 1]->setText(Strings::PrintF(LanguageOA::Text(TextKey::FBTabHintNum),
                                                   QLatin1Char('#') + QString::number(i)));
}

void w_Hints::SetCount(int n) {
    // Going from 3 to 1 empties rows 2 and 3. Going from 1 to 3 empties nothing, since rows above
    // the old count are skipped.
    n = qBound(0, n, PageRecord::MaxHints);
    for (int i = n + 1; i <= PageRecord::MaxHints; ++i) {
        // A row taken away starts empty when it comes back.
        if (i > m_count) continue;
        fHint[i - 1]->SetHTML(QString());
    }
    // Set only after the loop above, which still needs the old count.
    m_count = n;
    for (int i = 1; i <= PageRecord::MaxHints; ++i) {
        fHintLabel[i - 1]->setVisible(i <= n);
        fHint[i - 1]->setVisible(i <= n);
    }
    layoutRows();
}

void w_Hints::Handle(bool load) {
    if (load) {
        m_ready = false;
        const int n = qBound(0, gCurrentPage.HintCount, PageRecord::MaxHints);
        // Comes before the texts: it empties the rows the new page does not use, and the loop
        // below then overwrites the others.
        SetCount(n);
        {
            // Setting the index here must not start a count change of its own.
            const QSignalBlocker quiet(fHints);
            fHints->setCurrentIndex(n);
        }
        for (int i = 1; i <= n; ++i)
            fHint[i - 1]->SetHTML(gCurrentPage.Hints[i]);
        m_ready = true;
        layoutRows();
        return;
    }
    // From here on the rows are written back to the page.
    PropertyManager::SetProperty(gCurrentPage.HintCount, m_count);
    for (int i = 1; i <= m_count; ++i)
        PropertyManager::SetProperty(gCurrentPage.Hints[i], fHint[i - 1]->HTML());
    // Hints above the count are emptied in the page too, so that no old text stays behind a
    // lowered count.
    for (int i = m_count + 1; i <= PageRecord::MaxHints; ++i)
        if (!gCurrentPage.Hints[i].isEmpty()) gCurrentPage.Hints[i].clear();
}

void w_Hints::countChange_Timer() {
    SetCount(m_chosen);
    BookManager::ScheduleMapperRefresh();
}

void w_Hints::layoutRows() {
    LabelPrompt->setGeometry(8, 4, qMax(0, width() - 16), 34);
    const int labelWidth = LabelNumber->sizeHint().width();
    LabelNumber->setGeometry(8, 42, labelWidth, 22);
    fHints->setGeometry(8 + labelWidth + 4, 42, 50, 22);
    // With no rows there is nothing to place, and the division below would be by zero.
    if (m_count == 0) return;
    // QRect::bottom() is the last row of pixels inside, so the 1 leads to the first one below the
    // list: 42 + 22 = 64, and top is 74.
    const int top = fHints->geometry().bottom() + 1 + 10;
    const int gap = 10;
    // Each row has a gap below it, the last one included. A height of 300 with 3 hints gives (300
    // - 74 - 30) / 3 = 65, so the rows start at 74, 149 and 224. In a low window they stay 40 high
    // and may run past the bottom.
    const int rowHeight = qMax(40, (height() - top - gap * m_count) / m_count);
    const int hintLeft = 90;
    for (int i = 0; i < m_count; ++i) {
        const int y = top + i * (rowHeight + gap);
        fHintLabel[i]->setGeometry(8, y, hintLeft - 12, 22);
        fHint[i]->setGeometry(hintLeft, y, qMax(20, width() - hintLeft - 10), rowHeight);
    }
}

void w_Hints::resizeEvent(QResizeEvent* event) {
    PropertyTabForm::resizeEvent(event);
    layoutRows();
}

void w_Hints::GetSearchControls() {
    // Only rows in use are offered, under the same index from 1 that GetSearchControl takes back.
    for (int i = 1; i <= m_count; ++i)
        SearchAndSpellModule::AddSearchControl(kSearchId, i);
}

QWidget* w_Hints::GetSearchControl(int controlId, int index) {
    // A row that has been taken away since it was listed gives null.
    if (controlId != kSearchId || index < 1 || index > m_count) return nullptr;
    return fHint[index - 1];
}
