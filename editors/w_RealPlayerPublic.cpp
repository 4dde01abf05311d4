// The Question tab of RealPlayer pages.
#include "editors/w_RealPlayerPublic.h"

#include "book/MediaPaths.h"
#include "editors/PropertyManager.h"
#include "richtext/HTMLEditModule.h"
#include "richtext/MediaFields.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Edits the page's video file reference and its auto-start flag. Handle(true) loads both from
// gCurrentPage and Handle(false) stores them; browsing only fills the box. m_browsed remembers
// that the path came from the file dialog, which decides whether it is made relative to the book
// folder when stored.
constexpr int kMargin = 10;
constexpr int kRow = 22;
} // namespace

w_RealPlayerPublic::w_RealPlayerPublic(QWidget* parent)
    : PropertyTabForm(QStringLiteral("w_RealPlayerPublic"), parent) {
    LabelPrompt = new QLabel(this);
    LabelPrompt->setObjectName(QStringLiteral("LabelPrompt"));
    LabelPrompt->setWordWrap(true);
    const MediaFields::FileRow row = MediaFields::MakeFileRow(this, false);
    LabelFile = row.label;
    fPlayerSrc = row.box;
    fPlayerSrc->setObjectName(QStringLiteral("fPlayerSrc"));
    cmdBrowse = row.browse;
    connect(cmdBrowse, &QPushButton::clicked, this, &w_RealPlayerPublic::cmdBrowse_Click);
    HTMLEditModule::WatchTextBox(fPlayerSrc);
    fAutoStart = new QCheckBox(this);
    fAutoStart->setObjectName(QStringLiteral("fAutoStart"));
    // Tab goes from the path to the browse button and then to the check box.
    setTabOrder(fPlayerSrc, cmdBrowse);
    setTabOrder(cmdBrowse, fAutoStart);
    LanguageModule::TranslateForm(this);
}

void w_RealPlayerPublic::TranslateSelf() {
    LanguageModule::SetCaption(LabelPrompt, LanguageOA::Text(TextKey::RealPlayerPrompt));
    LanguageModule::SetCaption(LabelFile, LanguageOA::Text(TextKey::RealPlayerLabelFile));
    QString browse = LanguageOA::Text(TextKey::ButtonBrowse);
    // Adds the dots only where the translation lacks them, so "Browse" and "Browse..." both end up
    // as "Browse...".
    if (!browse.endsWith(QLatin1String("..."))) browse += QStringLiteral("...");
    LanguageModule::SetCaption(cmdBrowse, browse);
    LanguageModule::SetCaption(fAutoStart, LanguageOA::Text(TextKey::ButtonAutoStart));
}

void w_RealPlayerPublic::Handle(bool load) {
    if (load) {
        // A loaded reference counts as left alone until the author browses.
        m_browsed = false;
        fPlayerSrc->setText(gCurrentPage.VideoFile);
        fAutoStart->setChecked(gCurrentPage.VideoAutoStart);
        return;
    }
    // A reference the author typed or left alone is stored as written.
    const QString file = m_browsed
                             ? BookManager::RelativeToBookFolder(gBook, fPlayerSrc->text())
                             : fPlayerSrc->text();
    PropertyManager::SetProperty(gCurrentPage.VideoFile, file);
    PropertyManager::SetProperty(gCurrentPage.VideoAutoStart, fAutoStart->isChecked());
}

void w_RealPlayerPublic::cmdBrowse_Click() {
    const QString chosen = MediaFields::ChooseBookFile(
        TextKey::SelectVideoFile, QStringLiteral("*.rm"), QStringLiteral("RealPlayer (*.rm)|*.rm"));
    // An empty result leaves both the path and the flag as they were.
    if (chosen.isEmpty()) return;
    // Stays set until the next load. The chosen path remains in the box as the dialog gave it, and
    // is converted only on storing.
    m_browsed = true;
    fPlayerSrc->setText(chosen);
}

void w_RealPlayerPublic::resizeEvent(QResizeEvent* event) {
    PropertyTabForm::resizeEvent(event);
    // At a width of 500 the content is 480 wide and the file row ends at 490. Below 220 it stays
    // 200 wide.
    const int inner = qMax(200, width() - 2 * kMargin);
    LabelPrompt->setGeometry(kMargin, 6, inner, 36);
    // The label gets the width its translated caption asks for.
    MediaFields::LayoutFileRow(LabelFile, fPlayerSrc, cmdBrowse, kMargin, 48, kMargin + inner,
                               LabelFile->sizeHint().width());
    fAutoStart->setGeometry(kMargin, 80, inner, kRow);
}
