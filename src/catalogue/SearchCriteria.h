#pragma once
#include <array>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace vk {

// The search controls that the book search and the book lists share: the search
// text, the match kind, the place searched, the sort field and its direction.
struct SearchCriteria {
    QLineEdit* txtAra = nullptr;
    QComboBox* cmbOlcut = nullptr;
    QComboBox* cmbYer = nullptr;
    QComboBox* cmbAlan = nullptr;
    std::array<QRadioButton*, 2> optOlcut{};
};

// Adds the captions (row 0) and the controls (row 1) to `grid`, from `firstColumn` on;
// the sort direction takes the column after the sort field.
SearchCriteria addSearchCriteria(QGridLayout* grid, QWidget* parent, int firstColumn);

} // namespace vk
