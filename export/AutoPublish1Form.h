// The auto-publish window whose movie asks for the author's e-mail and password: both go
// into the XML handed back to the movie, and nowhere else.
#pragma once

#include "export/AutoPublishForm.h"

class AutoPublish1Form : public AutoPublishForm {
    Q_OBJECT

public:
    static void ShowWindow();
    static AutoPublish1Form* Loaded();

protected:
    QString MovieFile() const override;
    QString LoginNameLabel() const override;
    QString PublishXML() override;

private:
    friend class AutoPublishForm;
    explicit AutoPublish1Form(QWidget* parent);
};
