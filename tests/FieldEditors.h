// Editor stand-ins for the tests of the field walk (the find and the spell check): each
// registers, under the editor name it is made for, the fields a test gives it.
#pragma once

#include "checks/SearchAndSpellModule.h"
#include "editors/PropertyTabForm.h"
#include "richtext/PrettyText.h"

#include <QHash>
#include <QList>
#include <QPlainTextEdit>

namespace FieldEditors {

// A field an editor stand-in holds: a plain text box or a rich text field with its text.
struct FieldContent {
    bool rich = false;
    QString text;
};

// The fields each editor stand-in registers, by editor name; the control id is 1 for
// every field, the index its place from 1.
inline QHash<QString, QList<FieldContent>> Fields;
// How often a stand-in was told to apply the table of contents.
inline int TocUpdates = 0;

class FieldsEditor : public PropertyTabForm {
public:
    QList<QWidget*> fields;

    FieldsEditor(const QString& name, QWidget* parent) : PropertyTabForm(name, parent) {
        for (const FieldContent& content : Fields.value(name)) {
            if (content.rich) {
                auto* field = new PrettyText(this);
                field->SetReadOnly(false);
                field->SetHTML(content.text);
                fields << field;
            } else {
                fields << new QPlainTextEdit(content.text, this);
            }
        }
    }
    void GetSearchControls() override {
        for (int i = 1; i <= fields.size(); ++i)
            SearchAndSpellModule::AddSearchControl(1, i);
    }
    QWidget* GetSearchControl(int controlId, int index) override {
        if (controlId != 1 || index < 1 || index > fields.size()) return nullptr;
        return fields.at(index - 1);
    }
    void cmdUpdateTOC() override { ++TocUpdates; }
};

} // namespace FieldEditors
