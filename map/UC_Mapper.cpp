// The lesson map control: its toolbar, zoom box and balloon, selection and navigation,
// the mouse and keys on the diagram, the map options, and its place in the program.
#include "map/UC_Mapper.h"

#include "book/BookManagerOutline.h"
#include "editors/PropertyManager.h"
#include "foundation/PrefsModule.h"
#include "foundation/WinAPI.h"
#include "map/FlowDiagram.h"
#include "shell/A_GlobalVars.h"
#include "shell/A_UtilsNav.h"
#include "shell/A_UtilsPages.h"
#include "shell/ORVAAuthorForm.h"
#include "shell/ShellHooks.h"
#include "uitext/LanguageOA.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace {

// Scroll positions of the diagram are kept in twips while node rectangles are in diagram units;
// multiplying or dividing by this factor converts between the two wherever the view is scrolled.
constexpr int kTwips = WinAPI::TwipsPerPixel;

// The toolbar's pictures, drawn.
QIcon drawnIcon(const QString& key) {
    // A key that matches none of the branches below leaves the pixmap fully transparent, so a
    // misspelt key gives an empty button and no error.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(QColor(40, 40, 40), 1.4);
    p.setPen(pen);
    if (key == QLatin1String("outlineIcon")) {
        // Four rows at y = 2, 6, 10 and 14. The first starts at x = 1 and the others at 5, which
        // gives the look of a heading with three entries under it.
        for (int i = 0; i < 4; ++i) {
            const int indent = (i == 0) ? 1 : 5;
            p.fillRect(indent, 2 + i * 4, 2, 2, QColor(40, 40, 40));
            p.drawLine(indent + 4, 3 + i * 4, 15, 3 + i * 4);
        }
    } else if (key == QLatin1String("zoominIcon") || key == QLatin1String("zoomoutIcon")) {
        p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
        // The thick pen is for the handle alone; the thin one is put back before the sign inside
        // the lens is drawn.
        p.setPen(QPen(QColor(40, 40, 40), 2.2));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
        p.setPen(pen);
        p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
        // The horizontal stroke above serves both icons as the minus; this vertical one turns it
        // into a plus.
        if (key == QLatin1String("zoominIcon")) p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
    } else if (key == QLatin1String("buildchartIcon") ||
               key == QLatin1String("buildcharttodoIcon")) {
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(QRectF(5.5, 1.5, 5, 4));
        p.drawRect(QRectF(1.5, 10.5, 5, 4));
        p.drawRect(QRectF(9.5, 10.5, 5, 4));
        p.drawLine(QPointF(8, 5.5), QPointF(4, 10.5));
        p.drawLine(QPointF(8, 5.5), QPointF(12, 10.5));
        // The same chart with a red dot in the upper right corner, shown by ShowRebuildFlag while
        // the map is out of date.
        if (key == QLatin1String("buildcharttodoIcon")) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(220, 30, 30));
            p.drawEllipse(QRectF(10, 0, 6, 6));
        }
    } else if (key == QLatin1String("balloonIcon")) {
        QPainterPath path;
        path.addRoundedRect(QRectF(1.5, 1.5, 13, 9), 3, 3);
        // The tail is a second subpath. Its two ends lie on the lower edge of the body, y = 1.5 +
        // 9 = 10.5, so it joins the balloon without a gap.
        path.moveTo(4, 10.5);
        path.lineTo(3, 14.5);
        path.lineTo(8, 10.5);
        p.setBrush(QColor(255, 255, 210));
        p.drawPath(path);
    } else if (key == QLatin1String("selectbelowIcon")) {
        p.setBrush(QColor(136, 136, 240));
        p.drawRect(QRectF(5.5, 1.5, 5, 4));
        p.setBrush(QColor(240, 240, 240));
        p.drawRect(QRectF(1.5, 10.5, 5, 4));
        p.drawRect(QRectF(9.5, 10.5, 5, 4));
        p.drawLine(QPointF(8, 5.5), QPointF(8, 8));
        p.drawLine(QPointF(4, 8), QPointF(12, 8));
        p.drawLine(QPointF(4, 8), QPointF(4, 10.5));
        p.drawLine(QPointF(12, 8), QPointF(12, 10.5));
    } else if (key == QLatin1String("linksIcon")) {
        p.setPen(QPen(QColor(0, 160, 160), 1.6));
        p.drawRoundedRect(QRectF(1.5, 5.5, 7, 5), 2.5, 2.5);
        p.drawRoundedRect(QRectF(7.5, 5.5, 7, 5), 2.5, 2.5);
    } else if (key == QLatin1String("gridIcon")) {
        p.setPen(QPen(QColor(90, 90, 90), 1));
        for (int i = 2; i <= 14; i += 4) {
            p.drawLine(i, 1, i, 15);
            p.drawLine(1, i, 15, i);
        }
    }
    // The painter has to let go of the pixmap before the pixmap is copied into the icon.
    p.end();
    return QIcon(pixmap);
}

// Holds the one map of the program. The QPointer turns null by itself when the widget is
// destroyed, for instance along with its parent, so Instance can then make a new one and
// MapperTerminate finds nothing to do.
QPointer<UC_Mapper>& programMap() {
    static QPointer<UC_Mapper> map;
    return map;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Balloon
// ---------------------------------------------------------------------------------------

BalloonControl::BalloonControl(QWidget* parent) : QWidget(parent), m_close(new QToolButton(this)) {
    setObjectName(QStringLiteral("ToolTip"));
    m_close->setObjectName(QStringLiteral("CloseButton"));
    m_close->setText(QStringLiteral("x"));
    m_close->setAutoRaise(true);
    // Hidden until SetCanClose(true) asks for it.
    m_close->setVisible(false);
    // The balloon does not hide itself: it only passes the click on as CloseBalloon, and the owner
    // decides. UC_Mapper connects that signal to hide().
    connect(m_close, &QToolButton::clicked, this, &BalloonControl::CloseBalloon);
    resize(200, 80);
}

void BalloonControl::SetBackColor(const QColor& color) {
    m_back = color;
    update();
}

void BalloonControl::SetCanClose(bool canClose) {
    m_canClose = canClose;
    m_close->setVisible(canClose);
}

void BalloonControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(m_back);
    // The rectangle is drawn in by half a pixel on each side so that the one-pixel outline falls
    // inside the widget and is not cut off at its edges.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

void BalloonControl::resizeEvent(QResizeEvent*) {
    // The close button stands 375 twips from the right edge.
    const int size = 16;
    // The distance is measured to the button's left side and depends on the width, so it has to be
    // worked out again at each resize.
    m_close->setGeometry(width() - WinAPI::TwipsToPixels(375), 4, size, size);
}

// ---------------------------------------------------------------------------------------
// The control
// ---------------------------------------------------------------------------------------

UC_Mapper::UC_Mapper(QWidget* parent)
    : QWidget(parent), FC(new FlowDiagram(this)), MapperToolBar(new QToolBar(this)),
      tbZoom(new QComboBox(this)), ToolTip(new BalloonControl(this)),
      m_topicMenu(new QMenu(this)) {
    setObjectName(QStringLiteral("UC_Mapper"));
    FC->setObjectName(QStringLiteral("FC"));
    MapperToolBar->setObjectName(QStringLiteral("MapperToolBar"));
    MapperToolBar->setIconSize(QSize(16, 16));
    tbZoom->setObjectName(QStringLiteral("tbZoom"));
    m_topicMenu->setObjectName(QStringLiteral("outlineMenu"));

    // Makes a button and files it in m_buttons under its object name. TranslateSelf,
    // RefreshOptionChecks and ShowRebuildFlag look buttons up by that name and use the result
    // without a null check, so a key changed here must be changed there too.
    const auto addButton = [this](const QString& key, const QString& icon, bool toggle) {
        auto* button = new QToolButton(MapperToolBar);
        button->setObjectName(key);
        button->setIcon(drawnIcon(icon));
        button->setCheckable(toggle);
        button->setAutoRaise(true);
        // Focus by Tab only: clicking a button leaves the keyboard where it was, so the diagram
        // goes on receiving its keys.
        button->setFocusPolicy(Qt::TabFocus);
        MapperToolBar->addWidget(button);
        m_buttons.insert(key, button);
        return button;
    };
    QToolButton* outline = addButton(QStringLiteral("outlineButton"), QStringLiteral("outlineIcon"), false);
    outline->setMenu(m_topicMenu);
    // The button has two parts: the main part goes to the Contents page, the arrow opens the topic
    // menu.
    outline->setPopupMode(QToolButton::MenuButtonPopup);
    connect(outline, &QToolButton::clicked, this, [this] { SelectPage(QStringLiteral("Contents")); });
    // Each topic carries its page name as the action's data. An empty name means the topic leads
    // to no page, which is told to the author instead of being looked up.
    connect(m_topicMenu, &QMenu::triggered, this, [this](QAction* item) {
        const QString page = item->data().toString();
        if (page.isEmpty()) {
            WinAPI::ErrorBox(text(TextKey::MapperTopicNoLink));
            return;
        }
        SelectPage(page);
    });
    connect(addButton(QStringLiteral("zoominButton"), QStringLiteral("zoominIcon"), false),
            &QToolButton::clicked, this, &UC_Mapper::ZoomIn);
    connect(addButton(QStringLiteral("zoomoutButton"), QStringLiteral("zoomoutIcon"), false),
            &QToolButton::clicked, this, &UC_Mapper::ZoomOut);
    tbZoom->setEditable(true);
    // Typed levels are used but do not join the list, which keeps its three entries.
    tbZoom->setInsertPolicy(QComboBox::NoInsert);
    tbZoom->addItems({QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("100%")});
    tbZoom->setCurrentIndex(2);
    tbZoom->setMinimumContentsLength(5);
    tbZoom->setFocusPolicy(Qt::StrongFocus);
    MapperToolBar->addWidget(tbZoom);
    // A level counts once it is chosen: clicked or entered, not while the list is browsed.
    connect(tbZoom, &QComboBox::activated, this, [this](int) { zoomBoxChosen(); });
    // The box and its inner editor are both watched, because the loss of focus may be delivered to
    // either of them.
    tbZoom->installEventFilter(this);
    if (tbZoom->lineEdit()) tbZoom->lineEdit()->installEventFilter(this);
    connect(addButton(QStringLiteral("buildchartButton"), QStringLiteral("buildchartIcon"), false),
            &QToolButton::clicked, this, &UC_Mapper::mnuMapperRebuild_Click);
    // A checkable button flips its own check mark before clicked is raised. The handlers ignore
    // that mark: they invert the stored preference, and RefreshOptionChecks then sets the button
    // from it.
    connect(addButton(QStringLiteral("balloonButton"), QStringLiteral("balloonIcon"), true),
            &QToolButton::clicked, this, &UC_Mapper::mnuMapperShowBalloons_Click);
    connect(addButton(QStringLiteral("selectbelowButton"), QStringLiteral("selectbelowIcon"), true),
            &QToolButton::clicked, this, &UC_Mapper::mnuMapperDragBelow_Click);
    connect(addButton(QStringLiteral("linksButton"), QStringLiteral("linksIcon"), true),
            &QToolButton::clicked, this, &UC_Mapper::mnuMapperShowAllLinks_Click);
    connect(addButton(QStringLiteral("gridButton"), QStringLiteral("gridIcon"), true),
            &QToolButton::clicked, this, &UC_Mapper::mnuMapperShowGrid_Click);

    ToolTip->hide();
    connect(ToolTip, &BalloonControl::CloseBalloon, ToolTip, &QWidget::hide);

    // The diagram's events arrive in order: MouseDown records the node under the pointer in
    // m_pressed, and MouseUp and Click rely on that record.
    connect(FC, &FlowDiagram::MouseDown, this, &UC_Mapper::onMouseDown);
    connect(FC, &FlowDiagram::MouseMove, this, &UC_Mapper::onMouseMove);
    connect(FC, &FlowDiagram::MouseUp, this, &UC_Mapper::onMouseUp);
    connect(FC, &FlowDiagram::Click, this, &UC_Mapper::onClick);
    connect(FC, &FlowDiagram::DblClick, this, &UC_Mapper::onDblClick);
    connect(FC, &FlowDiagram::KeyPress, this, &UC_Mapper::onKeyPress);

    // These calls need every button to be registered in m_buttons already, so they stay at the end
    // of the constructor.
    TranslateSelf();
    RefreshOptionChecks();
    layoutChildren();
}

QString UC_Mapper::text(TextKey key) {
    return LanguageOA::Text(key);
}

UC_Mapper::~UC_Mapper() {
    // The map is cleared here, while the diagram still exists; Qt deletes the child widgets only
    // afterwards, in the base class destructor.
    ClearMap();
}

// Gives null for an unknown key.
QToolButton* UC_Mapper::Button(const QString& key) const {
    return m_buttons.value(key);
}

void UC_Mapper::layoutChildren() {
    // The toolbar takes the height it asks for and the diagram gets the rest, never less than zero
    // when the control is lower than its toolbar.
    const int barHeight = MapperToolBar->sizeHint().height();
    MapperToolBar->setGeometry(0, 0, width(), barHeight);
    FC->setGeometry(0, barHeight, width(), std::max(0, height() - barHeight));
}

void UC_Mapper::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

// Watches two sources: the zoom box, and the navigator frame on which Instance installs this
// filter. Once the map has moved into a tab, its parent is no longer that frame, so the frame's
// resize events stop having any effect on it.
bool UC_Mapper::eventFilter(QObject* watched, QEvent* event) {
    // Leaving the box takes what was typed; opening its own list does not leave it.
    if ((watched == tbZoom || (tbZoom->lineEdit() && watched == tbZoom->lineEdit())) &&
        event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
        zoomBoxChosen();
    // The navigator frame the map fills until a tab hosts it.
    if (watched == parentWidget() && event->type() == QEvent::Resize &&
        watched == A_GlobalVars::Navigator())
        setGeometry(parentWidget()->rect());
    // The events are only observed; they still go on to the widget they were meant for.
    return QWidget::eventFilter(watched, event);
}

// Records that the map no longer matches the book, or matches it again, and swaps the icon to show
// it. Raising the flag on a visible map also starts the countdown to a rebuild.
void UC_Mapper::ShowRebuildFlag(bool showIt) {
    m_rebuildFlag = showIt;
    Button(QStringLiteral("buildchartButton"))
        ->setIcon(drawnIcon(showIt ? QStringLiteral("buildcharttodoIcon")
                                   : QStringLiteral("buildchartIcon")));
    rebuildWhenStale();
}

// True only for a chart that was built and has not been flagged since. The MapperBuilt hook
// answers with this and not with m_built alone.
bool UC_Mapper::Current() const {
    return m_built && !m_rebuildFlag;
}

// Builds nothing itself, it only starts the countdown. One that is already running is left alone,
// so a series of page changes does not keep pushing the rebuild back from here.
void UC_Mapper::rebuildWhenStale() {
    // Pages added, deleted or renamed and a new outline show on the map the author is
    // looking at; a hidden map catches up when it is shown.
    if (m_built && m_rebuildFlag && isVisible() && gTimerBuildMapper <= 0) gTimerBuildMapper = 1000;
}

void UC_Mapper::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The widget already counts as visible at this point, so the isVisible() test in
    // rebuildWhenStale passes.
    rebuildWhenStale();
}

void UC_Mapper::TranslateSelf() {
    const struct {
        const char* key;
        TextKey tip;
    } tips[] = {{"outlineButton", TextKey::outlineButtonTip},
                {"zoominButton", TextKey::zoominButtonTip},
                {"zoomoutButton", TextKey::zoomoutButtonTip},
                {"buildchartButton", TextKey::buildchartButtonTip},
                {"balloonButton", TextKey::balloonButtonTip},
                {"selectbelowButton", TextKey::selectbelowButtonTip},
                {"linksButton", TextKey::linksButtonTip},
                {"gridButton", TextKey::gridButtonTip}};
    for (const auto& tip : tips) {
        QToolButton* button = Button(QLatin1String(tip.key));
        button->setToolTip(text(tip.tip));
        // The buttons show pictures and no words, so a screen reader depends on this name.
        button->setAccessibleName(text(tip.tip));
    }
    tbZoom->setToolTip(text(TextKey::tbZoomTip));
    tbZoom->setAccessibleName(text(TextKey::tbZoomTip));
    ToolTip->CloseButton()->setToolTip(text(TextKey::BalloonCloseTip));
}

// ---------------------------------------------------------------------------------------
// Options and zoom
// ---------------------------------------------------------------------------------------

void UC_Mapper::Initialize() {
    // Runs once. A second pass would put the default options back over what the author has since
    // chosen.
    if (m_initialized) return;
    m_initialized = true;
    gPrefs.MapperShowGrid = true;
    gPrefs.MapperShowBalloons = false;
    gPrefs.MapperShowAllLinks = false;
    gPrefs.MapperDragBelow = true;
    // The map's font preferences start from whatever font the diagram already has.
    gPrefs.MapperFontName = FC->font().family();
    gPrefs.MapperFontSize = FC->font().pointSize();
    FC->SetGridShown(true);
    RefreshOptionChecks();
    setFont(FC->font());
    FC->CanDrawNodes = false;
    FC->CanDrawLinks = false;
    FC->SelectionMode = 1;
}

void UC_Mapper::ZoomIn() {
    // The current zoom is rounded to a whole percent before it is multiplied: 100 becomes 125,
    // then 156.25, and the next step starts from 156 and gives 195.
    SetZoom(std::lrint(FC->XZoom()) * 1.25);
}

void UC_Mapper::ZoomOut() {
    // 0.8 is the inverse of the 1.25 in ZoomIn, so one step out undoes one step in: 125 * 0.8 =
    // 100.
    SetZoom(std::lrint(FC->XZoom()) * 0.8);
}

// The buttons, the keys and the zoom box all end up here, so the limits, the grid and the text of
// the box are kept in step in one place.
void UC_Mapper::SetZoom(double percent) {
    // Held between 10 and 400 percent: zooming in from 400 asks for 500 and stays at 400.
    const double value = std::clamp(percent, 10.0, 400.0);
    FC->SetZoom(value, value);
    // Below 25 percent the grid is hidden but the preference is kept, so it comes back by itself:
    // 25 * 0.8 = 20 hides it, 20 * 1.25 = 25 shows it again.
    FC->SetGridShown(value >= 25 && gPrefs.MapperShowGrid);
    // The text is taken from the diagram's own zoom, so it replaces what was typed: an entry of
    // 900 ends up as the limit that was applied.
    tbZoom->setEditText(QString::number(std::lrint(FC->XZoom())) + QLatin1Char('%'));
}

void UC_Mapper::zoomBoxChosen() {
    // Takes the number at the start and ignores what follows, so "75", "75%" and " 62.5 %" all
    // work. The decimal sign is a point: "62,5" is read as 62.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)"));
    const QRegularExpressionMatch match = leadingNumber.match(tbZoom->currentText());
    // Text without a leading number, such as "abc" or "-50", leaves the zoom as it is.
    if (!match.hasMatch()) return;
    const double value = match.captured(1).toDouble();
    // Zero is ignored, while a small value such as 5 goes on and is raised to 10 by SetZoom.
    if (value > 0) SetZoom(value);
}

void UC_Mapper::ShowGrid(bool showTheGrid) {
    gPrefs.MapperShowGrid = showTheGrid;
    FC->SetGridShown(showTheGrid);
    RefreshOptionChecks();
}

void UC_Mapper::SetShowBalloons(bool on) {
    gPrefs.MapperShowBalloons = on;
    // Switching the option off also takes away a balloon that is still on screen.
    if (!on) ToolTip->hide();
    RefreshOptionChecks();
}

void UC_Mapper::SetDragBelow(bool on) {
    // Takes effect at the next press on a node, when MarkSubtreeForDrag reads the preference
    // again.
    gPrefs.MapperDragBelow = on;
    RefreshOptionChecks();
}

void UC_Mapper::SetShowAllLinks(bool on) {
    gPrefs.MapperShowAllLinks = on;
    // The links are updated first and the diagram is redrawn afterwards, so that the new state is
    // what gets painted.
    ApplyShowAllLinks();
    FC->Redraw();
    RefreshOptionChecks();
}

// Copies the preferences to the toolbar buttons and to the menu entries of the same options.
// gPrefs is the one source, so code that changes one of these options calls this afterwards.
// setChecked raises neither clicked nor triggered, so no handler is set off from here.
void UC_Mapper::RefreshOptionChecks() {
    const struct {
        const char* button;
        const char* entry;
        bool on;
    } toggles[] = {{"balloonButton", "mnuMapperShowBalloons", gPrefs.MapperShowBalloons},
                   {"selectbelowButton", "mnuMapperDragBelow", gPrefs.MapperDragBelow},
                   {"gridButton", "mnuMapperShowGrid", gPrefs.MapperShowGrid},
                   {"linksButton", "mnuMapperShowAllLinks", gPrefs.MapperShowAllLinks}};
    ORVAAuthorForm* main = ORVAAuthorForm::Loaded();
    for (const auto& toggle : toggles) {
        Button(QLatin1String(toggle.button))->setChecked(toggle.on);
        // The main form may not be loaded yet, as when the map is constructed early; the toolbar
        // is brought up to date even so.
        if (!main) continue;
        // An entry that is not found by its name is skipped.
        if (QAction* entry = main->findChild<QAction*>(QLatin1String(toggle.entry))) {
            entry->setCheckable(true);
            entry->setChecked(toggle.on);
        }
    }
}

void UC_Mapper::mnuMapperRebuild_Click() {
    BuildChart();
}
void UC_Mapper::mnuMapperZoomIn_Click() {
    ZoomIn();
}
void UC_Mapper::mnuMapperZoomOut_Click() {
    ZoomOut();
}
void UC_Mapper::mnuMapperShowBalloons_Click() {
    // Inverts the stored preference and asks no button or menu for its state, so the toolbar and
    // the menu can share the handler. The three toggles below work the same way.
    SetShowBalloons(!gPrefs.MapperShowBalloons);
}
void UC_Mapper::mnuMapperDragBelow_Click() {
    SetDragBelow(!gPrefs.MapperDragBelow);
}
void UC_Mapper::mnuMapperShowGrid_Click() {
    ShowGrid(!gPrefs.MapperShowGrid);
}
void UC_Mapper::mnuMapperShowAllLinks_Click() {
    SetShowAllLinks(!gPrefs.MapperShowAllLinks);
}
void UC_Mapper::mnuMapperPrint_Click() {
    // Goes through a replaceable function that does nothing until InstallHooks sets it; preview
    // and copy do the same.
    Mapper::PrintMap(this);
}
void UC_Mapper::mnuMapperPrintPreview_Click() {
    Mapper::PrintPreviewMap(this);
}
void UC_Mapper::mnuMapperCopy_Click() {
    Mapper::CopyMap(this);
}

// ---------------------------------------------------------------------------------------
// Selection and navigation
// ---------------------------------------------------------------------------------------

void UC_Mapper::SelectPage(const QString& pageName, bool fromNavigation) {
    // While GotoPageOrBranch is changing the page, the program may report that change back to the
    // map. The m_navigating test drops the report, so the two cannot call each other in a circle.
    if (!m_built || m_navigating) return;
    FlowChartPage* page = FindNewPage(pageName, false);
    if (!page || !page->ChartNode) return;
    // The page is centred in any case. When the request came from the program's own navigation,
    // the node is only highlighted, since the page is already being opened.
    selectNode(page->ChartNode, true, !fromNavigation);
}

void UC_Mapper::SelectNode(DiagramNode* node, bool forceCentre) {
    selectNode(node, forceCentre, true);
}

// Moves the highlight, scrolls the node into view and, if asked, opens its page or branch. A null
// node clears the selection. Calls made during a navigation are ignored.
void UC_Mapper::selectNode(DiagramNode* node, bool forceCentre, bool navigate) {
    if (m_navigating) return;
    // The node that loses the selection gets back the colour of its kind. If the same node is
    // selected again there is nothing to restore.
    if (m_selection && m_selection != node)
        m_selection->SetFillColor(
            MapperModule::Color(MapperModule::KindBackColor(MapperModule::NodeKind(m_selection))));
    if (node) {
        // A branch box keeps its own colour when selected; other nodes take the selection colour.
        if (!MapperModule::IsBranchNode(node))
            node->SetFillColor(MapperModule::Color(MapperModule::SelectedColor));
        node->MakeCurrent();
        // The visible area is worked out in diagram units: scroll offsets are converted from
        // twips, and viewport pixels are divided by the scale. A viewport 800 pixels wide shows
        // 400 units at 200 percent.
        const double sx = FC->XZoom() / 100.0;
        const double sy = FC->YZoom() / 100.0;
        const double visibleLeft = FC->XScroll() / double(kTwips);
        const double visibleTop = FC->YScroll() / double(kTwips);
        const double visibleWidth = FC->viewport()->width() / sx;
        const double visibleHeight = FC->viewport()->height() / sy;
        const QRectF r = node->SceneRect();
        // A margin is kept at the right (16) and at the bottom (46). If the view ends at 400, a
        // node whose right edge is at 390 already counts as out of view, because 390 + 16 = 406.
        const bool outOfView = r.right() + 16 > visibleLeft + visibleWidth ||
                               r.left() < visibleLeft || r.top() < visibleTop ||
                               r.bottom() + 46 > visibleTop + visibleHeight;
        if (forceCentre || outOfView) {
            // Puts the middle of the node in the middle of the view: with a left edge of 1000, a
            // width of 100 and 400 units visible, the scroll position is 1000 + 50 - 200 = 850
            // units, turned into twips.
            FC->SetXScroll(int(std::lrint((r.left() + r.width() / 2 - visibleWidth / 2) * kTwips)));
            FC->SetYScroll(int(std::lrint((r.top() + r.height() / 2 - visibleHeight / 2) * kTwips)));
        }
        // Selecting the same node again may centre it but does not open its page a second time.
        if (navigate && node != m_selection) {
            // Opening a page runs code outside the map, which may remove the node. The guard
            // notices that, and the selection then becomes empty instead of pointing at a deleted
            // node.
            QPointer<DiagramNode> guard = node;
            GotoPageOrBranch(PageOfNode(node), BranchOfNode(node));
            if (!guard) node = nullptr;
        }
    }
    // Set only after the navigation. No other selection can come in between, because selectNode
    // returns at once while m_navigating is set.
    m_selection = node;
    FC->Redraw();
}

void UC_Mapper::GotoPageOrBranch(FlowChartPage* page, FlowChartBranch* branch) {
    if (!page && !branch) return;
    // The former value is put back at the end, not simply false, so a nested call does not lift
    // the guard of the outer one.
    const bool wasNavigating = m_navigating;
    m_navigating = true;
    const QString pageName = page ? page->Name : QString();
    const QString sourceName = branch && branch->SrcPage ? branch->SrcPage->Name : QString();
    IgnoringErrors([&] {
        if (page) {
            A_Utils::GotoPage(pageName, false);
            const int tab = PropertyManager::CurrentTab();
            // When only a page is opened and the current tab lies between Choices and Review, the
            // focus goes to the Question tab. With a branch this is skipped, since FocusBranch
            // picks the tab.
            if (!branch && tab >= PropertyTab::Choices && tab <= PropertyTab::Review)
                PropertyManager::FocusProperty(PropertyTab::Question, QString());
        }
        if (branch) {
            // A branch is edited on the page it starts from, so that page is opened and not the
            // one the branch leads to.
            A_Utils::GotoPage(sourceName, false);
            FocusBranch(branch);
        }
    });
    m_navigating = wasNavigating;
}

void UC_Mapper::FocusBranch(FlowChartBranch* branch) {
    if (!branch || branch->ID.isEmpty()) return;
    // The ID consists of a tab number, a tab character and the item: "3\tabc" gives tab 3 and item
    // "abc". Only the first tab character divides it, so an item may contain more of them.
    const int tab = branch->ID.section(QLatin1Char('\t'), 0, 0).toInt();
    const QString item = branch->ID.section(QLatin1Char('\t'), 1);
    PropertyManager::FocusProperty(tab, item);
}

// Works out, at each press, what belongs below the pressed page: its boxes, the pages it is boss
// of, their boxes, and so on down. The result is left in Marked on nodes and links and in Follow
// on the links that leave boxes.
void UC_Mapper::MarkSubtreeForDrag(DiagramNode* node) {
    // Old marks are cleared first. If the pressed node is a branch box, the walk below is skipped
    // and nothing stays marked.
    const QList<DiagramNode*> nodes = FC->Nodes();
    for (DiagramNode* n : nodes) {
        n->Marked = false;
        for (DiagramLink* link : n->OutLinks()) link->Marked = false;
    }
    if (node && MapperModule::IsPageNode(node)) {
        // Works through a waiting list, level by level, without recursion, so a deep lesson does
        // not use up the stack.
        QList<DiagramNode*> pending{node};
        while (!pending.isEmpty()) {
            DiagramNode* pageNode = pending.takeFirst();
            pageNode->Marked = true;
            FlowChartPage* page = PageOfNode(pageNode);
            for (DiagramLink* toBox : pageNode->OutLinks()) {
                DiagramNode* box = toBox->Destination();
                box->Marked = true;
                // A box that leads nowhere is marked with its page, but there is nothing below it.
                // For the others the first link gives the next page.
                if (box->OutLinks().isEmpty()) continue;
                DiagramNode* next = box->OutLinks().first()->Destination();
                FlowChartPage* nextPage = PageOfNode(next);
                // Goes down only to a page whose Boss is the current page. If A leads to B and C,
                // and B belongs to A but C to another page, pressing A marks B and leaves C. The
                // Marked test keeps a page that several boxes lead to from being queued twice.
                if (nextPage && page && nextPage->Boss == page && !next->Marked) {
                    next->Marked = true;
                    pending.append(next);
                }
            }
        }
    }
    // A link is marked only when both of its ends are; a link that leaves the marked group stays
    // unmarked.
    for (DiagramNode* n : nodes)
        for (DiagramLink* link : n->OutLinks())
            link->Marked = n->Marked && link->Destination()->Marked;
    for (DiagramNode* n : nodes) {
        // Links from a page to its boxes are passed over and keep the Follow they have. The links
        // leaving boxes are all set afresh, to false when the option is off.
        if (MapperModule::IsPageNode(n)) continue;
        for (DiagramLink* link : n->OutLinks()) link->Follow = gPrefs.MapperDragBelow && link->Marked;
    }
}

// ---------------------------------------------------------------------------------------
// Mouse and keys
// ---------------------------------------------------------------------------------------

void UC_Mapper::onMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint point) {
    IgnoringErrors([&] {
        // Both values are kept for later events: the point is the fixed spot for panning, and the
        // node is what MouseUp and Click act on.
        m_pressPoint = FC->DiagramPoint(point);
        m_pressed = FC->NodeAt(m_pressPoint);
        if (button == Qt::RightButton) {
            // A right press on empty ground starts panning; on a node it selects the node instead.
            if (!m_pressed) {
                m_panning = true;
                FC->SetMousePointer(99);
                return;
            }
            DiagramNode* node = m_pressed;
            SelectNode(node, false);
            // Only pages have a menu; a right press on a branch box just selects it.
            if (node && MapperModule::IsPageNode(node))
                popupNodeMenu(node, FC->viewport()->mapToGlobal(point));
            return;
        }
        // Has to happen at the press, so that the marks are ready before a drag moves anything.
        if (m_pressed) MarkSubtreeForDrag(m_pressed);
    });
}

void UC_Mapper::onMouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, QPoint point) {
    if (!m_panning) return;
    IgnoringErrors([&] {
        // Keeps the grabbed point of the diagram under the pointer: the new scroll position is
        // that point less the pointer's distance from the viewport's edge. At 200 percent, 100
        // pixels count as 50 units, which are then turned into twips like the pressed point.
        FC->SetXScroll(int(m_pressPoint.x() - std::lrint(point.x() / (FC->XZoom() / 100.0) * kTwips)));
        FC->SetYScroll(int(m_pressPoint.y() - std::lrint(point.y() / (FC->YZoom() / 100.0) * kTwips)));
    });
}

void UC_Mapper::onMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, QPoint point) {
    IgnoringErrors([&] {
        // Releasing any button ends the panning.
        m_panning = false;
        FC->SetMousePointer(0);
        if (FC->LastAction() == FlowDiagram::ActionLinkMoved) {
            DiagramLink* link = FC->CurrentLink();
            // The new target of a dragged link is the node under the pointer at release. If
            // MayReattach refuses it, the destination is not set here.
            DiagramNode* target = FC->NodeAt(FC->DiagramPoint(point));
            if (MayReattach(link, target)) link->SetDestination(target);
        } else if (FC->LastAction() == FlowDiagram::ActionNode) {
            // Opens the pressed page even when it was selected before, a case that onClick leaves
            // out.
            if (m_pressed && MapperModule::IsPageNode(m_pressed))
                GotoPageOrBranch(PageOfNode(m_pressed), nullptr);
        }
    });
}

bool UC_Mapper::MayReattach(const DiagramLink* link, const DiagramNode* target) const {
    // Only where a branch may lead: a page. The links from a page to its boxes hold the
    // drawing together and stay.
    return link && target && target != link->Origin() && BranchOfNode(link->Origin()) &&
           PageOfNode(target);
}

void UC_Mapper::onClick() {
    IgnoringErrors([&] {
        // A click on empty ground has a null m_pressed and so clears the selection; a click on the
        // selected node changes nothing.
        if (m_pressed != m_selection) SelectNode(m_pressed, false);
    });
}

void UC_Mapper::onDblClick() {
    IgnoringErrors([&] {
        if (m_selection && MapperModule::IsPageNode(m_selection)) {
            // The page is selected already, so this only centres it.
            SelectNode(m_selection, true);
        } else if (FlowChartBranch* branch = BranchOfNode(m_selection)) {
            // A double click on a branch box follows the branch to its page, if that page is on
            // the chart.
            if (branch->DstPage && branch->DstPage->ChartNode)
                SelectNode(branch->DstPage->ChartNode, true);
        }
        // Tested in addition to the cases above, not instead of them, so with a current link its
        // destination is what ends up selected.
        if (DiagramLink* link = FC->CurrentLink()) SelectNode(link->Destination(), true);
    });
}

void UC_Mapper::onKeyPress(int character) {
    IgnoringErrors([&] {
        // The two zoom keys come first because they work without a selection; the keys after them
        // need one.
        if (character == ']') {
            ZoomOut();
            return;
        }
        if (character == '[') {
            ZoomIn();
            return;
        }
        DiagramNode* selection = m_selection;
        if (!selection) return;
        FlowChartPage* page = PageOfNode(selection);
        FlowChartBranch* branch = BranchOfNode(selection);
        // Enter opens the selected page, or the branch on its source page, without moving the
        // selection.
        if (character == 13) {
            if (page) GotoPageOrBranch(page, nullptr);
            else if (branch) GotoPageOrBranch(nullptr, branch);
            return;
        }
        // Backspace climbs along the first incoming link: from a box to its page, from a page to
        // the first box that leads to it. A node without incoming links stays selected.
        if (character == 8) {
            if (!selection->InLinks().isEmpty())
                SelectNode(selection->InLinks().first()->Origin(), true);
            return;
        }
        if (page) {
            const QString typed = QString(QChar(char16_t(character)));
            // On a page, a typed letter selects the first branch whose caption starts with it, in
            // either case; the space bar looks for the standard next branch. With "Apple" and
            // "Avocado", "a" selects Apple.
            for (const auto& candidate : std::as_const(page->Branches)) {
                const bool match =
                    character == ' '
                        ? candidate->Caption == text(TextKey::NextMapBranch)
                        : candidate->Caption.startsWith(typed, Qt::CaseInsensitive);
                if (!match) continue;
                // The search ends at the first match, even if that branch has no box on the chart.
                if (candidate->ChartNode) SelectNode(candidate->ChartNode, false);
                return;
            }
        } else if (branch) {
            // On a branch box any other key follows the branch. Typing the same letter twice on a
            // page therefore selects the branch and then moves on to its page.
            if (branch->DstPage && branch->DstPage->ChartNode)
                SelectNode(branch->DstPage->ChartNode, true);
        }
    });
}

void UC_Mapper::popupNodeMenu(DiagramNode* node, const QPoint& globalPos) {
    FlowChartPage* page = PageOfNode(node);
    if (!m_nodeMenu) {
        m_nodeMenu = new QMenu(this);
        m_nodeMenu->setObjectName(QStringLiteral("mnuNodeRightClick"));
    }
    // The menu object is kept and filled anew each time; clear() also deletes the actions it
    // owned, so they do not pile up.
    m_nodeMenu->clear();
    QString title = node->Text();
    QAction* titleItem = m_nodeMenu->addAction(title.replace(QStringLiteral("&&"), QStringLiteral("&")));
    titleItem->setObjectName(QStringLiteral("mnuNodeTitle"));
    titleItem->setEnabled(false);
    QAction* rename = m_nodeMenu->addAction(text(TextKey::MenuRenamePage));
    rename->setEnabled(false);
    QAction* follow = m_nodeMenu->addAction(text(TextKey::MenuFollowBranchTop));
    follow->setObjectName(QStringLiteral("mnuFollowBranchTop"));
    m_nodeMenu->setDefaultAction(follow);
    if (page)
        for (const auto& branch : std::as_const(page->Branches)) {
            QAction* item = m_nodeMenu->addAction(QStringLiteral("  ") + branch->Caption);
            item->setObjectName(QStringLiteral("mnuFollowBranch"));
        }
    // popup() returns at once, before anything is chosen, so the menu has to outlive this call;
    // that is why it is a member.
    m_nodeMenu->popup(globalPos);
}

// ---------------------------------------------------------------------------------------
// The program's map
// ---------------------------------------------------------------------------------------

namespace Mapper {

// Empty functions, not null ones, so the print and copy handlers can be called before InstallHooks
// has run.
std::function<void(UC_Mapper*)> PrintMap = [](UC_Mapper*) {};
std::function<void(UC_Mapper*)> PrintPreviewMap = [](UC_Mapper*) {};
std::function<void(UC_Mapper*)> CopyMap = [](UC_Mapper*) {};

// Makes the map when it is first needed and gives back the same one afterwards.
UC_Mapper* Instance() {
    QPointer<UC_Mapper>& map = programMap();
    QWidget* frame = A_GlobalVars::Navigator();
    // Placed in the frame when it is new, or when it has no parent and a frame now exists. A map
    // that a tab already hosts is left there.
    const bool place = !map || (!map->parentWidget() && frame);
    if (!map) map = new UC_Mapper(frame);
    if (place) {
        if (frame) {
            map->setParent(frame);
            // Until a tab of the navigator hosts it, the map fills the navigator's frame.
            frame->installEventFilter(map);
            map->setGeometry(frame->rect());
            // Setting a parent hides a widget in Qt, so it has to be shown again explicitly.
            map->show();
        }
    }
    return map;
}

// Hands the map's functions to the rest of the program. The hooks look the map up at each call and
// do not keep a pointer, so they still work after it has been destroyed and made again.
void InstallHooks() {
    ShellHooks::UpdateMapperPage = [] { Instance()->UpdateMapperPage(); };
    // A map that no longer shows the book counts as not built: the idle countdown then
    // builds it afresh.
    ShellHooks::MapperBuilt = [] { return Instance()->Current(); };
    ShellHooks::BuildChart = [] { Instance()->BuildChart(); };
    ShellHooks::MapperTerminate = [] {
        // Uses programMap() and not Instance(), so that shutting down does not create a map just
        // to end it.
        if (programMap()) programMap()->Terminate();
    };
    ShellHooks::GetMapper = []() -> QWidget* { return Instance(); };
    ShellHooks::MapperInitialize = [] { Instance()->Initialize(); };
    ShellHooks::SetMapperBuilt = [](bool built) { Instance()->SetBuilt(built); };
    PrintMap = [](UC_Mapper* map) { map->PrintFlowChart(false); };
    PrintPreviewMap = [](UC_Mapper* map) { map->PrintFlowChart(true); };
    CopyMap = [](UC_Mapper* map) { map->CopyMap(); };

    // The current set is read, changed and written back, so navigator hooks set by others are
    // kept. The page command hooks below are handled the same way.
    BookManager::NavigatorHooks navigator = BookManager::CurrentNavigatorHooks();
    navigator.ShowMapRebuildFlag = [](bool shown) { Instance()->ShowRebuildFlag(shown); };
    navigator.BuildMapTopicMenu = [] { Instance()->BuildTopicMenu(); };
    // The true marks the call as coming from navigation: the map highlights the page but does not
    // open it again.
    navigator.SelectPageInMap = [](const QString& name) { Instance()->SelectPage(name, true); };
    BookManager::SetNavigatorHooks(navigator);

    A_Utils::PageCommandHooks pages = A_Utils::CurrentPageCommandHooks();
    pages.MapperRenamePage = [](const QString& oldName, const QString& newName) {
        Instance()->RenamePage(oldName, newName);
    };
    A_Utils::SetPageCommandHooks(pages);

    // The Mapper menu's items by their names.
    ShellHooks::MapperCommand = [](const QString& command, bool checked) {
        // Built at the first command and then kept. The free functions below exist so that it can
        // hold plain function pointers.
        static const QHash<QString, void (*)()> commands = {
            {QStringLiteral("mnuMapperRebuild"), &mnuMapperRebuild_Click},
            {QStringLiteral("mnuMapperZoomIn"), &mnuMapperZoomIn_Click},
            {QStringLiteral("mnuMapperZoomOut"), &mnuMapperZoomOut_Click},
            {QStringLiteral("mnuMapperShowBalloons"), &mnuMapperShowBalloons_Click},
            {QStringLiteral("mnuMapperDragBelow"), &mnuMapperDragBelow_Click},
            {QStringLiteral("mnuMapperShowGrid"), &mnuMapperShowGrid_Click},
            {QStringLiteral("mnuMapperShowAllLinks"), &mnuMapperShowAllLinks_Click},
            {QStringLiteral("mnuMapperFont"), &mnuMapperFont_Click},
            {QStringLiteral("mnuMapperPrint"), &mnuMapperPrint_Click},
            {QStringLiteral("mnuMapperPrintPreview"), &mnuMapperPrintPreview_Click},
            {QStringLiteral("mnuMapperCopy"), &mnuMapperCopy_Click},
        };
        // Handled apart from the table because it needs the menu's checked state; the commands in
        // the table take no argument.
        if (command == QLatin1String("mnuMapperBWMode")) {
            SetBWMode(checked);
            return;
        }
        const auto found = commands.constFind(command);
        // A name that is not in the table is ignored.
        if (found != commands.constEnd()) (*found)();
    };
}

void mnuMapperRebuild_Click() {
    Instance()->mnuMapperRebuild_Click();
}
void mnuMapperZoomIn_Click() {
    Instance()->mnuMapperZoomIn_Click();
}
void mnuMapperZoomOut_Click() {
    Instance()->mnuMapperZoomOut_Click();
}
void mnuMapperShowBalloons_Click() {
    Instance()->mnuMapperShowBalloons_Click();
}
void mnuMapperDragBelow_Click() {
    Instance()->mnuMapperDragBelow_Click();
}
void mnuMapperShowGrid_Click() {
    Instance()->mnuMapperShowGrid_Click();
}
void mnuMapperShowAllLinks_Click() {
    Instance()->mnuMapperShowAllLinks_Click();
}
void mnuMapperFont_Click() {
    Instance()->mnuMapperFont_Click();
}
void mnuMapperPrint_Click() {
    Instance()->mnuMapperPrint_Click();
}
void mnuMapperPrintPreview_Click() {
    Instance()->mnuMapperPrintPreview_Click();
}
void mnuMapperCopy_Click() {
    Instance()->mnuMapperCopy_Click();
}
void SetBWMode(bool on) {
    // Only stores the flag; nothing is redrawn here.
    Instance()->BWMode = on;
}

} // namespace Mapper
