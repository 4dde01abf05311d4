// The media tabs of the Question tabs.
#include "editors/MediaTabsForm.h"

#include "uitext/LanguageOA.h"

#include <QTabWidget>

// Holds a row of media fields, one to a tab, and passes each tab request on to them in order.
// Derived forms add the fields through addMedia, and m_media then drives filling, storing,
// searching and captions. Entry i of m_media must always be tab i, because captions and tab
// numbers rely on it.
MediaTabsForm::MediaTabsForm(const QString& name, QWidget* parent) : PropertyTabForm(name, parent) {
    fMediaTabs = new QTabWidget(this);
    fMediaTabs->setObjectName(QStringLiteral("fMediaTabs"));
}

void MediaTabsForm::addField(QWidget* widget, PropertyTabProtocol* field, TextKey caption) {
    m_media.append({widget, field, caption});
    fMediaTabs->addTab(widget, LanguageOA::Text(caption));
}

void MediaTabsForm::Handle(bool load) {
    for (const Media& media : m_media)
        media.field->Handle(load);
}

void MediaTabsForm::GetSearchControls() {
    for (const Media& media : m_media)
        media.field->GetSearchControls();
}

// Finding a control also switches tabs, so the box returned is on the visible tab. Later fields
// are not asked.
QWidget* MediaTabsForm::GetSearchControl(int controlId, int index) {
    for (const Media& media : m_media) {
        if (QWidget* control = media.field->GetSearchControl(controlId, index)) {
            fMediaTabs->setCurrentWidget(media.widget);
            return control;
        }
    }
    return nullptr;
}

void MediaTabsForm::TranslateSelf() {
    for (int i = 0; i < m_media.size(); ++i)
        fMediaTabs->setTabText(i, LanguageOA::Text(m_media.at(i).caption));
}

// Numbers count from 1, so 2 selects index 1.
void MediaTabsForm::ShowMediaTab(int number) {
    if (number >= 1 && number <= m_media.size()) fMediaTabs->setCurrentIndex(number - 1);
}

void MediaTabsForm::SetTop(int top) {
    m_top = top;
    // A form lower than the reserved strip gives the tabs height 0 instead of a negative one.
    fMediaTabs->setGeometry(0, m_top, width(), qMax(0, height() - m_top));
}

void MediaTabsForm::resizeEvent(QResizeEvent* event) {
    PropertyTabForm::resizeEvent(event);
    fMediaTabs->setGeometry(0, m_top, width(), qMax(0, height() - m_top));
}
