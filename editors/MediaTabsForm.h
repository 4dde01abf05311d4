// What the Question tabs without grading share: the page's media fields (text, picture,
// sound, video, slide show), one a tab, filled and written back in the order they stand.
#pragma once

#include "editors/PropertyTabForm.h"
#include "uitext/TextKeys.h"

#include <QVector>

class QTabWidget;

class MediaTabsForm : public PropertyTabForm {
    Q_OBJECT

public:
    // Hands the direction to every field in tab order.
    void Handle(bool load) override;
    // The fields' searchable boxes, in tab order.
    void GetSearchControls() override;
    // The first field's answer for the pair, with its tab brought to the front.
    QWidget* GetSearchControl(int controlId, int index) override;
    void TranslateSelf() override;

    // Brings media tab 1, 2 ... to the front; other numbers change nothing.
    void ShowMediaTab(int number);

    QTabWidget* fMediaTabs = nullptr;

protected:
    MediaTabsForm(const QString& name, QWidget* parent);

    // Adds a field (a widget answering the tab protocol) as the next tab.
    template <typename Field> Field* addMedia(Field* field, TextKey caption) {
        addField(field, field, caption);
        return field;
    }
    // Room kept above the tabs for the form's own controls.
    void SetTop(int top);

    void resizeEvent(QResizeEvent* event) override;

private:
    void addField(QWidget* widget, PropertyTabProtocol* field, TextKey caption);

    struct Media {
        QWidget* widget;
        PropertyTabProtocol* field;
        TextKey caption;
    };
    QVector<Media> m_media;
    int m_top = 0;
};
