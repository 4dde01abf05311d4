// The shared parts of the media fields.
#include "richtext/MediaFields.h"

#include "book/MediaPaths.h"
#include "book/TypeDefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/FFmpegModule.h"
#include "shell/A_Utils.h"
#include "shell/MainModule.h"
#include "uitext/LanguageOA.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace MediaFields {

FileRow MakeFileRow(QWidget* owner, bool readOnly) {
    FileRow row{new QLabel(owner), new QLineEdit(owner), new QPushButton(owner)};
    row.label->setObjectName(QStringLiteral("LabelFile"));
    row.box->setObjectName(QStringLiteral("txtFile"));
    row.box->setReadOnly(readOnly);
    // The owner sees the box's events first, so its eventFilter can catch the Delete key with
    // IsDeleteKey, even when the box is read-only.
    row.box->installEventFilter(owner);
    row.label->setBuddy(row.box);
    row.browse->setObjectName(QStringLiteral("cmdBrowse"));
    return row;
}

QString ChooseBookFile(TextKey title, const QString& proposedName, const QString& filter) {
    const QString chosen = A_Utils::ShowOpenDialog(
        LanguageOA::Text(title), Strings::FolderOf(gBook.Path), proposedName, filter);
    // Cancel is sorted out first, so an empty path is not made relative to the book's folder.
    return chosen.isEmpty() ? QString() : BookManager::RelativeToBookFolder(gBook, chosen);
}

// The type is tested before the cast: an event filter gets events of all kinds, and only a key
// event may be read as one.
bool IsDeleteKey(const QObject* watched, const QObject* box, const QEvent* event) {
    return watched == box && event->type() == QEvent::KeyPress &&
           static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Delete;
}

void LayoutFileRow(QLabel* label, QLineEdit* box, QPushButton* browse, int left, int top, int right,
                   int labelWidth) {
    constexpr int row = 22;
    const int browseWidth = qMax(80, browse->sizeHint().width());
    label->setGeometry(left, top, labelWidth, row);
    browse->setGeometry(right - browseWidth, top, browseWidth, row + 2);
    // With left 0, right 400, a label of 60 and a browse button of 80, the button starts at 320
    // and the box runs from 64 to 316, leaving 4 on each side.
    box->setGeometry(left + labelWidth + 4, top, qMax(40, browse->x() - 8 - left - labelWidth),
                     row);
}

bool Convert(const QString& file, bool chosen, TextKey progress, const QString& progressArgument,
             TextKey failure, const QString& target, const QString& options) {
    // The notice only informs: the call below is made in either case, and its result is the
    // answer. Student mode gets no notice.
    if (chosen && !StudentMode && !FFmpegModule::InBookFolder(file))
        WinAPI::InfoBox(Strings::PrintF(LanguageOA::Text(TextKey::ConvertOutsideBook),
                                        Strings::FileNameOf(file)));
    return FFmpegModule::ConvertMedia(Strings::PrintF(LanguageOA::Text(progress), progressArgument),
                                      LanguageOA::Text(failure), file, target, options);
}

QString ForBox(QString stored) {
    stored.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return stored;
}

// All line ends become LF first, then CR LF, so text that already has CR LF is not doubled. The
// pairs must go before the lone CR: otherwise "a\r\nb" would turn into two breaks.
QString ForPage(QString shown) {
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    shown.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return shown;
}

} // namespace MediaFields
