// The HTML viewer.
#include "richtext/v_HTML.h"

#include "foundation/Colors.h"
#include "foundation/FileNameModule.h"
#include "foundation/PrefsModule.h"
#include "foundation/Strings.h"
#include "foundation/WinAPI.h"
#include "richtext/FormShared.h"
#include "richtext/PrettyText.h"
#include "shell/A_UtilsMain.h"
#include "shell/ORVAAuthorForm.h"
#include "uitext/LanguageModule.h"
#include "uitext/LanguageOA.h"

#include <QFileInfo>
#include <QPointer>

namespace {

constexpr double kMarginShare = 0.05;
constexpr int kInsetTwips = 150;

// Becomes null by itself when the viewer is deleted, which WA_DeleteOnClose does on closing; the
// next Instance call then makes a new one.
QPointer<v_HTML>& instance() {
    static QPointer<v_HTML> viewer;
    return viewer;
}

bool isHtmlFile(const QString& text) {
    const QString extension = Strings::ExtensionOf(text).toUpper();
    return extension == QLatin1String(".HTM") || extension == QLatin1String(".HTML");
}

} // namespace

// Without a loaded main window the viewer is made with no parent.
v_HTML* v_HTML::Instance() {
    QPointer<v_HTML>& viewer = instance();
    if (!viewer) {
        ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
        viewer = new v_HTML(main ? main->EditArea() : nullptr);
    }
    return viewer;
}

// Never creates the viewer, so the result can be null.
v_HTML* v_HTML::Loaded() {
    return instance().data();
}

// Starts hidden, with the margins hidden too; Stuff fills the text and then has FormShared show
// the borders.
v_HTML::v_HTML(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("v_HTML"));
    setAttribute(Qt::WA_DeleteOnClose);
    hide();
    fxBorder0 = new FXLabel(this);
    fxBorder0->setObjectName(QStringLiteral("fxBorder0"));
    fxBorder1 = new FXLabel(this);
    fxBorder1->setObjectName(QStringLiteral("fxBorder1"));
    // The right margin runs the other way.
    fxBorder1->SetColor1(fxBorder0->Color2());
    fxBorder1->SetColor2(fxBorder0->Color1());
    fxBorder0->hide();
    fxBorder1->hide();
    fText = new PrettyText(this);
    fText->setObjectName(QStringLiteral("fText"));
    fText->SetReadOnly(true);
    Colors::FlattenBorderGradients(this);
    LanguageModule::TranslateForm(this);
    // Comes after the children are made, since a resize places both borders and the text field.
    A_Utils::LayoutChildForm(this);
}

// The extension alone decides: "Notes.HTM" is read as a file, other text is shown as HTML.
void v_HTML::Stuff(const QString& fileOrHtml) {
    QString html = fileOrHtml;
    QString folder;
    if (isHtmlFile(fileOrHtml)) {
        const QString path = FileNameModule::ResolvePath(FileNameModule::ToSlashes(fileOrHtml));
        folder = QFileInfo(path).absolutePath();
        // An empty result has two meanings: an existing empty file stays blank, while a path that
        // is no file gets the message, with the name encoded so that a "<" in it shows as text.
        html = QFileInfo(path).isFile() ? Strings::ReadTextFile(path) : QString();
        if (html.isEmpty() && !QFileInfo(path).isFile())
            html = Strings::PrintF(LanguageOA::Text(TextKey::FileMissing),
                                   Strings::HTMLEncode(fileOrHtml));
    }
    // Set before the HTML so that relative addresses resolve while it loads. The closing slash
    // makes "a.png" resolve inside the folder, not beside it. A fragment clears the base, so the
    // previous file's folder is not reused.
    fText->URLBase = folder.isEmpty() ? QString() : folder + QLatin1Char('/');
    fText->HTMLWithFont(html, gPrefs.UserFontName, gPrefs.UserFontSize);
    FormShared::ShowBorders(this);
}

void v_HTML::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    int left = 0;
    int rightLeft = 0;
    // Gives back, in twips, where the left margin ends and the right one begins.
    FormShared::PlaceBorders(this, kMarginShare, &left, &rightLeft);
    // The text keeps 150 twips from both margins, the top and the bottom: between 600 and 11400 it
    // is 11400 - 600 - 300 = 10500 wide. The floor of 15 keeps the size positive in a very small
    // window.
    FormShared::MoveIfChanged(fText, left + kInsetTwips, kInsetTwips,
                              std::max(15, rightLeft - left - 2 * kInsetTwips),
                              std::max(15, WinAPI::PixelsToTwips(height()) - 2 * kInsetTwips));
}
