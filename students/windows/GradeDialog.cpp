/*
 * Grade edit dialog. startAdd opens an empty form with an editable code, startEdit fills in an
 * existing grade with its code locked, and confirm saves through saveGrade using the code layout.
 */
#include "GradeDialog.h"
#include "FieldBoxes.h"

#include "students/StudCodeLayout.h"

#include "frame/Database.h"
#include "frame/windows/KeyFilters.h"

#include <QLineEdit>

namespace students {

Tfrm_grade_mainten::Tfrm_grade_mainten(QWidget *list) : EditDialog(list)
{
    setObjectName("Tfrm_grade_mainten");
    m_code = addEdit(boxName(Field::GradeCode), "年级代码：", 4);
    frame::digitsOnly(m_code);
    m_name = addEdit(boxName(Field::GradeName), "年级名称：", 50);
}

void Tfrm_grade_mainten::startAdd()
{
    m_code->setEnabled(true);
    prepare("新增年级");
    // The code's length follows the layout's grade_end, replacing the 4 set at construction; it is
    // set after prepare.
    m_code->setMaxLength(code_layout().grade_end);
    m_code->setFocus();
}

void Tfrm_grade_mainten::startEdit(const QVariant &id, const QString &code, const QString &name)
{
    prepare("修改年级", id);
    m_code->setText(code);
    m_code->setEnabled(false);
    m_name->setText(name);
    m_name->setFocus();
}

void Tfrm_grade_mainten::confirm()
{
    // The refusal from saveGrade is passed on with the objectName of the box its field belongs to
    // (see boxName), under the caption "错误" with a warning icon.
    const GradeEntry entry{idText(), m_code->text(), m_name->text()};
    trySave(
        [&] {
            const Refusal r = saveGrade(frame::Database::db(), entry, code_layout());
            return BoxRefusal{boxName(r.field), r.message};
        },
        "错误", frame::MsgIcon::Warning);
}

} // namespace students
