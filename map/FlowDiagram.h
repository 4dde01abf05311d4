// The diagram the lesson map draws on: nodes with a text, a kind tag, a registry number and
// a key; links between them with a colour, routing points and a follow flag; selection
// lists, hit tests, zoom, scrolling, a grid and a picture of the whole drawing.
// Lengths handed to it and read from it are twips (15 a pixel); the scene itself is in
// pixels.
#pragma once

#include <QGraphicsObject>
#include <QGraphicsPathItem>
#include <QGraphicsView>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QVector>

#include <optional>

class DiagramLink;
class FlowDiagram;

// A twips length as whole pixels, a half going to the even number.
int TwipsToWholePixels(double twips);

class DiagramNode : public QGraphicsObject {
    Q_OBJECT
public:
    enum Shape { ShapeBox = 0, ShapeTitle = 6, ShapePage = 7 };

    DiagramNode(FlowDiagram* diagram, double widthPx, double heightPx);
    ~DiagramNode() override;

    // Position and size in twips.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int twips);
    void SetTop(int twips);
    // Pixels, as the scene holds them.
    QRectF SceneRect() const;

    QString Text() const { return m_text; }
    void SetText(const QString& text);
    // The MapKind as text; missing or not a number counts as kind 0.
    QString Tag;
    int UserNumber = 0;
    QString Key;
    void SetFillColor(const QColor& color);
    QColor FillColor() const { return m_fill; }
    int LineWidth = 1;
    void SetShape(int shape);
    int ShapeValue() const { return m_shape; }
    int Setting = 0;
    bool Marked = false;

    const QList<DiagramLink*>& OutLinks() const { return m_out; }
    const QList<DiagramLink*>& InLinks() const { return m_in; }
    // A new link from this node to the destination; null when there is no destination.
    DiagramLink* AddLinkTo(DiagramNode* destination);
    // Makes this the diagram's current node.
    void MakeCurrent();
    FlowDiagram* Diagram() const { return m_diagram; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    friend class DiagramLink;
    friend class FlowDiagram;
    FlowDiagram* m_diagram;
    QSizeF m_size;
    QString m_text;
    QColor m_fill = Qt::white;
    int m_shape = ShapeBox;
    QList<DiagramLink*> m_out;
    QList<DiagramLink*> m_in;
};

class DiagramLink : public QGraphicsPathItem {
public:
    DiagramLink(DiagramNode* origin, DiagramNode* destination);
    ~DiagramLink() override;

    DiagramNode* Origin() const { return m_origin; }
    DiagramNode* Destination() const { return m_destination; }
    // Moves the link's end to another node (none leaves it as it is), drawn straight.
    void SetDestination(DiagramNode* destination);

    void SetColor(const QColor& color);
    QColor Color() const { return m_color; }
    void SetLineWidth(int width);
    int LineWidth() const { return m_width; }
    int LineStyle = 0;
    // The destination moves with a dragged origin.
    bool Follow = false;
    bool Marked = false;
    // A hidden link is neither drawn nor hit.
    void SetHidden(bool hidden);
    bool Hidden() const { return m_hidden; }
    // While the author drags the link's end: the point (scene pixels) it is drawn to
    // instead of its destination; none draws it to its destination again.
    void SetLooseEnd(std::optional<QPointF> end);
    // Routing points in twips, passed through in order.
    void AddPoint(int xTwips, int yTwips);
    const QVector<QPoint>& Points() const { return m_points; }
    // The drawn path through the routing points, in scene pixels.
    QPolygonF Polyline() const;

    void UpdatePath();
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    friend class DiagramNode;
    friend class FlowDiagram;
    DiagramNode* m_origin;
    DiagramNode* m_destination;
    QColor m_color = Qt::black;
    int m_width = 1;
    bool m_hidden = false;
    QVector<QPoint> m_points;
    std::optional<QPointF> m_looseEnd;
};

class FlowDiagram : public QGraphicsView {
    Q_OBJECT
public:
    // The last mouse action: a link's end moved, a node pressed or dragged.
    enum Action { ActionNone = 0, ActionLinkMoved = 5, ActionNode = 6 };

    explicit FlowDiagram(QWidget* parent = nullptr);
    ~FlowDiagram() override;

    // ---- nodes ----
    DiagramNode* AddNode(int leftTwips, int topTwips, int widthTwips, int heightTwips);
    // Removes the node and every link it has.
    void RemoveNode(DiagramNode* node);
    void RemoveAllNodes();
    // In the order they were added.
    const QList<DiagramNode*>& Nodes() const { return m_nodes; }
    QList<DiagramLink*> Links() const;

    // ---- view ----
    void SetGridShown(bool shown);
    bool GridShown() const { return m_gridShown; }
    void SetGridSpacing(int acrossTwips, int downTwips);
    int GridSpacingX() const { return m_gridX; }
    int GridSpacingY() const { return m_gridY; }
    // Zoom in percent across and down.
    void SetZoom(double xPercent, double yPercent);
    double XZoom() const { return m_xZoom; }
    double YZoom() const { return m_yZoom; }
    // The diagram point (twips) at the top left of the visible area.
    int XScroll() const;
    int YScroll() const;
    void SetXScroll(int twips);
    void SetYScroll(int twips);
    // The diagram point (twips) under a point of the control (pixels).
    QPoint DiagramPoint(const QPoint& viewPoint) const;
    void SetMousePointer(int pointer);
    int MousePointer() const { return m_pointer; }
    void Redraw();

    // ---- hit tests ----
    DiagramNode* NodeAt(const QPoint& diagramTwips) const;
    DiagramLink* LinkAt(const QPoint& diagramTwips) const;
    DiagramNode* PointedNode() const { return m_pointed; }
    DiagramNode* CurrentNode() const { return m_current; }
    DiagramLink* CurrentLink() const { return m_currentLink; }
    int LastAction() const { return m_lastAction; }

    // ---- selection ----
    QList<DiagramNode*>& SelectedNodes() { return m_selectedNodes; }
    QList<DiagramLink*>& SelectedLinks() { return m_selectedLinks; }
    void ClearSelection();
    // Removes exactly the listed nodes (with their links) and links.
    void DeleteSelection();

    // The whole drawing with a small margin, in scene pixels.
    QRectF DrawingRect() const;
    // A picture of the whole drawing, at the scale given (1: a pixel a scene pixel).
    QImage Picture(double scale = 1.0) const;
    // The start-up settings: no node creation or link creation by the mouse, one selection
    // at a time.
    bool CanDrawNodes = true;
    bool CanDrawLinks = true;
    int SelectionMode = 0;

    // Moves the node and every node reachable from it through follow links by one
    // distance (twips), each once.
    void FollowMove(DiagramNode* node, QPointF deltaPixels);

signals:
    void Click();
    void DblClick();
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint point);
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint point);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint point);
    void KeyPress(int character);

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class DiagramNode;
    friend class DiagramLink;
    void forget(DiagramNode* node);
    void forget(DiagramLink* link);
    void deleteLink(DiagramLink* link);
    void growScene();
    void applyTransform();

    QGraphicsScene* m_scene;
    QList<DiagramNode*> m_nodes;
    QList<DiagramNode*> m_selectedNodes;
    QList<DiagramLink*> m_selectedLinks;
    DiagramNode* m_current = nullptr;
    DiagramNode* m_pointed = nullptr;
    DiagramLink* m_currentLink = nullptr;
    bool m_gridShown = false;
    int m_gridX = 150;
    int m_gridY = 150;
    double m_xZoom = 100;
    double m_yZoom = 100;
    int m_pointer = 0;
    int m_lastAction = ActionNone;
    // The press that may turn into a drag.
    DiagramNode* m_dragNode = nullptr;
    DiagramLink* m_dragLink = nullptr;
    QPointF m_dragLast;
    bool m_dragged = false;
};
