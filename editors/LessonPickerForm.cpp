// The lesson picker.
#include "editors/LessonPickerForm.h"

#include "book/LessonInfoModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "shell/A_Utils.h"
#include "shell/DialogButtons.h"
#include "shell/HiddenHelperImageBank.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Lists the installed lessons in a tree under their categories and starts the one the author
// accepts. Each node carries a row number that leads back to gLessons: selecting a node looks the
// row up to show the lesson's details and to switch the OK button, and StartLesson looks it up
// again after the dialog closes. Rows count from 1, so that 0 can mark a category or no selection.
constexpr int RowRole = Qt::UserRole; // the lesson row, 0 for a category
enum Picture { PictureFolder = 5, PictureLesson = 30, PictureBook = 31 };

// Without an image bank the nodes get an empty icon and the list still works.
QIcon picture(int number) {
    HiddenHelperImageBank* bank = HiddenHelperImageBank::Load();
    return bank ? bank->PageIcon(number) : QIcon();
}
} // namespace

// The widgets must exist before they are translated and before fillLessons writes to the info box
// and the tree.
LessonPickerForm::LessonPickerForm(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("LessonPickerForm"));
    setModal(true);
    buildUi();
    LanguageModule::TranslateForm(this);
    fillLessons();
}

void LessonPickerForm::buildUi() {
    tvLessons = new QTreeWidget(this);
    tvLessons->setObjectName(QStringLiteral("tvLessons"));
    tvLessons->setHeaderHidden(true);
    // The signal also passes the node that was left, which the lambda drops. It follows keyboard
    // moves as well as clicks.
    connect(tvLessons, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { tvLessons_NodeClick(node); });
    txtInfo = new QPlainTextEdit(this);
    txtInfo->setObjectName(QStringLiteral("txtInfo"));
    txtInfo->setReadOnly(true);
    txtInfo->setFixedHeight(70);
    LabelNote = new QLabel(this);
    LabelNote->setObjectName(QStringLiteral("LabelNote"));
    LabelNote->setWordWrap(true);
    QDialogButtonBox* buttons = DialogButtons::OkCancel(this, cmdOK, cmdCancel);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // OK stays off until a node with a lesson row is selected, so accepting implies a lesson.
    cmdOK->setEnabled(false);
    auto* root = new QVBoxLayout(this);
    root->addWidget(tvLessons, 1);
    root->addWidget(txtInfo);
    root->addWidget(LabelNote);
    root->addWidget(buttons);
    resize(420, 420);
}

void LessonPickerForm::TranslateSelf() {
    LanguageModule::SetCaption(this, LanguageOA::Text(TextKey::LessonPickCaption));
    LanguageModule::SetCaption(LabelNote, LanguageOA::Text(TextKey::LessonPickNote));
    DialogButtons::TranslateOkCancel(cmdOK, cmdCancel);
}

// The three values fill the placeholders of the translated text in this order: code, folder, tool.
void LessonPickerForm::showInfo(const QString& code, const QString& folder, const QString& tool) {
    txtInfo->setPlainText(
        Strings::PrintF(LanguageOA::Text(TextKey::MsgLessonInfo), code, folder, tool));
}

void LessonPickerForm::fillLessons() {
    showInfo(QString(), QString(), QString());
    // When the lesson list cannot be loaded the dialog still opens, with an empty tree and OK
    // disabled.
    if (!A_Utils::LoadLessonInfo()) {
        WinAPI::InfoBox(LanguageOA::Text(TextKey::ErrMissingLessonInfo), this);
        return;
    }
    QTreeWidgetItem* category = nullptr;
    for (int row = 1; row <= gLessons.size(); ++row) {
        const LessonInfoRecord& lesson = gLessons.at(row - 1);
        // A category node is started whenever the category differs from that of the row before, so
        // the lessons must come grouped. Rows with categories A, A, B, A would give three nodes,
        // two of them named A.
        if (!category || lesson.Column5 != category->text(0)) {
            category = new QTreeWidgetItem(tvLessons, QStringList{lesson.Column5});
            category->setIcon(0, picture(PictureFolder));
            category->setData(0, RowRole, 0);
        }
        auto* node = new QTreeWidgetItem(category, QStringList{lesson.Title});
        const bool book =
            lesson.AuthoringTool.compare(QLatin1String("ORVA Author"), Qt::CaseInsensitive) == 0;
        node->setIcon(0, picture(book ? PictureBook : PictureLesson));
        node->setData(0, RowRole, row);
    }
    tvLessons->expandAll();
}

int LessonPickerForm::ChosenLesson() const {
    const QTreeWidgetItem* node = tvLessons->currentItem();
    return node ? node->data(0, RowRole).toInt() : 0;
}

// Null nodes and categories both come out as row 0, so they share the branch that clears the
// details and disables OK. The upper bound guards the lookup in gLessons.
void LessonPickerForm::tvLessons_NodeClick(QTreeWidgetItem* node) {
    const int row = node ? node->data(0, RowRole).toInt() : 0;
    if (row < 1 || row > gLessons.size()) {
        txtInfo->setPlainText(LanguageOA::Text(TextKey::NotApplicable));
        cmdOK->setEnabled(false);
        return;
    }
    const LessonInfoRecord& lesson = gLessons.at(row - 1);
    showInfo(lesson.Code, lesson.Folder + QLatin1Char('/') + lesson.Code, lesson.AuthoringTool);
    cmdOK->setEnabled(true);
}

void LessonPickerForm::StartLesson() {
    LessonPickerForm form(ORVAAuthorForm::Loaded());
    WinAPI::CenterForm(&form, ORVAAuthorForm::Loaded());
    if (form.exec() != QDialog::Accepted) return;
    // The row is checked again before it is used as an index, since 0 means that no lesson was
    // chosen.
    const int row = form.ChosenLesson();
    if (row < 1 || row > gLessons.size()) return;
    const QString code = gLessons.at(row - 1).Code;
    form.hide();
    A_Utils::RunLesson(code);
}
