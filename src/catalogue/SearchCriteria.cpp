/*
 * Builds the row of search controls, with captions in grid row 0 and inputs in row 1, and returns
 * pointers to the inputs. The widgets belong to the parent passed in; the struct only refers to
 * them.
 */
#include "catalogue/SearchCriteria.h"
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace vk {

SearchCriteria addSearchCriteria(QGridLayout* grid, QWidget* parent, int c)
{
    SearchCriteria s;
    grid->addWidget(new QLabel(QStringLiteral("Arama İfadesi"), parent), 0, c);
    s.txtAra = new QLineEdit(parent);
    grid->addWidget(s.txtAra, 1, c);
    grid->addWidget(new QLabel(QStringLiteral("Arama Ölçütü"), parent), 0, c + 1);
    s.cmbOlcut = new QComboBox(parent);
    // The item order carries meaning: index 0 is begins with, 1 contains and 2 equals, the
    // numbering of the criterion in the book list options.
    s.cmbOlcut->addItems({QStringLiteral("Arama ifadesi ile başlayan"), QStringLiteral("İçinde arama İfadesi geçen"),
                          QStringLiteral("Arama İfadesi ile eşleşen")});
    grid->addWidget(s.cmbOlcut, 1, c + 1);
    grid->addWidget(new QLabel(QStringLiteral("Aranacak Yer"), parent), 0, c + 2);
    // This box and cmbAlan are returned empty; their items are left to the caller.
    s.cmbYer = new QComboBox(parent);
    grid->addWidget(s.cmbYer, 1, c + 2);
    grid->addWidget(new QLabel(QStringLiteral("Sırala"), parent), 0, c + 3);
    s.cmbAlan = new QComboBox(parent);
    grid->addWidget(s.cmbAlan, 1, c + 3);
    auto* direction = new QHBoxLayout;
    s.optOlcut[0] = new QRadioButton(QStringLiteral("A-Z"), parent);
    s.optOlcut[0]->setToolTip(QStringLiteral("Artan Sıralama"));
    s.optOlcut[1] = new QRadioButton(QStringLiteral("Z-A"), parent);
    s.optOlcut[1]->setToolTip(QStringLiteral("Azalan Sıralama"));
    // Radio buttons with the same parent exclude each other, so checking A-Z makes ascending the
    // initial direction.
    s.optOlcut[0]->setChecked(true);
    direction->addWidget(s.optOlcut[0]);
    direction->addWidget(s.optOlcut[1]);
    grid->addLayout(direction, 1, c + 4);
    return s;
}

} // namespace vk
