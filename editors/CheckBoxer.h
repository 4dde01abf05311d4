// A check box or radio button drawn from the shared check pictures, which can also show
// whether a check is correct.
#pragma once

#include <QFrame>
#include <QString>
#include <optional>

class QLabel;

class CheckBoxer : public QFrame {
    Q_OBJECT

public:
    explicit CheckBoxer(QWidget* parent = nullptr);

    // Without correct the check is shown ungraded; with it, graded as correct or not.
    void SetCheck(bool checked, std::optional<bool> correct = std::nullopt);
    bool checked() const { return m_checked; }
    void setChecked(bool checked) { SetCheck(checked); }
    bool Correct() const { return m_correct; }
    void SetCorrect(bool correct) { SetCheck(true, correct); }
    bool Graded() const { return m_graded; }
    void SetGraded(bool graded);
    bool RadioButton() const { return m_radio; }
    void SetRadioButton(bool radio);
    QString Caption() const;
    void SetCaption(const QString& caption);
    // The back colour of the control and its caption (a colour long, as stored).
    void SetBG(qint32 color);

    // The number (1 to 8) of the picture shown: unchecked, checked, checked and correct,
    // checked and wrong; 5 to 8 the same for the radio button.
    int ImageNumber() const;

signals:
    void CheckBoxerClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void toggle();
    void redraw();
    void place();

    QLabel* m_image = nullptr;
    QLabel* m_caption = nullptr;
    bool m_checked = false;
    bool m_graded = false;
    bool m_correct = false;
    bool m_radio = false;
};
