// The source view: a modal window over one text, placed where the author left it last.
#include "richtext/TextEditForm.h"

#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/TableMakerForm.h"
#include "shell/A_UtilsDialogs.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTextCursor>

namespace {

// Lets the author edit one text as plain source and gives it back only if the window is accepted.
// EditSource fills the box, warns if the box changed anything, runs the window and reads the
// result through Text, which copying and saving use as well. Text and the table command both pass
// through withCrLf, so text leaves the box with one kind of line end. The controls are placed by
// layoutControls, without a layout manager.
constexpr int kMarginTwips = 150;

int px(int twips) {
    return WinAPI::TwipsToPixels(twips);
}

// Every line end, whatever its kind, as CR LF.
QString withCrLf(const QString& text) {
    QString out = text;
    // CR LF must shrink to LF before the lone CRs are replaced, or each pair would count as two
    // line ends. Once LF is the only kind left, the last step can widen it: "a", CR LF, "b", CR,
    // "c" ends up with two CR LF pairs.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    out.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    out.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return out;
}

} // namespace

bool TextEditForm::EditSource(const QString& source, QString& result) {
    TextEditForm form(QApplication::activeWindow());
    form.DatTxt->setPlainText(source);
    // Reads the box back to see whether it kept the source. Both sides have CR LF line ends, so a
    // difference in line ends alone raises no message. A no-break space does, since Qt returns it
    // as an ordinary space.
    if (form.Text() != withCrLf(source))
        WinAPI::InfoBox(LanguageOA::Text(TextKey::NotAllSourceDisplayed), &form);
    const bool ok = form.exec() == QDialog::Accepted;
    // The caller's result is written on acceptance only, so Cancel leaves it untouched.
    if (ok) result = form.Text();
    return ok;
}

TextEditForm::TextEditForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TextEditForm"));
    buildUi();
    resize(640, 480);
    // Centring comes first as the fallback; a position restored after it takes precedence.
    WinAPI::CenterForm(this);
    PrefsModule::RestoreFormPosition(this);
    LanguageModule::TranslateForm(this);
}

// Runs however the window was closed, so the position is kept after Cancel too. The widget part of
// the object is still alive here and can be asked for its geometry.
TextEditForm::~TextEditForm() {
    PrefsModule::SaveFormPosition(this);
}

void TextEditForm::buildUi() {
    menuBar = new QMenuBar(this);
    mnuFile = menuBar->addMenu(QString());
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    // The menus and actions start without captions; TranslateSelf fills them in.
    mnuCopyAll = mnuFile->addAction(QString(), this, &TextEditForm::mnuCopyAll_Click);
    mnuCopyAll->setObjectName(QStringLiteral("mnuCopyAll"));
    mnuSaveAsFile = mnuFile->addAction(QString(), this, &TextEditForm::mnuSaveAsFile_Click);
    mnuSaveAsFile->setObjectName(QStringLiteral("mnuSaveAsFile"));
    mnuFileUpdate = mnuFile->addAction(QString(), this, &QDialog::accept);
    mnuFileUpdate->setObjectName(QStringLiteral("mnuFileUpdate"));
    mnuEdit = menuBar->addMenu(QString());
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuParagraphTag = mnuEdit->addAction(QString(), this, &TextEditForm::mnuParagraphTag_Click);
    mnuParagraphTag->setObjectName(QStringLiteral("mnuParagraphTag"));
    mnuParagraphTag->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuConvertToTable = mnuEdit->addAction(QString(), this, &TextEditForm::mnuConvertToTable_Click);
    mnuConvertToTable->setObjectName(QStringLiteral("mnuConvertToTable"));

    DatTxt = new QPlainTextEdit(this);
    DatTxt->setObjectName(QStringLiteral("DatTxt"));
    DatTxt->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Wrapping is for display only and puts no line ends into the text.
    DatTxt->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    sbStatusBar->setSizeGripEnabled(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TextEditForm::TranslateSelf() {
    LanguageModule::SetCaption(this, LanguageOA::Text(TextKey::SourceHTMLCaption));
    const std::pair<QObject*, TextKey> captions[] = {
        {mnuFile, TextKey::MenuFile},
        {mnuCopyAll, TextKey::MenuCopyAll},
        {mnuSaveAsFile, TextKey::MenuSaveAsFile},
        {mnuFileUpdate, TextKey::MenuFileUpdate},
        {mnuEdit, TextKey::MenuEdit},
        {mnuParagraphTag, TextKey::MenuParagraphTag},
        {mnuConvertToTable, TextKey::MenuConvertToTable},
        {cmdOK, TextKey::ButtonOK},
        {cmdCancel, TextKey::ButtonCancel},
    };
    for (const auto& [control, key] : captions)
        LanguageModule::SetCaption(control, LanguageOA::Text(key));
    // New captions change the size hints that the layout is computed from, so the controls are
    // placed again.
    layoutControls();
}

QString TextEditForm::Text() const {
    return withCrLf(DatTxt->toPlainText());
}

void TextEditForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutControls();
}

void TextEditForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Typing goes straight into the text when the window opens.
    DatTxt->setFocus();
}

// OK keeps 150 twips from the right edge with Cancel under it, the status bar lies along
// the bottom and the text fills the rest up to 150 twips left of the buttons.
void TextEditForm::layoutControls() {
    const int top = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, width(), top);
    // Both buttons take the wider one's width, so neither caption is cut and their edges line up.
    const int buttonWidth = std::max(cmdOK->sizeHint().width(), cmdCancel->sizeHint().width());
    const int buttonHeight = cmdOK->sizeHint().height();
    const int statusHeight = sbStatusBar->sizeHint().height();
    const int buttonLeft = width() - px(kMarginTwips) - buttonWidth;
    cmdOK->setGeometry(buttonLeft, top + px(kMarginTwips), buttonWidth, buttonHeight);
    // In Qt bottom() is the last pixel row inside the button. If OK starts at 40 and is 24 high,
    // bottom() is 63; with 60 twips as 4 pixels Cancel starts at 67, leaving 3 rows free.
    cmdCancel->setGeometry(buttonLeft, cmdOK->geometry().bottom() + px(60), buttonWidth,
                           buttonHeight);
    sbStatusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    DatTxt->setGeometry(0, top, std::max(0, buttonLeft - px(kMarginTwips)),
                        std::max(0, height() - top - statusHeight));
}

void TextEditForm::mnuCopyAll_Click() {
    QApplication::clipboard()->setText(Text());
}

void TextEditForm::mnuSaveAsFile_Click() {
    QString path = A_Utils::ShowSaveDialog(QStringLiteral("Save text"),
                                           WinAPI::TempFolder() + QStringLiteral("temp.txt"),
                                           QStringLiteral("Text files (*.txt *.TXT)"));
    if (path.isEmpty()) return;
    // Only the file name is examined, so a dot in a folder name does not pass for an extension:
    // "notes" becomes "notes.txt", while "notes.html" stays.
    if (Strings::ExtensionOf(Strings::FileNameOf(path)).isEmpty()) path += QStringLiteral(".txt");
    // The text stays in the window; the author is told the file was not written, and why.
    QString why;
    // Of the reason, only the part after the last colon and space is shown.
    if (!Strings::WriteTextFile(path, Text(), &why))
        WinAPI::ErrorBox(Strings::PrintF(LanguageOA::Text(TextKey::FileSaveFailed), path,
                                         why.section(QStringLiteral(": "), -1)));
}

void TextEditForm::mnuParagraphTag_Click() {
    const QString text = Text();
    // One paragraph tag anywhere in the text, in either case, makes the command do nothing, so
    // using it twice does not wrap twice.
    if (text.contains(QLatin1String("<P>"), Qt::CaseInsensitive)) return;
    // Replacing the whole text also clears the box's undo history.
    DatTxt->setPlainText(QLatin1String("<P>") + text + QLatin1String("</P>"));
}

void TextEditForm::mnuConvertToTable_Click() {
    QTextCursor cursor = DatTxt->textCursor();
    // Qt separates the lines of a selection with paragraph separators, which MakeTable would not
    // split at; withCrLf turns them into CR LF.
    QString text = withCrLf(cursor.selectedText());
    if (!TableMakerForm::TableMaker(text)) return;
    // Replaces the selection, or inserts at the cursor if nothing was selected. The cursor is a
    // copy, so it has to be set back for the box to follow it.
    cursor.insertText(text);
    DatTxt->setTextCursor(cursor);
}
