/*
 * Keeps the single settings object that all callers share, built on first use.
 */
#include "shared/LiveSettings.h"

namespace vk {

LiveSettings::LiveSettings()
{
    for (int i : {0, 1, 2, 3, 4, 6}) txtAyar[size_t(i)] = QStringLiteral(" ");
    txtAyar[5] = QStringLiteral("0");
    txtAyar[7] = QStringLiteral("0");
    txtAyar[8] = QStringLiteral("2");
    txtAyar[9] = QStringLiteral("0");
    txtAyar[10] = QStringLiteral("0");
}

LiveSettings& liveSettings()
{
    static LiveSettings s;
    return s;
}

void resetLiveSettings()
{
    // Assigns into the shared object, so references already handed out stay valid.
    liveSettings() = LiveSettings();
    textCaseMode = 0;
}

} // namespace vk
