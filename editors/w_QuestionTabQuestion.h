// The Question tab of question pages: the page's text and its picture (without hot spots).
#pragma once

#include "editors/MediaTabsForm.h"

class UC_Picture;
class UC_Text;

class w_QuestionTabQuestion : public MediaTabsForm {
    Q_OBJECT

public:
    explicit w_QuestionTabQuestion(QWidget* parent = nullptr);

    void Handle(bool load) override;

    UC_Text* fText = nullptr;
    UC_Picture* fPicture = nullptr;

protected:
    w_QuestionTabQuestion(const QString& name, QWidget* parent);
};
