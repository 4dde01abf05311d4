// The tip of the day. Tips are shown as plain text, so an "&" or an entity written in the
// tips file appears exactly as written.
#include "shell/TipForm.h"

#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "shell/HelpModule.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Runs a dialog that shows one tip at a time from a text file. The constructor builds and
// translates the controls, then calls LoadTips, which parses the file into m_tips and shows a
// first tip through DoNextTip. LoadTips, DoNextTip and done share m_current, a 1-based position in
// which 0 means that no tip has been shown yet and the next pick is random. The start-up check box
// writes straight to gPrefs, so its choice holds whichever way the dialog is closed.
const QString kTipMarker = QStringLiteral("<!--TIP-->");

} // namespace

TipForm::TipForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TipForm"));
    buildUi();
    LanguageModule::TranslateForm(this);

    // Set before the file is read, so a missing tips file still counts as tips shown.
    gPrefs.TipsShown = true;
    chkLoadTipsAtStartup->setChecked(gPrefs.ShowTipsAtStartup);
    LoadTips(HelpModule::TipsFilePath());
}

void TipForm::buildUi() {
    auto* layout = new QVBoxLayout(this);
    lblDidYouKnow = new QLabel(this);
    lblDidYouKnow->setObjectName(QStringLiteral("lblDidYouKnow"));
    QFont heading = lblDidYouKnow->font();
    heading.setBold(true);
    heading.setPointSizeF(heading.pointSizeF() * 1.3);
    lblDidYouKnow->setFont(heading);
    layout->addWidget(lblDidYouKnow);

    lblTipText = new QLabel(this);
    lblTipText->setObjectName(QStringLiteral("lblTipText"));
    lblTipText->setTextFormat(Qt::PlainText);
    lblTipText->setWordWrap(true);
    lblTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTipText->setMinimumSize(360, 120);
    layout->addWidget(lblTipText, 1);

    chkLoadTipsAtStartup = new QCheckBox(this);
    chkLoadTipsAtStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    layout->addWidget(chkLoadTipsAtStartup);

    auto* buttons = new QHBoxLayout;
    cmdNextTip = new QPushButton(this);
    cmdNextTip->setObjectName(QStringLiteral("cmdNextTip"));
    cmdViewAllTips = new QPushButton(this);
    cmdViewAllTips->setObjectName(QStringLiteral("cmdViewAllTips"));
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    buttons->addWidget(cmdNextTip);
    buttons->addWidget(cmdViewAllTips);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);

    // The clicked signal comes from the user only; setChecked in the constructor does not raise
    // it, so loading the preference does not write it back.
    connect(chkLoadTipsAtStartup, &QCheckBox::clicked, this, &TipForm::chkLoadTipsAtStartup_Click);
    connect(cmdNextTip, &QPushButton::clicked, this, &TipForm::cmdNextTip_Click);
    connect(cmdViewAllTips, &QPushButton::clicked, this, &TipForm::cmdViewAllTips_Click);
    connect(cmdOK, &QPushButton::clicked, this, &TipForm::cmdOK_Click);
}

void TipForm::TranslateSelf() {
    LanguageModule::SetCaption(this, LanguageOA::Text(TextKey::TipsCaption));
    LanguageModule::SetCaption(lblDidYouKnow, LanguageOA::Text(TextKey::TipsDidYouKnow));
    LanguageModule::SetCaption(chkLoadTipsAtStartup, LanguageOA::Text(TextKey::TipsShowAtStartup));
    LanguageModule::SetButtonCaption(cmdNextTip, LanguageOA::Text(TextKey::TipsNext));
    LanguageModule::SetButtonCaption(cmdViewAllTips, LanguageOA::Text(TextKey::TipsViewAllTips));
    LanguageModule::SetButtonCaption(cmdOK, LanguageOA::Text(TextKey::ButtonOK));
}

QStringList TipForm::ParseTips(const QString& text) {
    static const QRegularExpression whiteSpace(QStringLiteral("[ \\t\\r\\n]+"));
    QStringList tips;
    // For example "Hi <b>you</b><!--TIP-->", a line break and "Save  often" split into two pieces.
    // The first is cut at its "<" and gives "Hi"; the second gives "Save often".
    for (const QString& piece : text.split(kTipMarker)) {
        const qsizetype tag = piece.indexOf(QLatin1Char('<'));
        QString tip = tag < 0 ? piece : piece.left(tag);
        // Line breaks become blanks before trimming, so that a tip written on the line
        // after its marker keeps no blank in front and a break alone is no tip.
        tip.replace(whiteSpace, QStringLiteral(" "));
        tip = tip.trimmed();
        if (!tip.isEmpty()) tips << tip;
    }
    return tips;
}

void TipForm::LoadTips(const QString& path) {
    m_tips.clear();
    m_current = 0;
    // With no file the list stays empty, so Next leaves the message standing.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        lblTipText->setText(Strings::PrintF(LanguageOA::Text(TextKey::TipFileMissing), path));
        return;
    }
    m_tips = ParseTips(Strings::ReadTextFile(path));
    DoNextTip();
}

void TipForm::DoNextTip() {
    const int count = static_cast<int>(m_tips.size());
    // An empty list would make the remainder below divide by zero. The label keeps its text.
    if (count == 0) return;
    // bounded(count) gives 0 to count - 1, so the first pick lies between 1 and count. With 5
    // tips, 3 is followed by 4, and 5 by 5 % 5 + 1 = 1.
    if (m_current == 0)
        m_current = QRandomGenerator::global()->bounded(count) + 1;
    else
        m_current = m_current % count + 1;
    lblTipText->setText(m_tips.at(m_current - 1));
}

void TipForm::chkLoadTipsAtStartup_Click() {
    gPrefs.ShowTipsAtStartup = chkLoadTipsAtStartup->isChecked();
}

void TipForm::cmdNextTip_Click() {
    DoNextTip();
}

void TipForm::cmdViewAllTips_Click() {
    // A std::exception from the help module ends here instead of passing through Qt's signal code,
    // and the dialog closes in either case.
    try {
        HelpModule::ShowAllTips();
    } catch (const std::exception&) {
    }
    accept();
}

void TipForm::cmdOK_Click() {
    accept();
}

// OK, Escape and the close box all end here in QDialog, so the tips are released on each of those
// ways. A form used again needs LoadTips before Next shows anything.
void TipForm::done(int result) {
    m_tips.clear();
    m_current = 0;
    QDialog::done(result);
}

void TipForm::ShowModal(QWidget* owner) {
    // exec returns only when the dialog is closed, so the form can live on the stack.
    TipForm form(owner);
    form.exec();
}
