#include "shared/Forms.h"

namespace vk {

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
