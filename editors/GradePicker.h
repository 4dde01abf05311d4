// The grade picker: a grade's picture that the author clicks to choose RIGHT, WRONG, MAYBE
// or INFO from the grade menu, or sets with the keys R, W, M and I.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;

class GradePicker : public QFrame {
    Q_OBJECT

public:
    // The picker is a square of this many pixels.
    static constexpr int Side = 24;

    explicit GradePicker(QWidget* parent = nullptr);

    // The grade as given (any word is kept; one that is not a grade shows the MAYBE
    // picture).
    QString Grade() const { return m_grade; }
    void SetGrade(const QString& grade);
    // Whether the author may change the grade. The control itself stays enabled: a
    // disabled picker shows its grade without a border on the button face.
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);

    // The grades in the order of the grade menu's items (1 to 4).
    static const QStringList& GradeList();

signals:
    // The author chose another grade from the menu or keyed one in (R, W, M, I).
    void GradeChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void chooseFromMenu(const QPoint& globalPosition);
    void setBackColor(QPalette::ColorRole role);

    QLabel* m_picture = nullptr;
    QString m_grade;
    bool m_enabled = false;
};
