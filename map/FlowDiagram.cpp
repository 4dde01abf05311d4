// The lesson map's diagram on a graphics scene.
#include "map/FlowDiagram.h"

#include "foundation/WinAPI.h"

#include <QFontInfo>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QScrollBar>
#include <QSet>

#include <cmath>

namespace {

// The integer positions and sizes are in twips, while the scene works in pixels; px and twips
// convert between the two.
constexpr double kTwips = WinAPI::TwipsPerPixel;

double px(int twips) {
    return twips / kTwips;
}

int twips(double pixels) {
    // Rounds to the nearest instead of cutting off, so a position set in whole twips reads back as
    // the same number.
    return static_cast<int>(std::lrint(pixels * kTwips));
}

// Where the line from the rectangle's centre toward a point leaves the rectangle.
QPointF edgePoint(const QRectF& rect, const QPointF& toward) {
    const QPointF c = rect.center();
    const double dx = toward.x() - c.x();
    const double dy = toward.y() - c.y();
    // The centre itself gives no direction to leave by.
    if (dx == 0 && dy == 0) return c;
    const double hw = rect.width() / 2;
    const double hh = rect.height() / 2;
    // Each scale tells how far along the line one pair of edges is reached, and the smaller is met
    // first; 1e300 stands for a pair the line never crosses. For a box 100 by 40 and a point 200
    // right and 40 down, the scales are 50/200 = 0.25 and 20/40 = 0.5, so the line leaves at (50,
    // 10) from the centre, on the right edge.
    const double sx = dx != 0 ? hw / std::abs(dx) : 1e300;
    const double sy = dy != 0 ? hh / std::abs(dy) : 1e300;
    const double s = std::min(sx, sy);
    return {c.x() + dx * s, c.y() + dy * s};
}

} // namespace

int TwipsToWholePixels(double twipsValue) {
    return static_cast<int>(std::lrint(twipsValue / kTwips));
}

// ---------------------------------------------------------------------------------------
// Node
// ---------------------------------------------------------------------------------------

DiagramNode::DiagramNode(FlowDiagram* diagram, double widthPx, double heightPx)
    : m_diagram(diagram), m_size(widthPx, heightPx) {
    // Without this flag Qt does not report position changes to itemChange, and the links would
    // stay behind when the node moves.
    setFlag(ItemSendsGeometryChanges);
    // Above the links, which lie at 0, so that lines pass under the boxes.
    setZValue(1);
}

// Deleting a link takes it out of the lists at both its ends, which is what makes these loops
// finish; a link from the node to itself is already gone from m_in when the second loop starts.
// The diagram then drops its own pointers to the node.
DiagramNode::~DiagramNode() {
    while (!m_out.isEmpty()) delete m_out.first();
    while (!m_in.isEmpty()) delete m_in.first();
    if (m_diagram) m_diagram->forget(this);
}

int DiagramNode::Left() const {
    return twips(pos().x());
}
int DiagramNode::Top() const {
    return twips(pos().y());
}
int DiagramNode::Width() const {
    return twips(m_size.width());
}
int DiagramNode::Height() const {
    return twips(m_size.height());
}
void DiagramNode::SetLeft(int value) {
    // Going through setPos brings itemChange into play, which redraws the attached links.
    setPos(px(value), pos().y());
}
void DiagramNode::SetTop(int value) {
    setPos(pos().x(), px(value));
}

QRectF DiagramNode::SceneRect() const {
    // The box without the extra pixel of boundingRect; link ends and NodeAt are worked out from
    // this.
    return QRectF(pos(), m_size);
}

void DiagramNode::SetText(const QString& text) {
    m_text = text;
    update();
}

void DiagramNode::SetFillColor(const QColor& color) {
    m_fill = color;
    update();
}

void DiagramNode::SetShape(int shape) {
    m_shape = shape;
    update();
}

DiagramLink* DiagramNode::AddLinkTo(DiagramNode* destination) {
    // Callers must expect null here. A destination equal to this node is accepted and drawn as a
    // loop.
    if (!destination || !m_diagram) return nullptr;
    auto* link = new DiagramLink(this, destination);
    m_diagram->scene()->addItem(link);
    // The constructor leaves the path empty, so the line is first worked out here.
    link->UpdatePath();
    return link;
}

void DiagramNode::MakeCurrent() {
    if (m_diagram) m_diagram->m_current = this;
}

QRectF DiagramNode::boundingRect() const {
    // The outline's pen is centred on the box's edge and so paints partly outside it; the extra
    // pixel on each side makes room for that.
    return QRectF(QPointF(-1, -1), m_size + QSizeF(2, 2));
}

void DiagramNode::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    const QRectF r(QPointF(0, 0), m_size);
    painter->setRenderHint(QPainter::Antialiasing, true);
    // A title is text alone, with neither outline nor fill.
    if (m_shape != ShapeTitle) {
        painter->setPen(QPen(Qt::black, LineWidth));
        painter->setBrush(m_fill);
        if (m_shape == ShapePage)
            painter->drawRoundedRect(r, 4, 4);
        else
            painter->drawRect(r);
    }
    painter->setPen(Qt::black);
    if (m_diagram) {
        // The text is sized in scene pixels, so that it keeps its size against the boxes
        // on whatever the scene is drawn on (a printer's page, a picture).
        QFont font = m_diagram->font();
        font.setPixelSize(QFontInfo(m_diagram->font()).pixelSize());
        painter->setFont(font);
    }
    QString shown = m_text;
    // A doubled ampersand stands for one: "Q && A" is drawn as "Q & A".
    shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
    // Measured with the font set on the painter above, so this has to come after setFont. Text
    // wider than the box less 2 pixels ends in an ellipsis.
    const QString elided =
        painter->fontMetrics().elidedText(shown, Qt::ElideRight, int(r.width()) - 2);
    painter->drawText(r, Qt::AlignCenter | Qt::TextSingleLine, elided);
}

QVariant DiagramNode::itemChange(GraphicsItemChange change, const QVariant& value) {
    // This change is reported after the move, so UpdatePath already sees the new SceneRect at
    // either end.
    if (change == ItemPositionHasChanged) {
        for (DiagramLink* link : std::as_const(m_out)) link->UpdatePath();
        for (DiagramLink* link : std::as_const(m_in)) link->UpdatePath();
    }
    return QGraphicsObject::itemChange(change, value);
}

// ---------------------------------------------------------------------------------------
// Link
// ---------------------------------------------------------------------------------------

DiagramLink::DiagramLink(DiagramNode* origin, DiagramNode* destination)
    : m_origin(origin), m_destination(destination) {
    // Both ends list the link from here on. SetDestination and the destructor keep the lists in
    // step, since deleting a node, moving it and FlowDiagram::Links all work from them.
    m_origin->m_out.append(this);
    m_destination->m_in.append(this);
    setZValue(0);
    setPen(QPen(m_color, m_width));
}

DiagramLink::~DiagramLink() {
    // The ends are null when RemoveAllNodes has cut the link loose; otherwise the nodes and,
    // through the origin, the diagram must drop their pointers to it.
    if (m_origin) m_origin->m_out.removeAll(this);
    if (m_destination) m_destination->m_in.removeAll(this);
    if (m_origin && m_origin->m_diagram) m_origin->m_diagram->forget(this);
}

void DiagramLink::SetDestination(DiagramNode* destination) {
    if (!destination || destination == m_destination) return;
    m_destination->m_in.removeAll(this);
    m_destination = destination;
    m_destination->m_in.append(this);
    // The routing points led to the old end.
    m_points.clear();
    UpdatePath();
}

void DiagramLink::SetColor(const QColor& color) {
    m_color = color;
    setPen(QPen(m_color, m_width));
}

void DiagramLink::SetLineWidth(int width) {
    m_width = width;
    setPen(QPen(m_color, m_width));
}

void DiagramLink::SetHidden(bool hidden) {
    m_hidden = hidden;
    setVisible(!hidden);
}

void DiagramLink::SetLooseEnd(std::optional<QPointF> end) {
    // While a loose end is set the line leads there, though m_destination is unchanged; nullopt
    // takes the line back to the node.
    m_looseEnd = end;
    UpdatePath();
}

void DiagramLink::AddPoint(int xTwips, int yTwips) {
    m_points.append(QPoint(xTwips, yTwips));
    UpdatePath();
}

QPolygonF DiagramLink::Polyline() const {
    QPolygonF line;
    const QRectF from = m_origin->SceneRect();
    // Comes before the loop and the routing points, so a dragged link is one straight line. The
    // points are kept and count again once the loose end is gone.
    if (m_looseEnd) return QPolygonF{edgePoint(from, *m_looseEnd), *m_looseEnd};
    const QRectF to = m_destination->SceneRect();
    if (m_origin == m_destination) {
        // A loop on the right edge.
        const QPointF a(from.right(), from.center().y() - 3);
        const QPointF b(from.right(), from.center().y() + 3);
        // Leaves the edge 3 pixels above its middle, swings 10 pixels out and returns 3 below, so
        // that the arrow head points back at the node.
        line << a << a + QPointF(10, -4) << b + QPointF(10, 4) << b;
        return line;
    }
    QVector<QPointF> middle;
    for (const QPoint& p : m_points) middle.append(QPointF(px(p.x()), px(p.y())));
    // Each end aims at the routing point nearest to it along the line, or at the other box's
    // centre when there are none, so that the outer stretches meet the boxes in the direction they
    // are drawn.
    const QPointF firstToward = middle.isEmpty() ? to.center() : middle.first();
    const QPointF lastFrom = middle.isEmpty() ? from.center() : middle.last();
    line << edgePoint(from, firstToward);
    for (const QPointF& p : middle) line << p;
    line << edgePoint(to, lastFrom);
    return line;
}

void DiagramLink::UpdatePath() {
    prepareGeometryChange();
    const QPolygonF line = Polyline();
    QPainterPath path;
    path.addPolygon(line);
    if (line.size() >= 2) {
        // The arrow head at the destination.
        const QPointF tip = line.last();
        const QPointF back = line.at(line.size() - 2);
        // The head follows the last stretch of the line, with two strokes of 7 pixels turned 0.45
        // radians (about 26 degrees) to either side. For a line running right to a tip at (100,
        // 50) they start near (93.7, 53) and (93.7, 47).
        const double angle = std::atan2(tip.y() - back.y(), tip.x() - back.x());
        const double a = 0.45;
        const double len = 7;
        const QPointF left(tip.x() - len * std::cos(angle - a), tip.y() - len * std::sin(angle - a));
        const QPointF right(tip.x() - len * std::cos(angle + a), tip.y() - len * std::sin(angle + a));
        path.moveTo(left);
        path.lineTo(tip);
        path.lineTo(right);
    }
    setPath(path);
}

QPainterPath DiagramLink::shape() const {
    // An empty shape keeps a hidden link from being hit by the pointer.
    if (m_hidden) return {};
    QPainterPathStroker stroker;
    // Wider than the drawn line, so that a thin one can still be picked: width 1 gives 6 pixels,
    // width 3 gives 7.
    stroker.setWidth(std::max(6, m_width + 4));
    return stroker.createStroke(path());
}

void DiagramLink::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    if (m_hidden) return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(m_color, m_width));
    // With a brush, the area enclosed by a bent line or a loop would be filled.
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path());
}

// ---------------------------------------------------------------------------------------
// Diagram
// ---------------------------------------------------------------------------------------

FlowDiagram::FlowDiagram(QWidget* parent) : QGraphicsView(parent), m_scene(new QGraphicsScene(this)) {
    setScene(m_scene);
    // With the scene held at the top left corner and no anchors, zooming or resizing does not
    // shift the view on its own, and SetXScroll and SetYScroll can turn a position straight into a
    // scroll bar value.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    m_scene->setSceneRect(0, 0, 100, 100);
    // Without an index there is nothing to rebuild while nodes are dragged or deleted; in return a
    // lookup goes through the items one by one.
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
}

FlowDiagram::~FlowDiagram() {
    // Has to happen here: the scene is a child of the view and would otherwise be deleted by the
    // base class, when the lists that the nodes' destructors reach through forget are already
    // gone.
    RemoveAllNodes();
}

DiagramNode* FlowDiagram::AddNode(int left, int top, int width, int height) {
    auto* node = new DiagramNode(this, px(width), px(height));
    node->setPos(px(left), px(top));
    m_scene->addItem(node);
    // The scene owns the node, and this list keeps the order of creation, which NodeAt reads
    // backwards to find the topmost one.
    m_nodes.append(node);
    return node;
}

void FlowDiagram::RemoveNode(DiagramNode* node) {
    // The pointer is looked up before it is followed, so a node no longer in the diagram is
    // ignored. The node's destructor takes its links along and removes it from the lists.
    if (node && m_nodes.contains(node)) delete node;
}

void FlowDiagram::RemoveAllNodes() {
    ClearSelection();
    // Emptied before anything is deleted, and the links lose both ends below, so the destructors
    // skip their list searches. That also means forget is not called for the links, which is why
    // the single pointers are reset by hand.
    const QList<DiagramNode*> nodes = std::exchange(m_nodes, {});
    // Every link and node goes at once: none looks for another on its way out.
    for (DiagramNode* node : nodes)
        for (DiagramLink* link : std::exchange(node->m_out, {})) link->m_origin = nullptr;
    for (DiagramNode* node : nodes)
        for (DiagramLink* link : std::exchange(node->m_in, {})) link->m_destination = nullptr;
    m_current = nullptr;
    m_pointed = nullptr;
    m_currentLink = nullptr;
    m_dragNode = nullptr;
    m_dragLink = nullptr;
    // Deletes the nodes and links alike; the nodes' link lists are empty by now, so no node
    // deletes a link itself.
    m_scene->clear();
}

QList<DiagramLink*> FlowDiagram::Links() const {
    QList<DiagramLink*> links;
    // A link has one origin, so going through the outgoing lists meets it once, even when it loops
    // back to its node.
    for (DiagramNode* node : m_nodes) links += node->OutLinks();
    return links;
}

void FlowDiagram::forget(DiagramNode* node) {
    // Runs from the node's destructor, so the pointer is compared but not followed. A new member
    // that holds a node needs a line here and in RemoveAllNodes.
    m_nodes.removeAll(node);
    m_selectedNodes.removeAll(node);
    if (m_current == node) m_current = nullptr;
    if (m_pointed == node) m_pointed = nullptr;
    if (m_dragNode == node) m_dragNode = nullptr;
}

void FlowDiagram::forget(DiagramLink* link) {
    m_selectedLinks.removeAll(link);
    if (m_currentLink == link) m_currentLink = nullptr;
    if (m_dragLink == link) m_dragLink = nullptr;
}

void FlowDiagram::ClearSelection() {
    m_selectedNodes.clear();
    m_selectedLinks.clear();
}

void FlowDiagram::DeleteSelection() {
    // Copies, because each deletion changes the selection lists through forget.
    const QList<DiagramLink*> links = m_selectedLinks;
    const QList<DiagramNode*> nodes = m_selectedNodes;
    ClearSelection();
    // Links first: a listed link of a listed node then goes only once.
    QList<DiagramLink*> alive = Links();
    for (DiagramLink* link : links)
        if (alive.contains(link)) delete link;
    // Takes along the links that were not selected themselves. RemoveNode passes over a node that
    // is listed twice.
    for (DiagramNode* node : nodes) RemoveNode(node);
}

void FlowDiagram::SetGridShown(bool shown) {
    m_gridShown = shown;
    viewport()->update();
}

void FlowDiagram::SetGridSpacing(int across, int down) {
    // The lower limit keeps the spacing above zero: drawBackground divides by it and steps by it,
    // and a step of zero would never reach the edge.
    m_gridX = std::max(15, across);
    m_gridY = std::max(15, down);
    viewport()->update();
}

void FlowDiagram::SetZoom(double xPercent, double yPercent) {
    m_xZoom = xPercent;
    m_yZoom = yPercent;
    applyTransform();
}

void FlowDiagram::applyTransform() {
    // 100 percent is one view pixel to a scene pixel; the two axes may differ.
    setTransform(QTransform::fromScale(m_xZoom / 100.0, m_yZoom / 100.0));
    growScene();
}

void FlowDiagram::growScene() {
    QRectF bounds = m_scene->itemsBoundingRect();
    // The view's size is divided by the zoom to get scene pixels: a drawing that ends at 600 in a
    // view 400 wide at 50 percent gives 600 + 400 / 0.5 = 1400.
    const double sx = m_xZoom / 100.0;
    const double sy = m_yZoom / 100.0;
    // Room for a view's width past the drawing, so that any node can be centred.
    const double w = std::max(0.0, bounds.right()) + viewport()->width() / sx;
    const double h = std::max(0.0, bounds.bottom()) + viewport()->height() / sy;
    m_scene->setSceneRect(0, 0, w, h);
}

int FlowDiagram::XScroll() const {
    return twips(mapToScene(QPoint(0, 0)).x());
}

int FlowDiagram::YScroll() const {
    return twips(mapToScene(QPoint(0, 0)).y());
}

void FlowDiagram::SetXScroll(int value) {
    // The scroll bar cuts a value to its range, so the range has to be brought up to date first.
    growScene();
    // The bar counts view pixels, hence the zoom: scene position 300 at 200 percent is bar value
    // 600.
    horizontalScrollBar()->setValue(static_cast<int>(std::lrint(px(value) * m_xZoom / 100.0)));
}

void FlowDiagram::SetYScroll(int value) {
    growScene();
    verticalScrollBar()->setValue(static_cast<int>(std::lrint(px(value) * m_yZoom / 100.0)));
}

QPoint FlowDiagram::DiagramPoint(const QPoint& viewPoint) const {
    // Takes scroll and zoom into account; the result is in the twips that NodeAt and LinkAt
    // expect.
    const QPointF p = mapToScene(viewPoint);
    return QPoint(twips(p.x()), twips(p.y()));
}

void FlowDiagram::SetMousePointer(int pointer) {
    m_pointer = pointer;
    viewport()->setCursor(pointer == 99 ? Qt::ClosedHandCursor : Qt::ArrowCursor);
}

void FlowDiagram::Redraw() {
    growScene();
    viewport()->update();
}

DiagramNode* FlowDiagram::NodeAt(const QPoint& point) const {
    const QPointF p(px(point.x()), px(point.y()));
    // The node drawn last is on top.
    for (auto it = m_nodes.crbegin(); it != m_nodes.crend(); ++it)
        if ((*it)->isVisible() && (*it)->SceneRect().contains(p)) return *it;
    return nullptr;
}

DiagramLink* FlowDiagram::LinkAt(const QPoint& point) const {
    const QPointF p(px(point.x()), px(point.y()));
    // Nodes at the point fail the cast and are passed over, so a link under a box is found too;
    // mousePressEvent therefore asks for a node first.
    for (QGraphicsItem* item : m_scene->items(p)) {
        auto* link = dynamic_cast<DiagramLink*>(item);
        if (link && !link->Hidden() && link->shape().contains(p)) return link;
    }
    return nullptr;
}

QRectF FlowDiagram::DrawingRect() const {
    // Measured from the items, not from the scene's rectangle, which includes the spare room added
    // by growScene.
    const QRectF bounds = m_scene->itemsBoundingRect().adjusted(-4, -4, 4, 4);
    return bounds.isValid() ? bounds : QRectF(0, 0, 1, 1);
}

QImage FlowDiagram::Picture(double scale) const {
    const QRectF bounds = DrawingRect();
    const QSizeF size = bounds.size() * scale;
    // At least one pixel each way, since a small scale could round a side to zero.
    QImage image(size.toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    // An image too large to allocate is null and cannot be painted on; the caller gets it back as
    // it is.
    if (image.isNull()) return image;
    // The scene is rendered without the view's drawBackground, so the white has to be laid here
    // and the grid stays out of the picture.
    image.fill(Qt::white);
    QPainter painter(&image);
    m_scene->render(&painter, QRectF(QPointF(0, 0), size), bounds);
    return image;
}

void FlowDiagram::FollowMove(DiagramNode* node, QPointF delta) {
    if (!node) return;
    // Goes breadth first along the links with Follow set, and this set moves a node just once: a
    // ring A to B to C and back to A ends after three moves.
    QSet<DiagramNode*> moved;
    QList<DiagramNode*> queue{node};
    while (!queue.isEmpty()) {
        DiagramNode* n = queue.takeFirst();
        // Two moved nodes may both have queued the same destination before it was reached.
        if (moved.contains(n)) continue;
        moved.insert(n);
        n->moveBy(delta.x(), delta.y());
        for (DiagramLink* link : n->OutLinks())
            if (link->Follow && !moved.contains(link->Destination())) queue.append(link->Destination());
    }
    // Routing points of links between two moved nodes move along.
    for (DiagramNode* n : std::as_const(moved))
        for (DiagramLink* link : n->OutLinks())
            if (moved.contains(link->Destination()) && !link->m_points.isEmpty()) {
                for (QPoint& p : link->m_points)
                    p += QPoint(twips(delta.x()), twips(delta.y()));
                // The moves above drew the link with its old points, so it is worked out again.
                link->UpdatePath();
            }
}

void FlowDiagram::drawBackground(QPainter* painter, const QRectF& rect) {
    painter->fillRect(rect, Qt::white);
    if (!m_gridShown) return;
    const double gx = px(m_gridX);
    const double gy = px(m_gridY);
    // Width 0 is a cosmetic pen: the dots stay one pixel large at any zoom.
    painter->setPen(QPen(QColor(200, 200, 200), 0));
    // Starts on a multiple of the spacing, so that a partial repaint puts the dots where the last
    // one did: with a spacing of 20 and a left edge at 47, the first column is at 40.
    const double x0 = std::floor(rect.left() / gx) * gx;
    const double y0 = std::floor(rect.top() / gy) * gy;
    QVector<QPointF> dots;
    for (double x = x0; x <= rect.right(); x += gx)
        for (double y = y0; y <= rect.bottom(); y += gy) dots.append(QPointF(x, y));
    painter->drawPoints(dots.constData(), int(dots.size()));
}

void FlowDiagram::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    m_lastAction = ActionNone;
    m_dragged = false;
    const QPoint at = DiagramPoint(event->position().toPoint());
    // Set for any button, while a drag begins with the left one alone. A link is looked for when
    // no node was hit, so a left press on a node or on empty ground clears the current link.
    m_pointed = NodeAt(at);
    m_dragNode = nullptr;
    m_dragLink = nullptr;
    if (event->button() == Qt::LeftButton) {
        m_dragNode = m_pointed;
        if (!m_dragNode) m_dragLink = LinkAt(at);
        m_currentLink = m_dragLink;
        m_dragLast = mapToScene(event->position().toPoint());
    }
    // Sent once the pointed node and the current link are set, so that a receiver finds them up to
    // date.
    emit MouseDown(event->button(), event->modifiers(), event->position().toPoint());
    event->accept();
}

void FlowDiagram::mouseMoveEvent(QMouseEvent* event) {
    // Goes out for any button and before the drag step, so a receiver sees the nodes where they
    // were.
    emit MouseMove(event->buttons(), event->modifiers(), event->position().toPoint());
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPointF here = mapToScene(event->position().toPoint());
    if (m_dragNode) {
        // FollowMove adds to the present position, so it gets the step since the last event: a
        // pointer at 10, 14 and 20 gives 4 and then 6.
        FollowMove(m_dragNode, here - m_dragLast);
        m_dragLast = here;
        m_dragged = true;
    } else if (m_dragLink) {
        // The end follows the pointer; where it may land is the caller's to decide.
        m_dragLink->SetLooseEnd(here);
        m_dragged = true;
    }
}

void FlowDiagram::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A press on a node counts as a node action even if it did not move; a link must really
        // have been dragged.
        if (m_dragNode)
            m_lastAction = ActionNode;
        else if (m_dragLink && m_dragged)
            m_lastAction = ActionLinkMoved;
    }
    // The line returns to its old destination before MouseUp is sent; a receiver that accepts the
    // new end has to call SetDestination.
    if (m_dragLink) m_dragLink->SetLooseEnd(std::nullopt);
    // Cleared before the signals, so that the drag is over when a receiver changes the diagram.
    m_dragNode = nullptr;
    m_dragLink = nullptr;
    // Left until the release, so that this class does not change the scroll range under the
    // pointer during a drag.
    growScene();
    emit MouseUp(event->button(), event->modifiers(), event->position().toPoint());
    // Follows MouseUp, and comes after a drag as well as after a plain click; m_lastAction tells
    // which it was.
    if (event->button() == Qt::LeftButton) emit Click();
}

void FlowDiagram::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt sends this in place of the second press, so m_pointed is still the node of the first one,
    // and the release that follows sends MouseUp and Click again.
    emit DblClick();
    event->accept();
}

void FlowDiagram::keyPressEvent(QKeyEvent* event) {
    int character = 0;
    // Both Enter keys and Backspace are given fixed codes; other keys send the first UTF-16 unit
    // of their text.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        character = 13;
    else if (event->key() == Qt::Key_Backspace)
        character = 8;
    else if (!event->text().isEmpty())
        character = event->text().at(0).unicode();
    // Keys without text, such as the arrows, are left to the view, which scrolls with them.
    if (character == 0) {
        QGraphicsView::keyPressEvent(event);
        return;
    }
    emit KeyPress(character);
    event->accept();
}

void FlowDiagram::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    // The spare room past the drawing depends on the view's size.
    growScene();
}
