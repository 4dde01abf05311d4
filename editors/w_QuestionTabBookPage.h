// The Question tab of book pages: text, picture with hot spots, sound, video and slide
// show, one a media tab.
#pragma once

#include "editors/MediaTabsForm.h"

class UC_Animation;
class UC_Picture;
class UC_Sound;
class UC_Text;
class UC_Video;

class w_QuestionTabBookPage : public MediaTabsForm {
    Q_OBJECT

public:
    // The media tabs by number.
    enum MediaTab { TextTab = 1, PictureTab, SoundTab, VideoTab, AnimationTab };

    explicit w_QuestionTabBookPage(QWidget* parent = nullptr);

    // id: a media tab's number; any other id changes nothing.
    void PropertyFocus(const QString& id) override;

    UC_Text* fText = nullptr;
    UC_Picture* fPicture = nullptr;
    UC_Sound* fSound = nullptr;
    UC_Video* fVideo = nullptr;
    UC_Animation* fAnimation = nullptr;
};
