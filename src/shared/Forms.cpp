#include "shared/Forms.h"
#include <QDialog>

namespace vk {

namespace {
ModalRunner& runner()
{
    static ModalRunner r;
    return r;
}
} // namespace

void runModal(QDialog& dialog)
{
    if (runner()) {
        runner()(dialog);
        return;
    }
    dialog.exec();
}

void setModalRunner(ModalRunner runner_) { runner() = std::move(runner_); }

std::unordered_map<std::type_index, std::unique_ptr<QWidget>>& Forms::instances()
{
    static std::unordered_map<std::type_index, std::unique_ptr<QWidget>> map;
    return map;
}

void Forms::reset()
{
    // Windows may refer to each other while closing: take them out first, then destroy.
    auto taken = std::move(instances());
    instances().clear();
    for (auto& [type, w] : taken)
        if (w) w->hide();
    taken.clear();
}

} // namespace vk
