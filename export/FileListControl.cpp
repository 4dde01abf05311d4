// The file list summary control and the list window behind its button.
#include "export/FileListControl.h"

#include "export/FileListForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 26;
} // namespace

FileListControl::FileListControl(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FileListControl"));
    fFiles = new QPlainTextEdit(this);
    fFiles->setObjectName(QStringLiteral("fFiles"));
    fFiles->setReadOnly(true);
    cmdFiles = new QPushButton(this);
    cmdFiles->setObjectName(QStringLiteral("cmdFiles"));
    fCount = new QLabel(QStringLiteral("0"), this);
    fCount->setObjectName(QStringLiteral("fCount"));
    connect(cmdFiles, &QPushButton::clicked, this, &FileListControl::cmdFiles_Click);
    TranslateSelf();
}

// Deleting a null pointer does nothing, so a control whose list window was never made has nothing
// to unload.
FileListControl::~FileListControl() {
    delete m_form;
}

FileListForm* FileListControl::ListForm() {
    // The parent is the top-level window the control sits in at the first call, not the one it was
    // constructed with.
    if (!m_form) m_form = new FileListForm(window());
    return m_form;
}

void FileListControl::Init(const QString& key, const QString& mask) {
    ListForm()->Init(key, mask);
    // Init has made the list window by now, so the box and the count show the loaded ticks before
    // the button is ever pressed.
    Refresh();
}

QString FileListControl::SelectedFiles() const {
    return m_form ? m_form->GetSelectedFiles() : QString();
}

void FileListControl::TranslateSelf() {
    LanguageModule::SetButtonCaption(
        cmdFiles, FileListForm::WithDots(LanguageOA::Text(TextKey::ButtonFiles)));
}

void FileListControl::Refresh() {
    const QString summary = m_form ? m_form->Summary() : QString();
    fFiles->setPlainText(summary);
    // Splitting an empty string still gives one piece, so an empty summary is counted as 0
    // separately; "a.htm, b.htm" gives 2.
    fCount->setText(
        QString::number(summary.isEmpty() ? 0 : int(summary.split(QLatin1Char(',')).size())));
}

void FileListControl::cmdFiles_Click() {
    ListForm()->exec();
    // Needed after Cancel too, because Cancel leaves the edited ticks in the list.
    Refresh();
}

// The button keeps to the right edge with the count under it; the summary fills the rest.
void FileListControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int top = 0;
    // At a width of 400 the button starts at 300 and the summary is 296 wide; the lower bounds
    // keep narrow windows from giving negative sizes.
    const int buttonLeft = std::max(0, width() - kButtonWidth);
    cmdFiles->setGeometry(buttonLeft, top, kButtonWidth, kButtonHeight);
    fCount->setGeometry(buttonLeft, top + kButtonHeight + 4, kButtonWidth, 20);
    fFiles->setGeometry(0, top, std::max(10, buttonLeft - 4), std::max(10, height() - 2 * top));
}
